#include "host/cli/tail_rule.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "framework/aeffect.h"

namespace opfx {
namespace {

struct LongestDelay {
    std::int32_t uniqueId;
    double seconds;
};

// The longest time each of our plug-ins holds a sample back, at the extreme
// settings: pre-delays of up to 500 ms before voices swept up to 120 ms (40 ms
// in the flanger), echoes of up to 1 s wobbling by up to 10 %, reverb combs of
// up to 0.29 s behind 0.1 s of early reflections. The phaser's all-pass
// sections hold next to nothing; equalisers and dynamics act sample by sample.
constexpr LongestDelay kLongestDelays[] = {
    {fourCharCode("Kq4d"), 0.65},  // simplechorus
    {fourCharCode("Kq4b"), 0.65},  // widechorus
    {fourCharCode("Kq4a"), 0.65},  // splitchorus
    {fourCharCode("Kq4n"), 0.55},  // sweepflanger
    {fourCharCode("Kq5f"), 1.2},   // flutterecho
    {fourCharCode("Kq1e"), 1.2},   // fxchain
    {fourCharCode("Kq2c"), 0.5},   // ambience
    {fourCharCode("KqPk"), 0.1},   // stagephaser
    {fourCharCode("Kq1g"), 0.0},   // paraeq
    {fourCharCode("Kq1h"), 0.0},   // graphiceq
    {fourCharCode("Kq1j"), 0.0},   // toneeq
    {fourCharCode("Kq0i"), 0.0},   // leveler
    {fourCharCode("Kq0m"), 0.0},   // noisegate and peaklimiter
};

constexpr double kUnknownDelaySeconds = 2.0;
constexpr double kCapSeconds = 60.0;

std::int64_t framesOf(double seconds, int sampleRate) {
    return static_cast<std::int64_t>(std::llround(seconds * sampleRate));
}

}  // namespace

TailRule::TailRule(std::optional<std::int64_t> fixedIn, std::int64_t silenceIn, std::int64_t capIn)
    : fixedFrames(fixedIn), silenceFrames(silenceIn), capFrames(capIn) {}

TailRule TailRule::fixed(double seconds, int sampleRate) { return TailRule(framesOf(seconds, sampleRate), 0, 0); }

TailRule TailRule::untilSilent(std::int32_t uniqueId, int sampleRate) {
    double seconds = kUnknownDelaySeconds;
    const auto known = std::find_if(std::begin(kLongestDelays), std::end(kLongestDelays),
                                    [uniqueId](const LongestDelay& entry) { return entry.uniqueId == uniqueId; });
    if (known != std::end(kLongestDelays)) seconds = known->seconds;
    return TailRule(std::nullopt, framesOf(seconds, sampleRate), framesOf(kCapSeconds, sampleRate));
}

std::int64_t TailRule::outputEnd(std::int64_t inputFrames, std::int64_t lastAudibleFrame) const {
    if (fixedFrames) return inputFrames + *fixedFrames;
    if (silenceFrames == 0) return inputFrames;
    return std::max(inputFrames, std::min(lastAudibleFrame + 1 + silenceFrames, inputFrames + capFrames));
}

}  // namespace opfx
