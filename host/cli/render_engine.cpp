#include "host/cli/crash_guard.h"
#include "host/cli/denormal_flush.h"
#include "host/cli/render_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace opfx {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The last frame of a block (counted from the start of the output) that is not
// silent, or `previous` when the whole block is.
std::int64_t lastAudibleFrame(const host::AudioBuffers& outputs, std::int32_t count, std::int64_t blockStart,
                              std::int64_t previous) {
    for (std::int32_t frame = count - 1; frame >= 0; --frame) {
        for (std::int32_t c = 0; c < outputs.channels(); ++c) {
            const float x = outputs.at(c, frame);
            if (!(std::fabs(x) <= TailRule::kSilence)) return blockStart + frame;  // NaN counts as audible
        }
    }
    return previous;
}

// A delay beyond this is no plausible latency and is not compensated.
constexpr double kLongestLatencySeconds = 60.0;

class BlockRunner {
public:
    BlockRunner(const std::vector<host::Plugin*>& instancesIn, AudioSink& sinkIn, const RenderSettings& settingsIn,
                RenderReport& reportIn)
        : instances(instancesIn),
          sink(sinkIn),
          settings(settingsIn),
          report(reportIn),
          inputsEach(instances.front()->numInputs()),
          outputsEach(instances.front()->numOutputs()),
          inputs(inputsEach * static_cast<std::int32_t>(instances.size()), settings.blockFrames),
          outputs(outputsEach * static_cast<std::int32_t>(instances.size()), settings.blockFrames),
          interleaved(static_cast<std::size_t>(settings.blockFrames) * static_cast<std::size_t>(outputs.channels())) {
        report.input.resize(static_cast<std::size_t>(inputs.channels()));
        report.output.resize(static_cast<std::size_t>(outputs.channels()));
    }

    host::AudioBuffers& inputBuffers() { return inputs; }

    // Processes `count` frames of the input buffers and writes the result,
    // less what is still to be dropped for the latency.
    void run(std::int32_t count, bool countInput) {
        if (countInput) {
            for (std::int32_t c = 0; c < inputs.channels(); ++c) report.input[c].add(inputs.channel(c).data(), count);
        }
        outputs.fill(0.0f);
        float** in = inputs.pointers();
        float** out = outputs.pointers();
        const auto start = Clock::now();
        for (std::size_t k = 0; k < instances.size(); ++k) {
            const auto each = static_cast<std::ptrdiff_t>(k);
            instances[k]->run(settings.call, in + each * inputsEach, out + each * outputsEach, count);
        }
        report.pluginSeconds += secondsSince(start);
        feedWatchdog();
        if (produced == 0) takeLatency();

        lastAudible = lastAudibleFrame(outputs, count, produced, lastAudible);
        produced += count;
        const std::int32_t dropped = static_cast<std::int32_t>(std::min<std::int64_t>(toDrop, count));
        toDrop -= dropped;
        const std::int32_t kept = count - dropped;
        const std::int32_t channels = outputs.channels();
        blockPeak = 0.0f;
        for (std::int32_t c = 0; c < channels; ++c) {
            const float* samples = outputs.channel(c).data() + dropped;
            report.output[c].add(samples, kept);
            for (std::int32_t frame = 0; frame < kept; ++frame)
                interleaved[static_cast<std::size_t>(frame) * channels + c] = samples[frame];
            blockPeak = std::max(blockPeak, report.output[c].blockPeak());
        }
        if (kept > 0) sink.write(interleaved.data(), kept);
    }

    // Frames given out so far, in the time of the input.
    std::int64_t framesProduced() const { return produced - dropping; }
    std::int64_t lastAudibleOutput() const { return std::max<std::int64_t>(lastAudible - dropping, -1); }
    float latestPeak() const { return blockPeak; }

private:
    void takeLatency() {
        const std::int32_t latency = instances.front()->latency();
        report.latency = latency;
        const bool plausible = latency > 0 && latency <= kLongestLatencySeconds * report.sampleRate;
        report.latencyCompensated = settings.compensateLatency && plausible;
        if (report.latencyCompensated) dropping = toDrop = latency;
    }

    const std::vector<host::Plugin*>& instances;
    AudioSink& sink;
    const RenderSettings& settings;
    RenderReport& report;
    std::int32_t inputsEach;
    std::int32_t outputsEach;
    host::AudioBuffers inputs;
    host::AudioBuffers outputs;
    std::vector<float> interleaved;
    std::int64_t produced = 0;
    std::int64_t lastAudible = -1;
    std::int64_t dropping = 0;  // the latency taken out
    std::int64_t toDrop = 0;    // of which still to come
    float blockPeak = 0.0f;
};

}  // namespace

RenderReport renderThrough(const std::vector<host::Plugin*>& instances, AudioSource& source, AudioSink& sink,
                           const RenderSettings& settings, RenderProgress* progress) {
    RenderReport report;
    report.sampleRate = source.sampleRate();
    const DenormalFlush flush(settings.flushDenormals);
    BlockRunner runner(instances, sink, settings, report);
    const auto start = Clock::now();
    const std::int64_t expected = std::max<std::int64_t>(source.frames(), 1);
    const auto tell = [&](bool inTail) {
        if (!progress) return;
        const double fraction =
            inTail ? 1.0 : std::min(1.0, static_cast<double>(report.inputFrames) / static_cast<double>(expected));
        progress->update({fraction, inTail, secondsSince(start), runner.latestPeak(), clippedIn(report.output) > 0});
    };

    std::vector<float> block(static_cast<std::size_t>(settings.blockFrames) *
                             static_cast<std::size_t>(source.channels()));
    while (const std::int64_t got = source.read(block.data(), settings.blockFrames)) {
        const auto count = static_cast<std::int32_t>(got);
        settings.channels.feed(block.data(), count, runner.inputBuffers());
        runner.run(count, true);
        report.inputFrames += count;
        tell(false);
    }

    // The tail: silence in, for as long as the rule asks. Blocks never run past
    // the end known so far, so the length does not depend on the block size.
    for (;;) {
        runner.inputBuffers().fill(0.0f);
        const std::int64_t end = settings.tail.outputEnd(report.inputFrames, runner.lastAudibleOutput());
        const std::int64_t left = end - runner.framesProduced();
        if (left <= 0) break;
        runner.run(static_cast<std::int32_t>(std::min<std::int64_t>(left, settings.blockFrames)), false);
        tell(true);
    }
    report.tailFrames = runner.framesProduced() - report.inputFrames;
    if (progress) progress->finish();
    return report;
}

}  // namespace opfx
