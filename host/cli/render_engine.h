// Runs a whole source through a chain of plug-ins block by block and writes
// what the last one gives to a sink, in one pass. Each plug-in of the chain is
// a stage: prepared instances of it side by side, fed by a channel map from the
// stage before (the first from the source) and from its own side-chain source.
// Every stage behaves as a render of its own would on a file holding the
// output of the stage before: it processes blocks of the block size (a shorter
// one where its input ends), then its tail of silence, so a chain gives what
// renders one after the other give. Before each block the output buffers are
// cleared, so the accumulating call adds to silence. With latency compensation
// the delay a plug-in reports after its first block is taken out: that many
// leading frames are dropped and as many more frames of silence fed at the end.
#pragma once

#include <cstdint>
#include <vector>

#include "host/cli/audio_stream.h"
#include "host/cli/channel_map.h"
#include "host/cli/render_progress.h"
#include "host/cli/signal_stats.h"
#include "host/cli/tail_rule.h"
#include "host/lib/plugin.h"

namespace opfx {

// One plug-in of a chain. Its instances all have the same inputs and outputs;
// the channel map feeds the inputs of all of them. The side-chain source, where
// there is one, runs alongside the stage from its first frame, silence after
// its end.
struct RenderStage {
    std::vector<host::Plugin*> instances;
    host::ProcessCall call;
    TailRule tail;
    ChannelMap channels;
    AudioSource* sidechain = nullptr;
};

struct ChainSettings {
    std::int32_t blockFrames;
    bool compensateLatency = true;
    bool flushDenormals = true;
};

struct RenderReport {
    int sampleRate = 0;
    std::int64_t inputFrames = 0;
    std::int64_t tailFrames = 0;
    std::int32_t latency = 0;    // what the plug-ins reported after their first block, together
    bool latencyCompensated = false;
    double pluginSeconds = 0.0;  // time spent inside the plug-ins' processing calls
    SignalStats input;           // what the first plug-in's inputs received, tail excluded
    SignalStats output;          // what the last one gave, tail included
};

RenderReport renderChain(const std::vector<RenderStage>& stages, AudioSource& source, AudioSink& sink,
                         const ChainSettings& settings, RenderProgress* progress);

}  // namespace opfx
