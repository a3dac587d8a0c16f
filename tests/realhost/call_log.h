// Reads what the call recorder wrote while a host ran a plug-in: for the last
// host process in the log, each instance's calls in order, and the inputs the
// host handed to each processing call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/lib/audio_buffers.h"

namespace realhost {

struct HostCall {
    enum class Kind { dispatch, setParameter, process, processReplacing };
    Kind kind;
    std::int32_t opcode = 0;  // dispatch
    std::int32_t index = 0;   // dispatch, setParameter
    std::intptr_t value = 0;  // dispatch
    float opt = 0.0f;         // dispatch; the value for setParameter
    std::int32_t frames = 0;  // processing calls
};

struct RecordedInstance {
    std::vector<HostCall> calls;
    host::AudioBuffers inputs;  // everything the processing calls received, end to end
};

// Throws std::runtime_error when the log cannot be read or holds no instance.
std::vector<RecordedInstance> readCallLog(const std::string& logPath, std::int32_t numInputs);

}  // namespace realhost
