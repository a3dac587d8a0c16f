// How much output follows the end of the input, so that echoes and reverb
// tails are not cut. Either a fixed time (--tail), or by default: until the
// output has been silent (below -100 dBFS) for as long as the plug-in's longest
// delay, at most 60 s. The longest delays of our own plug-ins come from the
// catalogue by unique ID (a plug-in given none gets no tail); any other
// plug-in is given the tail it reports, else 2 s; --silence-window sets it.
#pragma once

#include <cstdint>
#include <optional>

namespace opfx {

class TailRule {
public:
    static TailRule fixed(double seconds, int sampleRate);
    // The silence window: `window` seconds where given, else our plug-ins' longest delay from
    // the catalogue, else the tail in samples the plug-in reports (above 1), else 2 s.
    static TailRule untilSilent(std::int32_t uniqueId, int sampleRate, std::optional<double> window = std::nullopt,
                                std::int64_t reportedTail = 0);

    // The frame at which the output ends, given the input's length and the last
    // frame so far that was not silent (-1 for none).
    std::int64_t outputEnd(std::int64_t inputFrames, std::int64_t lastAudibleFrame) const;

    // The longest output the rule can give for an input of that length.
    std::int64_t longestOutput(std::int64_t inputFrames) const;

    static constexpr float kSilence = 1e-5f;  // -100 dBFS

private:
    TailRule(std::optional<std::int64_t> fixedFrames, std::int64_t silenceFrames, std::int64_t capFrames);

    std::optional<std::int64_t> fixedFrames;
    std::int64_t silenceFrames;
    std::int64_t capFrames;
};

}  // namespace opfx
