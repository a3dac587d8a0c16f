// The material played through the plug-ins in a real host: per channel a tone,
// a stretch at -50 dBFS (below a gate's threshold), a loud noise burst, a
// rising sweep and a decaying noise tail. Every channel differs from the
// others and no channel's first sample is zero, so the start of the material
// can be found in what a host hands a plug-in after its silent pre-roll.
#pragma once

#include <cstdint>

#include "host/lib/audio_buffers.h"

namespace realhost {

host::AudioBuffers testSignal(std::int32_t channels, std::int32_t frames, double sampleRate);

}  // namespace realhost
