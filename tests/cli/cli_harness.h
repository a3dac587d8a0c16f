// Running the real opfx program from tests: a clean environment, captured
// standard output and error, temporary folders, and audio files written and
// read with libsndfile.
#pragma once

#include <sndfile.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/lib/audio_buffers.h"

namespace cli_test {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs opfx with the arguments. The environment holds only PATH, HOME (a
// folder that does not exist, unless given) and the variables given.
Outcome runOpfx(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment = {});

// A whole file as bytes, and bytes as a file.
std::string fileBytes(const std::string& path);

// The names of the entries of a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder);
void writeBytes(const std::string& path, const std::string& bytes);

// A fresh folder, removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return folder; }
    std::string operator/(const std::string& name) const { return (folder / name).string(); }
    // The names of the files in the folder, sorted.
    std::vector<std::string> names() const;

private:
    fs::path folder;
};

// opfx started and left running, with the default action for every signal.
// Standard input and output are the descriptors given, else /dev/null and a
// captured file; the child keeps no other descriptor of ours.
class RunningOpfx {
public:
    explicit RunningOpfx(const std::vector<std::string>& args, int input = -1, int output = -1,
                         const std::map<std::string, std::string>& environment = {});
    RunningOpfx(const RunningOpfx&) = delete;
    RunningOpfx& operator=(const RunningOpfx&) = delete;
    int pid() const { return child; }
    Outcome wait();

private:
    TempFolder captured;
    std::string outFile;
    std::string errFile;
    int child = -1;
};

// Runs opfx with `input` on a pipe as its standard input and its standard
// output read from a pipe into `output`.
Outcome runOpfxPiped(const std::vector<std::string>& args, const std::string& input, std::string& output);

struct Audio {
    host::AudioBuffers samples;
    int sampleRate = 0;
    int format = 0;
};

constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

void writeAudio(const std::string& path, const host::AudioBuffers& samples, int sampleRate, int format = kFloatWav);
Audio readAudio(const std::string& path);

// Whether two audio files hold the same format, rate, channels and samples, bit for bit.
// Their bytes may still differ: floating-point WAV files carry the time they were
// written in their peak chunk.
bool sameAudio(const std::string& a, const std::string& b);

int lineCount(const std::string& text);

// Paths of built plug-ins.
std::string testPlugin(const std::string& name);  // a test-only plug-in
std::string plugin(const std::string& name);      // one of the deliverables

}  // namespace cli_test
