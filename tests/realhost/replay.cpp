/*
 * Plays recorded calls back into freshly loaded plug-ins and gathers their outputs in one buffer
 * as wide as the track. It keeps the instances that processed something, derives the wiring from
 * the plug-in's channel counts, finds the pre-roll in the first instance's input and checks the
 * recorded inputs, all before the first call is played. Each instance's calls then go to
 * replayDispatch, to setParameter or to an InstanceReplay, whose frame counter places both the
 * input and the output of a block.
 */
#include "tests/realhost/replay.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

#include "host/lib/plugin.h"
#include "tests/realhost/ardour_wiring.h"
#include "tests/realhost/flush_denormals.h"

namespace realhost {
namespace {

// The inputs are as long as the processing calls together, so an instance the host created but
// never ran has 0 frames.
bool processes(const RecordedInstance& instance) { return instance.inputs.frames() > 0; }

// The host's silence runs until the material's first sample, which is never zero.
std::int64_t preRollOf(const RecordedInstance& first) {
    // Channel 0 of the first instance will do, because each wiring feeds it from track channel 0.
    const auto& samples = first.inputs.channel(0);
    const auto start = std::find_if(samples.begin(), samples.end(), [](float x) { return x != 0.0f; });
    if (start == samples.end()) throw std::runtime_error("the host never fed the material to the plug-in");
    return start - samples.begin();
}

// What input `input` of `instance` gets at host frame `frame`.
float expectedInput(const Wiring& wiring, const host::AudioBuffers& material, std::int64_t preRoll, int instance,
                    std::int32_t input, std::int64_t frame) {
    const std::int64_t at = frame - preRoll;
    // Silence is expected after the material as well as before it. With a pre-roll of 1000 and 500
    // frames of material, host frame 1000 gets material frame 0, and frame 1500 gets zero again.
    if (at < 0 || at >= material.frames()) return 0.0f;
    const std::int32_t source = wiring.inputSource[static_cast<std::size_t>(instance)][static_cast<std::size_t>(input)];
    return material.at(source, static_cast<std::int32_t>(at));
}

// Needs as many running instances as the wiring has, in the same order; the caller compares the
// counts first.
void checkInputs(const Wiring& wiring, const host::AudioBuffers& material, std::int64_t preRoll,
                 const std::vector<const RecordedInstance*>& running) {
    for (int instance = 0; instance < wiring.instances; ++instance) {
        const host::AudioBuffers& got = running[static_cast<std::size_t>(instance)]->inputs;
        for (std::int32_t input = 0; input < got.channels(); ++input) {
            for (std::int32_t frame = 0; frame < got.frames(); ++frame) {
                const float want = expectedInput(wiring, material, preRoll, instance, input, frame);
                // Exact on purpose: the host is expected to hand the samples on untouched, and a
                // NaN from it fails here too.
                if (got.at(input, frame) != want) {
                    throw std::runtime_error(
                        "the host fed instance " + std::to_string(instance) + " input " + std::to_string(input) +
                        " at frame " + std::to_string(frame) + " (material frame " + std::to_string(frame - preRoll) +
                        ") " + std::to_string(got.at(input, frame)) + ", the wiring [" + describe(wiring) + "] gives " +
                        std::to_string(want));
                }
            }
        }
    }
}

// Repeats one logged dispatcher call. The getters are called for their effect on the plug-in
// alone, and their answers are dropped.
void replayDispatch(host::Plugin& plugin, const HostCall& call) {
    switch (call.opcode) {
        case effOpen:   // done when the instance was loaded
        case effClose:  // done when it is destroyed
            return;
        case effSetProgramName:
            throw std::runtime_error("the host renamed a program; the log does not hold the name");
        case effGetProgram: plugin.program(); return;
        case effGetProgramName: plugin.programName(); return;
        case effGetParamLabel: plugin.parameterLabel(call.index); return;
        case effGetParamDisplay: plugin.parameterDisplay(call.index); return;
        case effGetParamName: plugin.parameterName(call.index); return;
        case effSetProgram:
        case effGetVu:
        case effSetSampleRate:
        case effSetBlockSize:
        case effMainsChanged:
        case effIdentify:
            // The log keeps numbers but no pointer argument, so null is passed.
            plugin.dispatch(call.opcode, call.index, call.value, nullptr, call.opt);
            return;
        default:  // editor and later opcodes: nothing of ours answers them
            return;
    }
}

// Cuts long processing calls up and leaves the order of calls alone, so a parameter set between
// two host blocks still falls between the same two frames. A limit of 0 or less means no
// splitting.
std::vector<HostCall> splitBlocks(const std::vector<HostCall>& calls, std::int32_t maxBlockFrames) {
    if (maxBlockFrames <= 0) return calls;
    std::vector<HostCall> split;
    for (const HostCall& call : calls) {
        // Calls without frames are passed on here, because the loop below would run zero times and
        // lose them.
        if (call.frames == 0) {
            split.push_back(call);
            continue;
        }
        for (std::int32_t done = 0; done < call.frames; done += maxBlockFrames) {
            HostCall part = call;
            // The last part takes what is left: 1024 frames with a limit of 400 become 400, 400
            // and 224.
            part.frames = std::min(maxBlockFrames, call.frames - done);
            split.push_back(part);
        }
    }
    return split;
}

// Feeds one plug-in instance block by block and remembers how far it has come. It holds references
// to the plug-in, the wiring and the material, which must outlive it.
class InstanceReplay {
public:
    InstanceReplay(host::Plugin& pluginIn, const Wiring& wiringIn, const host::AudioBuffers& materialIn,
                   std::int64_t preRollIn, int instanceIn)
        : plugin(pluginIn), wiring(wiringIn), material(materialIn), preRoll(preRollIn), instance(instanceIn) {}

