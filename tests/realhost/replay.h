// Replays what a real host did to a plug-in, through our host library: the
// same calls in the same order on as many fresh instances as the host ran,
// with inputs made from the material by the host's channel wiring after the
// host's silent pre-roll. Before replaying, every sample the host handed the
// plug-in is checked against those inputs, so a host that feeds something
// else is caught rather than copied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/lib/audio_buffers.h"
#include "tests/realhost/call_log.h"

namespace realhost {

struct Replay {
    host::AudioBuffers output;  // the track's outputs over every frame the host processed
    std::int64_t preRollFrames = 0;
    std::string wiring;
};

// With `maxBlockFrames` above 0, every processing call of the host is split
// into calls of at most that many frames. Throws std::runtime_error saying
// what differs from the host's run.
Replay replay(const std::string& pluginPath, const std::vector<RecordedInstance>& recorded,
              const host::AudioBuffers& material, std::int32_t maxBlockFrames = 0);

}  // namespace realhost
