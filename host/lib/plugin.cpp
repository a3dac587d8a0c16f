/*
 * Opens a plug-in library, finds its entry, gets a record from it and sends every later call
 * through that record's function pointers. Each Plugin shares ownership of its PluginLibrary, so
 * the code stays loaded until the instance is closed. Calls from the plug-in arrive in the static
 * hostCallback, which finds its Plugin through the record's resvd1, or the options through a
 * thread-local while the entry runs. Texts are read into a guarded buffer, which shows when a
 * plug-in writes too much.
 */
#include "host/lib/plugin.h"

#include "host/lib/plugin_text_encoding.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "host/lib/later_interface.h"

namespace host {
namespace {

// Options of the instance being created: the version query arrives before the
// host knows the record, from inside the entry call on this thread.
thread_local const HostOptions* optionsBeingLoaded = nullptr;

constexpr std::size_t kTextCapacity = 256;  // generous, as hosts give
constexpr std::size_t kGuardBytes = 64;
// Not zero, so that an untouched byte can be told from a terminator or zero padding.
constexpr unsigned char kGuard = 0xA5;

// The first count of a record outside its sane range, said in words
// ("2147483647 parameters, where 0 to 100000 are accepted"), or nothing.
std::string absurdCount(const AEffect& record) {
    const struct {
        std::int32_t count;
        std::int32_t limit;
        const char* what;
    } counts[] = {{record.numParams, kMaxParameters, "parameters"},
                  {record.numPrograms, kMaxPrograms, "programs"},
                  {record.numInputs, kMaxChannels, "inputs"},
                  {record.numOutputs, kMaxChannels, "outputs"}};
    for (const auto& [count, limit, what] : counts) {
        // The limits themselves are accepted: 1024 inputs pass, 1025 or -1 do not.
        if (count < 0 || count > limit)
            return std::to_string(count) + " " + what + ", where 0 to " + std::to_string(limit) + " are accepted";
    }
    return {};
}

}  // namespace

PluginLibrary::PluginLibrary(std::string path, void* handleIn, PluginEntryProc entryIn)
    : filePath(std::move(path)), handle(handleIn), entry(entryIn) {}

PluginLibrary::~PluginLibrary() { dlclose(handle); }

std::shared_ptr<PluginLibrary> PluginLibrary::open(const std::string& path) {
    // Clears any earlier error, so that the text fetched below belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a later call.
    // RTLD_LOCAL keeps one plug-in's symbols from serving libraries loaded after it.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw LoadError(path + ": cannot be opened as a plug-in library (" + (why ? why : "unknown reason") + ")");
    }
    // Plug-ins export `main`; those built for the later interface may export
    // only `VSTPluginMain`.
    void* symbol = dlsym(handle, "main");
    if (!symbol) symbol = dlsym(handle, "VSTPluginMain");
    if (!symbol) {
        // No PluginLibrary owns the handle yet, so it is closed by hand.
        dlclose(handle);
        throw LoadError(path + ": not a plug-in: the library has neither of the entries 'main' and 'VSTPluginMain'");
    }
    PluginEntryProc entry;
    static_assert(sizeof entry == sizeof symbol);
    // Copies the bytes, because C++ does not guarantee a cast from an object pointer to a function
    // pointer.
    std::memcpy(&entry, &symbol, sizeof entry);
    // The constructor is private, out of reach for make_shared.
    return std::shared_ptr<PluginLibrary>(new PluginLibrary(path, handle, entry));
}

std::unique_ptr<Plugin> Plugin::load(const std::string& path, HostOptions options) {
    return std::make_unique<Plugin>(PluginLibrary::open(path), options);
}

Plugin::Plugin(std::shared_ptr<PluginLibrary> libraryIn, HostOptions optionsIn)
    : library(std::move(libraryIn)), options(optionsIn) {
    optionsBeingLoaded = &options;
    effect = library->callEntry(&Plugin::hostCallback);
    optionsBeingLoaded = nullptr;
    if (!effect) throw LoadError(library->path() + ": the plug-in's entry returned no effect");
    if (effect->magic != kEffectMagic) {
        effect = nullptr;  // not ours to close: its layout is unknown
        throw LoadError(library->path() + ": the entry returned a record without the plug-in magic number");
    }
    // Set before effOpen and effClose, since callbacks made from inside them look up their Plugin
    // here.
    effect->resvd1 = reinterpret_cast<std::intptr_t>(this);
    if (const std::string absurd = absurdCount(*effect); !absurd.empty()) {
        // A constructor that throws never runs its destructor, so the instance is closed here.
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        effect = nullptr;
        throw LoadError(library->path() + ": the plug-in's record claims " + absurd);
    }
    dispatch(effOpen);
}

