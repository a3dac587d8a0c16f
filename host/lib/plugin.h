// Our host: loads a plug-in library, creates instances through its entry and
// drives them only through the record, exactly as any host of this interface
// does. Used by the command-line tool, the tests and the benchmarks alike.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/aeffect.h"
#include "host/lib/audio_buffers.h"

namespace host {

// A plug-in that cannot be used: the message names the file and the cause.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One opened library file. Instances keep it loaded for as long as they live.
class PluginLibrary {
public:
    static std::shared_ptr<PluginLibrary> open(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Calls the library's entry with the given host callback; may answer null.
    AEffect* callEntry(audioMasterCallback callback) const { return entry(callback); }
    const std::string& path() const { return filePath; }

private:
    PluginLibrary(std::string path, void* handle, PluginEntryProc entry);
    std::string filePath;
    void* handle;
    PluginEntryProc entry;
};

struct HostOptions {
    // What the host answers to the version query; 0 makes a plug-in refuse to start.
    std::intptr_t versionAnswer = 2400;
};

// An automation notice sent by the plug-in, with what getParameter answered at
// the moment the notice arrived.
struct AutomationNotice {
    std::int32_t index;
    float value;
    float parameterAtNotice;
};

enum class ProcessCall { accumulating, replacing };

// Counts above these are refused at load: no plug-in has them, and a host
// allocates and loops by them.
constexpr std::int32_t kMaxParameters = 100000;
constexpr std::int32_t kMaxPrograms = 100000;
constexpr std::int32_t kMaxChannels = 1024;

class Plugin {
public:
    // Throws a LoadError for a library without an entry, an entry that gives no
    // record, a record without the magic number or with counts above the limits.
    static std::unique_ptr<Plugin> load(const std::string& path, HostOptions options = {});
    Plugin(std::shared_ptr<PluginLibrary> library, HostOptions options);
    ~Plugin();  // closes the instance
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    AEffect* record() const { return effect; }
    const std::string& path() const { return library->path(); }
    std::int32_t uniqueId() const { return effect->uniqueID; }
    std::string uniqueIdText() const;  // the four characters of the unique ID
    std::int32_t numInputs() const { return effect->numInputs; }
    std::int32_t numOutputs() const { return effect->numOutputs; }
    std::int32_t numParams() const { return effect->numParams; }
    std::int32_t numPrograms() const { return effect->numPrograms; }
    std::int32_t flags() const { return effect->flags; }
    bool announcesReplacing() const { return (effect->flags & effFlagsCanReplacing) != 0; }
    // The record's processing delay in frames; many plug-ins set it only once
    // they have processed a first block.
    std::int32_t latency() const { return effect->initialDelay; }

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);

    float parameter(std::int32_t index) const;
    void setParameter(std::int32_t index, float value);
    std::string parameterName(std::int32_t index);
    std::string parameterLabel(std::int32_t index);
    std::string parameterDisplay(std::int32_t index);

    // The later interface's identity queries; empty texts and 0 from plug-ins
    // that do not answer them.
    std::string effectName();
    std::string vendorName();
    std::string productName();
    std::int32_t vendorVersion();

    std::int32_t program();
    void setProgram(std::int32_t program);
    std::string programName();
    void setProgramName(const std::string& name);

    void setSampleRate(float rate);
    void setBlockSize(std::int32_t frames);
    void suspend();  // mains off
    void resume();   // mains on

    void process(float** inputs, float** outputs, std::int32_t frames);
    void processReplacing(float** inputs, float** outputs, std::int32_t frames);
    void run(ProcessCall call, float** inputs, float** outputs, std::int32_t frames);

    // Runs a whole signal through the plug-in in blocks of at most blockFrames,
    // into output buffers of the same length (the accumulating call adds to what
    // they hold).
    void runBlocks(ProcessCall call, const AudioBuffers& input, AudioBuffers& output, std::int32_t blockFrames);

    const std::vector<AutomationNotice>& automationNotices() const { return notices; }
    // How many texts had no terminator within the buffer, or bytes other than
    // zeros written after it.
    int textOverruns() const { return overruns; }

private:
    static std::intptr_t hostCallback(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                      std::intptr_t value, void* ptr, float opt);
    std::string readText(std::int32_t opcode, std::int32_t index);

    std::shared_ptr<PluginLibrary> library;
    HostOptions options;
    AEffect* effect = nullptr;
    std::vector<AutomationNotice> notices;
    int overruns = 0;
};

}  // namespace host
