/*
 * Settles in frames where the output ends. A set fixedFrames adds a constant tail; otherwise the
 * silence window runs on from the last audible frame, up to the cap.
 */
#include "host/cli/tail_rule.h"

#include <algorithm>
#include <cmath>

#include "catalogue/catalogue.h"

namespace opfx {
namespace {

constexpr double kUnknownDelaySeconds = 2.0;
constexpr double kCapSeconds = 60.0;

std::int64_t framesOf(double seconds, int sampleRate) {
    return static_cast<std::int64_t>(std::llround(seconds * sampleRate));
}

}  // namespace

TailRule::TailRule(std::optional<std::int64_t> fixedIn, std::int64_t silenceIn, std::int64_t capIn)
    : fixedFrames(fixedIn), silenceFrames(silenceIn), capFrames(capIn) {}

TailRule TailRule::fixed(double seconds, int sampleRate) { return TailRule(framesOf(seconds, sampleRate), 0, 0); }

TailRule TailRule::untilSilent(std::int32_t uniqueId, int sampleRate, std::optional<double> window,
                               std::int64_t reportedTail) {
    const std::int64_t cap = framesOf(kCapSeconds, sampleRate);
    if (window) return TailRule(std::nullopt, framesOf(*window, sampleRate), cap);
    if (const catalogue::Entry* known = catalogue::byUniqueId(uniqueId))
        return TailRule(std::nullopt, framesOf(known->tailSeconds, sampleRate), cap);
    if (reportedTail > 1) return TailRule(std::nullopt, std::min(reportedTail, cap), cap);
    return TailRule(std::nullopt, framesOf(kUnknownDelaySeconds, sampleRate), cap);
}

std::int64_t TailRule::longestOutput(std::int64_t inputFrames) const {
    if (fixedFrames) return inputFrames + *fixedFrames;
    // A window of 0 means no tail at all, so the cap does not count either.
    return inputFrames + (silenceFrames == 0 ? 0 : capFrames);
}

std::int64_t TailRule::outputEnd(std::int64_t inputFrames, std::int64_t lastAudibleFrame) const {
    if (fixedFrames) return inputFrames + *fixedFrames;
    if (silenceFrames == 0) return inputFrames;
    // With 100000 input frames, a window of 96000 and a last audible frame of 150000, the end is
    // 246001. With -1 the window would end at 96000, and the outer max lifts that to the input's
    // length.
    return std::max(inputFrames, std::min(lastAudibleFrame + 1 + silenceFrames, inputFrames + capFrames));
}

}  // namespace opfx
