#include "host/cli/crash_guard.h"
#include "host/cli/denormal_flush.h"
#include "host/cli/render_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace opfx {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The last frame of a block (counted from the start of the output) that is not
// silent in some channel, or `previous` when the whole block is. Each channel
// is searched from its end down to the latest frame found so far.
std::int64_t lastAudibleFrame(const host::AudioBuffers& outputs, std::int32_t count, std::int64_t blockStart,
                              std::int64_t previous) {
    std::int32_t last = -1;
    for (std::int32_t c = 0; c < outputs.channels(); ++c) {
        const float* samples = outputs.channel(c).data();
        for (std::int32_t frame = count - 1; frame > last; --frame) {
            if (!(std::fabs(samples[frame]) <= TailRule::kSilence)) {  // NaN counts as audible
                last = frame;
                break;
            }
        }
    }
    return last >= 0 ? blockStart + last : previous;
}

// The first `count` frames of every channel, interleaved.
void interleave(float* const* channels, std::int32_t width, std::int32_t count, float* out) {
    if (width == 1) {
        std::copy_n(channels[0], count, out);
    } else if (width == 2) {
        const float* left = channels[0];
        const float* right = channels[1];
        for (std::int32_t frame = 0; frame < count; ++frame) {
            out[2 * frame] = left[frame];
            out[2 * frame + 1] = right[frame];
        }
    } else {
        for (std::int32_t c = 0; c < width; ++c) {
            const float* samples = channels[c];
            for (std::int32_t frame = 0; frame < count; ++frame)
                out[static_cast<std::ptrdiff_t>(frame) * width + c] = samples[frame];
        }
    }
}

// A delay beyond this is no plausible latency and is not compensated.
constexpr double kLongestLatencySeconds = 60.0;

// One stage while it runs: its buffers, what it has made so far, the latency it
// takes out and, after the first stage, the input it collects into blocks.
struct StageState {
    StageState(const RenderStage& stageIn, int inputChannelsIn, std::int32_t blockFrames)
        : stage(stageIn),
          inputChannels(inputChannelsIn),
          inputsEach(stage.instances.front()->numInputs()),
          outputsEach(stage.instances.front()->numOutputs()),
          inputs(inputsEach * static_cast<std::int32_t>(stage.instances.size()), blockFrames),
          outputs(outputsEach * static_cast<std::int32_t>(stage.instances.size()), blockFrames),
          interleaved(static_cast<std::size_t>(blockFrames) * static_cast<std::size_t>(outputs.channels())),
          pending(static_cast<std::size_t>(blockFrames) * static_cast<std::size_t>(inputChannels)),
          side(stage.sidechain ? static_cast<std::size_t>(blockFrames) * stage.sidechain->channels() : 0),
          inputStats(static_cast<std::size_t>(inputs.channels())),
          outputStats(static_cast<std::size_t>(outputs.channels())) {}

    // Frames given out so far, in the time of the input.
    std::int64_t framesGiven() const { return produced - dropping; }
    std::int64_t lastAudibleOutput() const { return std::max<std::int64_t>(lastAudible - dropping, -1); }

    const RenderStage& stage;
    int inputChannels;
    std::int32_t inputsEach;
    std::int32_t outputsEach;
    host::AudioBuffers inputs;
    host::AudioBuffers outputs;
    std::vector<float> interleaved;  // the latest output block
    std::vector<float> pending;      // input collected for the next block
    std::int32_t pendingFrames = 0;
    std::vector<float> side;         // the side-chain's frames for the block
    bool sideEnded = false;
    std::int64_t inputFrames = 0;
    std::int64_t produced = 0;
    std::int64_t lastAudible = -1;
    std::int64_t dropping = 0;  // the latency taken out
    std::int64_t toDrop = 0;    // of which still to come
    std::int32_t latency = 0;
    bool compensated = false;
    double pluginSeconds = 0.0;
    float blockPeak = 0.0f;
    SignalStats inputStats;
    SignalStats outputStats;
};

class ChainRunner {
public:
    ChainRunner(const std::vector<RenderStage>& stagesIn, AudioSource& sourceIn, AudioSink& sinkIn,
                const ChainSettings& settingsIn, RenderProgress* progressIn)
        : source(sourceIn), sink(sinkIn), settings(settingsIn), progress(progressIn), start(Clock::now()) {
        int channels = source.channels();
        for (const RenderStage& stage : stagesIn) {
            states.push_back(std::make_unique<StageState>(stage, channels, settings.blockFrames));
            channels = states.back()->outputs.channels();
        }
    }

    void run() {
        std::vector<float> block(static_cast<std::size_t>(settings.blockFrames) *
                                 static_cast<std::size_t>(source.channels()));
        while (const std::int64_t got = source.read(block.data(), settings.blockFrames)) {
            process(0, block.data(), static_cast<std::int32_t>(got), true);
            tell(false);
        }
        for (std::size_t k = 0; k < states.size(); ++k) finish(k);
        if (progress) progress->finish();
    }

