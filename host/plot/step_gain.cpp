/*
 * Measures how a plug-in's gain follows a sudden rise and fall in level, and how long it takes to
 * settle after each. stepAcross chooses the two levels from a static curve, and measureStepGain
 * plays them as one continuous signal and records a gain per tone period. settling then searches
 * those gains, once for the high part and once for the part after it. Gains are held at
 * kGainFloorDb throughout, so silence counts as a fixed gain.
 */
#include "host/plot/step_gain.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "host/plot/levels.h"
#include "host/plot/plugin_signals.h"

namespace plot {
namespace {

constexpr double kStepSpanDb = 20.0;
constexpr double kLeastChangeDb = 1.0;
constexpr double kGainFloorDb = -120.0;

// Seconds from `start` until the gain stays within 10 % of its change of the
// value it ends at, for the periods [begin, end).
std::optional<double> settling(const StepGain& gain, std::size_t begin, std::size_t end, double start) {
    // The period just before begin supplies the old gain, so there has to be one.
    if (begin == 0 || end <= begin) return std::nullopt;
    const double before = gain.gainDb[begin - 1];
    const double after = gain.gainDb[end - 1];
    const double change = after - before;
    if (std::fabs(change) < kLeastChangeDb) return std::nullopt;
    // Walks back from the end while the gain stays in the band, so an early pass through it does
    // not count as settled. For a change from 0 to -10 dB the band is ±1 dB around -10.
    std::size_t settled = end - 1;
    while (settled > begin && std::fabs(gain.gainDb[settled - 1] - after) <= 0.1 * std::fabs(change)) --settled;
    return gain.seconds[settled] - start;
}

}  // namespace

StepSettings stepAcross(const std::vector<LevelPoint>& curve) {
    StepSettings step;
    if (curve.size() < 2) return step;
    // Silent output has a level of kFloorDb, so its raw gain would fall as the input rises: -120
    // dB at -80 dBFS but -160 dB at -40. The floor makes both -120 and keeps the halfway gain
    // meaningful.
    const double lowGain = std::max(curve.front().gainDb(), kGainFloorDb);
    const double highGain = std::max(curve.back().gainDb(), kGainFloorDb);
    if (std::fabs(highGain - lowGain) < kLeastChangeDb) return step;
    const double halfway = 0.5 * (lowGain + highGain);
    double knee = curve.front().inputDb;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        const double a = std::max(curve[i - 1].gainDb(), kGainFloorDb) - halfway;
        const double b = std::max(curve[i].gainDb(), kGainFloorDb) - halfway;
        if ((a <= 0.0) != (b <= 0.0)) {
            // Interpolates where the gain crosses halfway. With a = 2 and b = -1 the knee lies two
            // thirds of the way between the two inputs; a and b are on different sides here, so a
            // - b is not zero.
            knee = curve[i - 1].inputDb + (curve[i].inputDb - curve[i - 1].inputDb) * a / (a - b);
            break;
        }
    }
    // Near an end of the curve the step becomes lopsided: a knee at -70 on a curve from -80 to 10
    // gives -80 and -50.
    step.lowDb = std::max(knee - kStepSpanDb, curve.front().inputDb);
    step.highDb = std::min(knee + kStepSpanDb, curve.back().inputDb);
    return step;
}

StepGain measureStepGain(host::Plugin& plugin, double sampleRate, const StepSettings& step, std::int32_t blockFrames,
                         const std::vector<std::size_t>& outputs) {
    const int period = tonePeriodFrames(sampleRate);
    const auto periods = [&](double seconds) {
        return static_cast<std::size_t>(std::max(1.0, std::ceil(seconds * sampleRate / period)));
    };
    const std::size_t before = periods(step.beforeSeconds), high = periods(step.highSeconds),
                      after = periods(step.afterSeconds);
    const auto p = static_cast<std::size_t>(period);
    // One cycle at amplitude 1 is scaled for each period, so the level changes only where a cycle
    // starts, at a zero of the sine.
    const std::vector<float> cycle = steadyTone(p, period, 1.0);
    std::vector<float> input;
    input.reserve((before + high + after) * p);
    for (std::size_t k = 0; k < before + high + after; ++k) {
        const double amplitude = std::pow(10.0, (k >= before && k < before + high ? step.highDb : step.lowDb) / 20.0);
        for (float s : cycle) input.push_back(static_cast<float>(amplitude * s));
    }

    // Restarted only once, because the state has to carry over from one level to the next.
    restart(plugin);
    const host::AudioBuffers output = runMono(plugin, input, blockFrames);
    StepGain gain;
    gain.step = step;
    const double riseSeconds = static_cast<double>(before * p) / sampleRate;
    for (std::size_t k = 0; k < before + high + after; ++k) {
        const std::span<const float> in(input.data() + k * p, p);
        double out = 0.0;
        for (std::int32_t c = 0; c < output.channels(); ++c) {
            if (!isListed(outputs, c)) continue;
            out = std::max(out, rms(std::span<const float>(output.channel(c).data() + k * p, p)));
        }
        // Time 0 is the first sample of the high level, so periods before it are negative and the
        // first high one is centred half a period after 0.
        gain.seconds.push_back((static_cast<double>(k * p) + 0.5 * period) / sampleRate - riseSeconds);
        gain.gainDb.push_back(std::max(amplitudeDb(out / rms(in)), kGainFloorDb));
    }
    gain.attackSeconds = settling(gain, before, before + high, 0.0);
    // Times count from the rise, so the fall's own time is passed as the start to make the release
    // count from the fall.
    gain.releaseSeconds =
        settling(gain, before + high, before + high + after, static_cast<double>(high * p) / sampleRate);
    return gain;
}

}  // namespace plot
