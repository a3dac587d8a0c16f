// What each plug-in is measured with: a heavy setting that exercises every stage
// of its signal path, and the test signal that drives it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/lib/audio_buffers.h"
#include "host/lib/plugin.h"

namespace bench {

// Parameter index and normalised value.
using Setting = std::vector<std::pair<std::int32_t, float>>;

struct HeavySetting {
    std::string label;  // "heavy", or a more telling name where one plug-in has two
    Setting values;
};

// The heavy settings of a deliverable from the catalogue, their parameter names
// resolved against the loaded plug-in (empty for a plug-in not in the
// catalogue). Throws catalogue::UnresolvedName for a name it does not have.
std::vector<HeavySetting> heavySettings(host::Plugin& plugin, const std::string& deliverable);

// One second of noise at 44.1 kHz whose level steps between loud and quiet every
// 2048 frames, so that dynamics cross their thresholds and gates open and close.
host::AudioBuffers testSignal(std::int32_t channels, std::int32_t frames);

}  // namespace bench
