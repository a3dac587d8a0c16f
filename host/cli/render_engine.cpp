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

class BlockRunner {
public:
    BlockRunner(host::Plugin& pluginIn, AudioSink& sinkIn, const RenderSettings& settingsIn, RenderReport& reportIn)
        : plugin(pluginIn),
          sink(sinkIn),
          settings(settingsIn),
          report(reportIn),
          inputs(plugin.numInputs(), settings.blockFrames),
          outputs(plugin.numOutputs(), settings.blockFrames),
          interleaved(static_cast<std::size_t>(settings.blockFrames) * static_cast<std::size_t>(plugin.numOutputs())) {
        report.input.resize(static_cast<std::size_t>(plugin.numInputs()));
        report.output.resize(static_cast<std::size_t>(plugin.numOutputs()));
    }

    host::AudioBuffers& inputBuffers() { return inputs; }

    // Processes `count` frames of the input buffers and writes the result.
    void run(std::int32_t count, bool countInput) {
        if (countInput) {
            for (std::int32_t c = 0; c < inputs.channels(); ++c) report.input[c].add(inputs.channel(c).data(), count);
        }
        outputs.fill(0.0f);
        const auto start = Clock::now();
        plugin.run(settings.call, inputs.pointers(), outputs.pointers(), count);
        report.pluginSeconds += secondsSince(start);

        const std::int32_t channels = outputs.channels();
        blockPeak = 0.0f;
        for (std::int32_t c = 0; c < channels; ++c) {
            const float* samples = outputs.channel(c).data();
            report.output[c].add(samples, count);
            for (std::int32_t frame = 0; frame < count; ++frame)
                interleaved[static_cast<std::size_t>(frame) * channels + c] = samples[frame];
            blockPeak = std::max(blockPeak, report.output[c].blockPeak());
        }
        lastAudible = lastAudibleFrame(outputs, count, produced, lastAudible);
        produced += count;
        sink.write(interleaved.data(), count);
    }

    std::int64_t framesProduced() const { return produced; }
    std::int64_t lastAudibleOutput() const { return lastAudible; }
    float latestPeak() const { return blockPeak; }

private:
    host::Plugin& plugin;
    AudioSink& sink;
    const RenderSettings& settings;
    RenderReport& report;
    host::AudioBuffers inputs;
    host::AudioBuffers outputs;
    std::vector<float> interleaved;
    std::int64_t produced = 0;
    std::int64_t lastAudible = -1;
    float blockPeak = 0.0f;
};

}  // namespace

RenderReport renderThrough(host::Plugin& plugin, AudioSource& source, AudioSink& sink, const RenderSettings& settings,
                           RenderProgress* progress) {
    RenderReport report;
    report.sampleRate = source.sampleRate();
    BlockRunner runner(plugin, sink, settings, report);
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