    RenderReport report() const {
        const StageState& first = *states.front();
        const StageState& last = *states.back();
        RenderReport report;
        report.sampleRate = source.sampleRate();
        report.inputFrames = first.inputFrames;
        report.tailFrames = last.framesGiven() - first.inputFrames;
        for (const auto& state : states) {
            report.latency += state->latency;
            report.latencyCompensated = report.latencyCompensated || state->compensated;
            report.pluginSeconds += state->pluginSeconds;
        }
        report.input = first.inputStats;
        report.output = last.outputStats;
        return report;
    }

private:
    // Runs `count` frames of input (null: silence) through stage k and hands on
    // its output, less what is still to be dropped for the latency.
    void process(std::size_t k, const float* input, std::int32_t count, bool isInput) {
        StageState& s = *states[k];
        s.stage.channels.feed(input, sidechainBlock(s, count), count, s.inputs);
        float** in = s.inputs.pointers();
        // The report gives the levels of the chain's input and output: the first stage's
        // input and the last stage's output are measured, the stages between are not.
        const bool first = k == 0;
        const bool last = k + 1 == states.size();
        if (isInput) {
            s.inputFrames += count;
            if (first) ChannelStats::addEach(s.inputStats, in, count);
        }
        s.outputs.fill(0.0f);
        float** out = s.outputs.pointers();
        const auto began = Clock::now();
        for (std::size_t i = 0; i < s.stage.instances.size(); ++i) {
            const auto each = static_cast<std::ptrdiff_t>(i);
            s.stage.instances[i]->run(s.stage.call, in + each * s.inputsEach, out + each * s.outputsEach, count);
        }
        s.pluginSeconds += secondsSince(began);
        feedWatchdog();
        if (s.produced == 0) takeLatency(s);

        s.lastAudible = lastAudibleFrame(s.outputs, count, s.produced, s.lastAudible);
        s.produced += count;
        const auto dropped = static_cast<std::int32_t>(std::min<std::int64_t>(s.toDrop, count));
        s.toDrop -= dropped;
        const std::int32_t kept = count - dropped;
        const std::int32_t channels = s.outputs.channels();
        float* const* made = s.outputs.pointers(dropped);  // afresh: the plug-in may have changed the table
        if (last) {
            ChannelStats::addEach(s.outputStats, made, kept);
            s.blockPeak = 0.0f;
            for (const ChannelStats& channel : s.outputStats) s.blockPeak = std::max(s.blockPeak, channel.blockPeak());
        }
        if (kept == 0) return;
        interleave(made, channels, kept, s.interleaved.data());
        if (k + 1 < states.size()) collect(k + 1, s.interleaved.data(), kept);
        else sink.write(s.interleaved.data(), kept);
    }

    // Gathers the output of the stage before into whole blocks for stage k.
    void collect(std::size_t k, const float* interleaved, std::int32_t count) {
        StageState& s = *states[k];
        const auto width = static_cast<std::size_t>(s.inputChannels);
        while (count > 0) {
            const std::int32_t n = std::min(count, settings.blockFrames - s.pendingFrames);
            std::copy_n(interleaved, static_cast<std::size_t>(n) * width,
                        s.pending.begin() + static_cast<std::ptrdiff_t>(s.pendingFrames * width));
            s.pendingFrames += n;
            interleaved += static_cast<std::size_t>(n) * width;
            count -= n;
            if (s.pendingFrames == settings.blockFrames) {
                s.pendingFrames = 0;
                process(k, s.pending.data(), settings.blockFrames, true);
            }
        }
    }

    // Stage k's input has ended: the rest of it, then its tail of silence, for
    // as long as its rule asks. Blocks never run past the end known so far, so
    // the length does not depend on the block size.
    void finish(std::size_t k) {
        StageState& s = *states[k];
        if (s.pendingFrames > 0) {
            const std::int32_t rest = s.pendingFrames;
            s.pendingFrames = 0;
            process(k, s.pending.data(), rest, true);
        }
        for (;;) {
            const std::int64_t end = s.stage.tail.outputEnd(s.inputFrames, s.lastAudibleOutput());
            const std::int64_t left = end - s.framesGiven();
            if (left <= 0) break;
            process(k, nullptr, static_cast<std::int32_t>(std::min<std::int64_t>(left, settings.blockFrames)), false);
            tell(true);
        }
    }

    // The side-chain's next `count` frames, silence after its end; null without one.
    const float* sidechainBlock(StageState& s, std::int32_t count) {
        AudioSource* sidechain = s.stage.sidechain;
        if (!sidechain) return nullptr;
        const auto width = static_cast<std::size_t>(sidechain->channels());
        std::int64_t got = 0;
        while (!s.sideEnded && got < count) {
            const std::int64_t n = sidechain->read(s.side.data() + static_cast<std::size_t>(got) * width, count - got);
            s.sideEnded = n == 0;
            got += n;
        }
        std::fill(s.side.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(got) * width),
                  s.side.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(count) * width), 0.0f);
        return s.side.data();
    }

    void takeLatency(StageState& s) {
        s.latency = s.stage.instances.front()->latency();
        const bool plausible = s.latency > 0 && s.latency <= kLongestLatencySeconds * source.sampleRate();
        s.compensated = settings.compensateLatency && plausible;
        if (s.compensated) s.dropping = s.toDrop = s.latency;
    }

    void tell(bool inTail) {
        if (!progress) return;
        const std::int64_t expected = std::max<std::int64_t>(source.frames(), 1);
        const double fraction =
            inTail ? 1.0
                   : std::min(1.0, static_cast<double>(states.front()->inputFrames) / static_cast<double>(expected));
        const StageState& last = *states.back();
        progress->update({fraction, inTail, secondsSince(start), last.blockPeak, clippedIn(last.outputStats) > 0});
    }

    AudioSource& source;
    AudioSink& sink;
    const ChainSettings& settings;
    RenderProgress* progress;
    Clock::time_point start;
    std::vector<std::unique_ptr<StageState>> states;
};

}  // namespace

RenderReport renderChain(const std::vector<RenderStage>& stages, AudioSource& source, AudioSink& sink,
                         const ChainSettings& settings, RenderProgress* progress) {
    const DenormalFlush flush(settings.flushDenormals);
    ChainRunner runner(stages, source, sink, settings, progress);
    runner.run();
    return runner.report();
}

}  // namespace opfx
