/*
 * Reads both sources in lockstep, a block at a time, and folds each pair of samples into the peak,
 * the sum of squares and the first frame beyond the tolerance. When either source runs short, the
 * rest of both is read just to count frames. Reading consumes the sources, so they must come in at
 * their start for the frame numbers to hold.
 */
#include "host/cli/audio_comparison.h"

#include <cmath>
#include <limits>
#include <vector>

namespace opfx {
namespace {

constexpr std::int64_t kBlockFrames = 4096;

double difference(float a, float b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) ? 0.0 : std::numeric_limits<double>::infinity();
    if (a == b) return 0.0;  // also equal infinities
    return std::fabs(static_cast<double>(a) - static_cast<double>(b));
}

}  // namespace

Comparison compareAudio(AudioSource& a, AudioSource& b, double tolerance) {
    Comparison result;
    const int channels = a.channels();
    std::vector<float> blockA(static_cast<std::size_t>(kBlockFrames * channels));
    std::vector<float> blockB(blockA.size());
    double sumOfSquares = 0.0;
    std::int64_t compared = 0;
    for (;;) {
        const std::int64_t gotA = a.read(blockA.data(), kBlockFrames);
        const std::int64_t gotB = b.read(blockB.data(), kBlockFrames);
        const std::int64_t both = std::min(gotA, gotB);
        for (std::int64_t frame = 0; frame < both; ++frame) {
            for (int c = 0; c < channels; ++c) {
                const std::size_t i = static_cast<std::size_t>(frame * channels + c);
                const double d = difference(blockA[i], blockB[i]);
                sumOfSquares += d * d;
                if (d > result.peakDifference) {
                    result.peakDifference = d;
                    // framesA still counts the blocks before this one: frame 10 of the second
                    // block is 4096 + 10 = 4106.
                    result.peakFrame = result.framesA + frame;
                    result.peakChannel = c;
                }
                if (d > tolerance && !result.firstDifferingFrame) result.firstDifferingFrame = result.framesA + frame;
            }
        }
        compared += both;
        result.framesA += gotA;
        result.framesB += gotB;
        // After a short block the two sources would be out of step, so comparing stops here.
        if (gotA < kBlockFrames || gotB < kBlockFrames) break;
    }
    // Whatever is left of the longer one is not compared.
    while (const std::int64_t got = a.read(blockA.data(), kBlockFrames)) result.framesA += got;
    while (const std::int64_t got = b.read(blockB.data(), kBlockFrames)) result.framesB += got;
    // With no common frames the mean would divide by zero.
    result.rmsDifference = compared ? std::sqrt(sumOfSquares / static_cast<double>(compared * channels)) : 0.0;
    return result;
}

}  // namespace opfx
