/*
 * Compares an export with the plug-in's output stream at one start after another, nearest first,
 * and cuts pieces out of a stream for a caller that wants to look at the two side by side.
 */
#include "tests/realhost/export_alignment.h"

#include <cmath>

namespace realhost {
namespace {

bool matchesAt(const host::AudioBuffers& stream, std::int64_t start, const host::AudioBuffers& exported,
               float tolerance) {
    // Rejecting a start where the export would stick out of the stream keeps the pointers below in
    // range.
    if (start < 0 || start + exported.frames() > stream.frames() || stream.channels() != exported.channels()) {
        return false;
    }
    for (std::int32_t c = 0; c < exported.channels(); ++c) {
        const float* ours = stream.channel(c).data() + start;
        const float* theirs = exported.channel(c).data();
        for (std::int32_t n = 0; n < exported.frames(); ++n) {
            // Negated so that a NaN on either side counts as a mismatch.
            if (!(std::fabs(ours[n] - theirs[n]) <= tolerance)) return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::int32_t> exportOffset(const host::AudioBuffers& stream, std::int64_t materialStart,
                                         const host::AudioBuffers& exported, float tolerance, std::int32_t maxOffset) {
    for (std::int32_t distance = 0; distance <= maxOffset; ++distance) {
        for (const std::int32_t offset : {distance, -distance}) {
            if (matchesAt(stream, materialStart + offset, exported, tolerance)) return offset;
            // Distance 0 has one start, not two. From 1 on the later start goes first, so +1 wins
            // over -1 when both match.
            if (distance == 0) break;
        }
    }
    return std::nullopt;
}

host::AudioBuffers excerpt(const host::AudioBuffers& stream, std::int64_t start, std::int32_t frames) {
    host::AudioBuffers part(stream.channels(), frames);
    for (std::int32_t c = 0; c < stream.channels(); ++c) {
        for (std::int32_t n = 0; n < frames; ++n) {
            const std::int64_t at = start + n;
            // A start of -2 skips the first two frames and puts stream frame 0 at frame 2.
            if (at >= 0 && at < stream.frames()) part.at(c, n) = stream.at(c, static_cast<std::int32_t>(at));
        }
    }
    return part;
}

}  // namespace realhost
