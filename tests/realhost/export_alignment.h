// Where a host's export lies in the plug-in's output stream. The export should
// start at the frame where the material reached the plug-in; Ardour 7 now and
// then starts it a few frames off (16 frames late was seen under load), so the
// start is searched near there and the offset reported.
#pragma once

#include <cstdint>
#include <optional>

#include "host/lib/audio_buffers.h"

namespace realhost {

// The offset from `materialStart` (0 first, then ±1, ±2 ... up to ±maxOffset)
// at which every exported sample equals the stream within `tolerance`, or
// nothing when there is none.
std::optional<std::int32_t> exportOffset(const host::AudioBuffers& stream, std::int64_t materialStart,
                                         const host::AudioBuffers& exported, float tolerance, std::int32_t maxOffset);

// The stream's frames from `start` on, as many as `frames`; zeros past its end.
host::AudioBuffers excerpt(const host::AudioBuffers& stream, std::int64_t start, std::int32_t frames);

}  // namespace realhost
