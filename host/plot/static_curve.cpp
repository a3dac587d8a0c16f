/*
 * Measures output level against input level by playing one steady tone per level and reading only
 * its end, after the start has had time to settle. Every length is a whole number of tone periods,
 * so the RMS does not depend on where the reading begins. The plug-in is restarted before each
 * tone, which keeps one level from influencing the next.
 */
#include "host/plot/static_curve.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "host/plot/levels.h"
#include "host/plot/plugin_signals.h"

namespace plot {

bool isListed(const std::vector<std::size_t>& outputs, std::int32_t output) {
    const auto wanted = static_cast<std::size_t>(output);
    return outputs.empty() || std::find(outputs.begin(), outputs.end(), wanted) != outputs.end();
}

std::vector<LevelPoint> measureStaticCurve(host::Plugin& plugin, double sampleRate, const StaticCurveSettings& settings,
                                           std::int32_t blockFrames, const std::vector<std::size_t>& outputs) {
    const int period = tonePeriodFrames(sampleRate);
    const auto periods = [&](double seconds) {
        // Rounds up to whole periods, at least one: 0.1 s at 48000 Hz is 4800 / 48 = 100 periods.
        return static_cast<std::size_t>(std::max(1.0, std::ceil(seconds * sampleRate / period)));
    };
    const std::size_t measured = periods(settings.measuredSeconds) * static_cast<std::size_t>(period);
    // The tone is at least as long as its measured end, so frames - measured below cannot wrap.
    const std::size_t frames = std::max(periods(settings.toneSeconds) * static_cast<std::size_t>(period), measured);
    // The small addend keeps the last level when rounding leaves the quotient just under a whole
    // number, as 0.3 / 0.1 does. The defaults give 90 steps and so 91 points.
    const auto steps = static_cast<int>(std::floor((settings.highestDb - settings.lowestDb) / settings.stepDb + 1e-9));

    std::vector<LevelPoint> curve;
    for (int k = 0; k <= steps; ++k) {
        const double level = settings.lowestDb + k * settings.stepDb;
        restart(plugin);
        const host::AudioBuffers output =
            runMono(plugin, steadyTone(frames, period, std::pow(10.0, level / 20.0)), blockFrames);
        LevelPoint point{level, kFloorDb, kFloorDb};
        for (std::int32_t c = 0; c < output.channels(); ++c) {
            if (!isListed(outputs, c)) continue;
            const std::span<const float> end(output.channel(c).data() + (frames - measured), measured);
            // Peak and RMS are maximised separately and may come from different outputs.
            point.outputPeakDb = std::max(point.outputPeakDb, peakDb(end));
            point.outputRmsDb = std::max(point.outputRmsDb, sineLevelDb(end));
        }
        curve.push_back(point);
    }
    return curve;
}

}  // namespace plot