Plugin::~Plugin() {
    // The library member is released only after this body, so the plug-in's code is still loaded
    // for its close.
    if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

std::intptr_t Plugin::hostCallback(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                   void*, float opt) {
    // Null while there is no record or its resvd1 is still zero; a notice arriving then is
    // dropped.
    Plugin* self = effect ? reinterpret_cast<Plugin*>(effect->resvd1) : nullptr;
    switch (opcode) {
        case audioMasterVersion: {
            const HostOptions* opts = self ? &self->options : optionsBeingLoaded;
            return opts ? opts->versionAnswer : HostOptions{}.versionAnswer;
        }
        case audioMasterAutomate:
            if (self) self->notices.push_back({index, opt, effect->getParameter(effect, index)});
            return 0;
        case audioMasterPinConnected:
            (void)value;
            return 0;  // every pin is connected
        default:
            return 0;
    }
}

std::string Plugin::uniqueIdText() const { return fourCharText(static_cast<std::uint32_t>(effect->uniqueID)); }

std::intptr_t Plugin::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

float Plugin::parameter(std::int32_t index) const { return effect->getParameter(effect, index); }
void Plugin::setParameter(std::int32_t index, float value) { effect->setParameter(effect, index, value); }

std::string Plugin::readText(std::int32_t opcode, std::int32_t index) {
    unsigned char buffer[kTextCapacity + kGuardBytes];
    std::memset(buffer, kGuard, sizeof buffer);
    buffer[0] = 0;  // a plug-in that writes nothing leaves an empty text
    dispatch(opcode, index, 0, buffer);
    // Searches the text part only, so a terminator among the guard bytes counts as missing.
    const auto* end = static_cast<const unsigned char*>(std::memchr(buffer, 0, kTextCapacity));
    if (!end) {
        ++overruns;
        // Without a terminator the text is cut at the full 256 bytes.
        return std::string(reinterpret_cast<const char*>(buffer), kTextCapacity);
    }
    const std::size_t length = static_cast<std::size_t>(end - buffer);
    // After the terminator the buffer may be padded with zeros or left as it
    // was; past the buffer's end nothing may be written at all.
    const unsigned char* bufferEnd = buffer + kTextCapacity;
    // After "Gain" the terminator is byte 4, and bytes 5 to 255 may each be zero or the guard
    // value.
    const bool paddedWithOther =
        std::any_of(end + 1, bufferEnd, [](unsigned char b) { return b != 0 && b != kGuard; });
    // Here even a zero counts, as padding must stop at the capacity.
    const bool pastTheEnd =
        std::any_of(bufferEnd, static_cast<const unsigned char*>(buffer + sizeof buffer), [](unsigned char b) { return b != kGuard; });
    // Adds one for the text, however many bytes are wrong.
    if (paddedWithOther || pastTheEnd) ++overruns;
    return std::string(reinterpret_cast<const char*>(buffer), length);
}

std::string Plugin::parameterName(std::int32_t index) { return readText(effGetParamName, index); }
std::string Plugin::parameterLabel(std::int32_t index) { return readText(effGetParamLabel, index); }
std::string Plugin::parameterDisplay(std::int32_t index) { return readText(effGetParamDisplay, index); }

std::string Plugin::effectName() { return readText(effGetEffectName, 0); }
std::string Plugin::vendorName() { return readText(effGetVendorString, 0); }
std::string Plugin::productName() { return readText(effGetProductString, 0); }
std::int32_t Plugin::vendorVersion() { return static_cast<std::int32_t>(dispatch(effGetVendorVersion)); }

std::int32_t Plugin::program() { return static_cast<std::int32_t>(dispatch(effGetProgram)); }
void Plugin::setProgram(std::int32_t program) { dispatch(effSetProgram, 0, program); }
std::string Plugin::programName() { return readText(effGetProgramName, 0); }

void Plugin::setProgramName(const std::string& name) {
    // The dispatcher takes a pointer to writable memory, so the plug-in gets a terminated copy of
    // the name.
    std::vector<char> text(name.begin(), name.end());
    text.push_back(0);
    dispatch(effSetProgramName, 0, 0, text.data());
}

void Plugin::setSampleRate(float rate) { dispatch(effSetSampleRate, 0, 0, nullptr, rate); }
void Plugin::setBlockSize(std::int32_t frames) { dispatch(effSetBlockSize, 0, frames); }
void Plugin::suspend() { dispatch(effMainsChanged, 0, 0); }
void Plugin::resume() { dispatch(effMainsChanged, 0, 1); }

void Plugin::process(float** inputs, float** outputs, std::int32_t frames) {
    effect->process(effect, inputs, outputs, frames);
}

void Plugin::processReplacing(float** inputs, float** outputs, std::int32_t frames) {
    effect->processReplacing(effect, inputs, outputs, frames);
}

void Plugin::run(ProcessCall call, float** inputs, float** outputs, std::int32_t frames) {
    if (call == ProcessCall::replacing) processReplacing(inputs, outputs, frames);
    else process(inputs, outputs, frames);
}

void Plugin::runBlocks(ProcessCall call, const AudioBuffers& input, AudioBuffers& output, std::int32_t blockFrames) {
    // pointers() is not const and gives writable samples, so the plug-in works on a copy and the
    // caller's input stays as it was.
    AudioBuffers source = input;
    for (std::int32_t offset = 0; offset < input.frames(); offset += blockFrames) {
        // 1000 frames in blocks of 512 run as 512 at offset 0 and 488 at offset 512. blockFrames
        // must be above 0, as the offset advances by it.
        const std::int32_t frames = std::min(blockFrames, input.frames() - offset);
        run(call, source.pointers(offset), output.pointers(offset), frames);
    }
}

}  // namespace host
