// A pass-through plug-in that records how a host drives a plug-in. It loads
// the plug-in named by OPFX_RECORD_TARGET, shows the host that plug-in's
// record (counts, flags, unique ID) and forwards every call to it, writing one
// line per call to OPFX_RECORD_LOG:
//   <instance> <call> <arguments...>
// with the frames processed so far on each processing line, and appending the
// inputs of each processing call, channel after channel, as raw floats to
// OPFX_RECORD_LOG.<process id>.<instance>.in. A test tool only: it prints while processing.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/aeffect.h"

namespace {

struct Recorder {
    AEffect outer;  // what the host holds; must stay the first member
    AEffect* inner;
    audioMasterCallback host;
    int instance;
    long long frames = 0;
    std::FILE* samples = nullptr;
};

std::FILE* logFile() {
    static std::FILE* log = [] {
        const char* path = std::getenv("OPFX_RECORD_LOG");
        return path ? std::fopen(path, "a") : nullptr;
    }();
    return log;
}

template <typename... Args>
void note(const char* format, Args... args) {
    if (std::FILE* log = logFile()) {
        std::fprintf(log, format, args...);
        std::fputc('\n', log);
        std::fflush(log);
    }
}

Recorder* recorderOf(AEffect* effect) { return reinterpret_cast<Recorder*>(effect); }

// The inner plug-in's host calls go to the real host with the outer record.
thread_local Recorder* constructing = nullptr;
Recorder* recorders[64];
int recorderCount = 0;

std::intptr_t innerHost(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                        float opt) {
    Recorder* owner = constructing;
    for (int i = 0; i < recorderCount && effect; ++i) {
        if (recorders[i] && recorders[i]->inner == effect) owner = recorders[i];
    }
    if (!owner) return 0;
    return owner->host(effect ? &owner->outer : nullptr, opcode, index, value, ptr, opt);
}

std::intptr_t dispatch(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                       float opt) {
    Recorder* r = recorderOf(effect);
    note("%d dispatch %d %d %lld %.9g at %lld", r->instance, opcode, index, static_cast<long long>(value),
         static_cast<double>(opt), r->frames);
    const std::intptr_t answer = r->inner->dispatcher(r->inner, opcode, index, value, ptr, opt);
    if (opcode == effClose) {
        for (int i = 0; i < recorderCount; ++i) {
            if (recorders[i] == r) recorders[i] = nullptr;
        }
        if (r->samples) std::fclose(r->samples);
        delete r;
    }
    return answer;
}

void record(Recorder* r, const char* call, float** inputs, std::int32_t frames) {
    note("%d %s %d at %lld", r->instance, call, frames, r->frames);
    if (r->samples) {
        for (std::int32_t c = 0; c < r->inner->numInputs; ++c) {
            std::fwrite(inputs[c], sizeof(float), static_cast<std::size_t>(frames), r->samples);
        }
    }
    r->frames += frames;
}

void process(AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
    Recorder* r = recorderOf(effect);
    record(r, "process", inputs, frames);
    r->inner->process(r->inner, inputs, outputs, frames);
}

void processReplacing(AEffect* effect, float** inputs, float** outputs, std::int32_t frames) {
    Recorder* r = recorderOf(effect);
    record(r, "replacing", inputs, frames);
    r->inner->processReplacing(r->inner, inputs, outputs, frames);
}

void setParameter(AEffect* effect, std::int32_t index, float value) {
    Recorder* r = recorderOf(effect);
    note("%d set %d %.9g at %lld", r->instance, index, static_cast<double>(value), r->frames);
    r->inner->setParameter(r->inner, index, value);
}

float getParameter(AEffect* effect, std::int32_t index) {
    Recorder* r = recorderOf(effect);
    return r->inner->getParameter(r->inner, index);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* recorderEntry(audioMasterCallback host) __asm__("main");

AEffect* recorderEntry(audioMasterCallback host) {
    const char* target = std::getenv("OPFX_RECORD_TARGET");
    if (!host || !target || recorderCount == 64) return nullptr;
    void* library = dlopen(target, RTLD_NOW | RTLD_LOCAL);
    auto* entry = library ? reinterpret_cast<PluginEntryProc>(dlsym(library, "main")) : nullptr;
    if (!entry) return nullptr;

    auto* r = new Recorder{};
    r->host = host;
    r->instance = recorderCount;
    constructing = r;
    r->inner = entry(innerHost);
    constructing = nullptr;
    if (!r->inner) {
        delete r;
        return nullptr;
    }
    recorders[recorderCount++] = r;
    r->outer = *r->inner;
    r->outer.dispatcher = dispatch;
    r->outer.process = process;
    r->outer.processReplacing = processReplacing;
    r->outer.setParameter = setParameter;
    r->outer.getParameter = getParameter;
    r->outer.object = r;
    r->outer.user = nullptr;
    r->outer.resvd1 = 0;
    if (const char* log = std::getenv("OPFX_RECORD_LOG")) {
        r->samples = std::fopen((std::string(log) + "." + std::to_string(getpid()) + "." + std::to_string(r->instance) + ".in").c_str(), "wb");
    }
    note("%d created %s pid %d", r->instance, target, static_cast<int>(getpid()));
    return &r->outer;
}