    // Runs one processing call of the host at the current frame; hands back its outputs.
    host::AudioBuffers& run(const HostCall& call) {
        host::AudioBuffers inputs(plugin.numInputs(), call.frames);
        for (std::int32_t input = 0; input < inputs.channels(); ++input) {
            for (std::int32_t n = 0; n < call.frames; ++n) {
                // The input is made afresh from the material, not taken from the recording;
                // checkInputs has already shown the two to be equal.
                inputs.at(input, n) = expectedInput(wiring, material, preRoll, instance, input, frame + n);
            }
        }
        // Unwritten outputs show up as NaN, whatever the host's buffers held.
        outputs = host::AudioBuffers(plugin.numOutputs(), call.frames);
        outputs.fill(std::numeric_limits<float>::quiet_NaN());
        const auto kind = call.kind == HostCall::Kind::process ? host::ProcessCall::accumulating
                                                                : host::ProcessCall::replacing;
        // An accumulating call adds to what the buffer holds, so it has to start from zero:
        // anything added to NaN stays NaN.
        if (kind == host::ProcessCall::accumulating) outputs.fill(0.0f);
        plugin.run(kind, inputs.pointers(), outputs.pointers(), call.frames);
        // Kept before the counter moves on, so that start() tells where the block just run
        // belongs. After calls of 64 and 32 frames start() is 64 and framesRun() is 96.
        blockStart = frame;
        frame += call.frames;
        // The next run replaces this buffer, so the caller has to copy what it needs before then.
        return outputs;
    }
    std::int32_t start() const { return blockStart; }
    std::int32_t framesRun() const { return frame; }

private:
    host::Plugin& plugin;
    const Wiring& wiring;
    const host::AudioBuffers& material;
    std::int64_t preRoll;
    int instance;
    std::int32_t frame = 0;
    std::int32_t blockStart = 0;
    host::AudioBuffers outputs;
};

}  // namespace

Replay replay(const std::string& pluginPath, const std::vector<RecordedInstance>& recorded,
              const host::AudioBuffers& material, std::int32_t maxBlockFrames) {
    // From here on an instance's number is its position in this list, not its number in the log:
    // if logged instance 0 never processed, logged instance 1 becomes 0. The pointers refer into
    // `recorded`.
    std::vector<const RecordedInstance*> running;
    for (const RecordedInstance& instance : recorded) {
        if (processes(instance)) running.push_back(&instance);
    }
    if (running.empty()) throw std::runtime_error("the host processed nothing");

    std::vector<std::unique_ptr<host::Plugin>> plugins;
    // One plug-in per instance, so that no state is shared through the object. They are loaded
    // before the wiring is known because the channel counts come from the first of them.
    for (std::size_t i = 0; i < running.size(); ++i) plugins.push_back(host::Plugin::load(pluginPath));
    const Wiring wiring = ardourWiring(material.channels(), plugins[0]->numInputs(), plugins[0]->numOutputs());
    // The loops below use wiring instance numbers to index both `running` and `plugins`, so the
    // counts must agree before checkInputs is called.
    if (static_cast<std::size_t>(wiring.instances) != running.size()) {
        throw std::runtime_error("the host ran " + std::to_string(running.size()) + " instances; the wiring [" +
                                 describe(wiring) + "] has " + std::to_string(wiring.instances));
    }
    Replay result;
    result.wiring = describe(wiring);
    // Measured on the first instance and applied to the others, so one that got the material at a
    // different frame fails the check that follows.
    result.preRollFrames = preRollOf(*running[0]);
    checkInputs(wiring, material, result.preRollFrames, running);

    const std::int32_t frames = running[0]->inputs.frames();
    result.output = host::AudioBuffers(static_cast<std::int32_t>(wiring.trackOutputs.size()), frames);
    // Stays on until the function returns or throws, so it covers the replayed dispatches and
    // parameter sets as well as the processing.
    const FlushDenormals flushing;  // as Ardour processes
    // Each instance plays its whole log before the next one starts. Order is kept within an
    // instance, not between instances.
    for (int instance = 0; instance < wiring.instances; ++instance) {
        host::Plugin& plugin = *plugins[static_cast<std::size_t>(instance)];
        InstanceReplay player(plugin, wiring, material, result.preRollFrames, instance);
        for (const HostCall& call : splitBlocks(running[static_cast<std::size_t>(instance)]->calls, maxBlockFrames)) {
            if (call.kind == HostCall::Kind::dispatch) {
                replayDispatch(plugin, call);
                continue;
            }
            if (call.kind == HostCall::Kind::setParameter) {
                plugin.setParameter(call.index, call.opt);
                continue;
            }
            const host::AudioBuffers& outputs = player.run(call);
            for (std::size_t track = 0; track < wiring.trackOutputs.size(); ++track) {
                const Pin pin = wiring.trackOutputs[track];
                // Tracks fed by another instance are filled in that instance's own turn.
                if (pin.instance != instance) continue;
                std::copy_n(outputs.channel(pin.channel).begin(), call.frames,
                            result.output.channel(static_cast<std::int32_t>(track)).begin() + player.start());
            }
        }
        if (player.framesRun() != frames) {
            throw std::runtime_error("instance " + std::to_string(instance) + " processed " +
                                     std::to_string(player.framesRun()) + " frames, instance 0 " +
                                     std::to_string(frames));
        }
    }
    return result;
}

}  // namespace realhost
