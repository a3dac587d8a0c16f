// Runs a whole source through prepared instances of a plug-in block by block,
// followed by its tail of silence, and writes their outputs, one instance after
// the other, to a sink. Before each block the output buffers are cleared, so
// the accumulating call adds to silence. With latency compensation the delay
// the plug-in reports after its first block is taken out: that many leading
// frames are dropped and as many more frames of silence fed at the end.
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

struct RenderSettings {
    std::int32_t blockFrames;
    host::ProcessCall call;
    TailRule tail;
    ChannelMap channels;
    bool compensateLatency = true;
    bool flushDenormals = true;
};

struct RenderReport {
    int sampleRate = 0;
    std::int64_t inputFrames = 0;
    std::int64_t tailFrames = 0;
    std::int32_t latency = 0;    // what the plug-in reported after the first block
    bool latencyCompensated = false;
    double pluginSeconds = 0.0;  // time spent inside the plug-in's processing calls
    SignalStats input;           // what the plug-in's inputs received, tail excluded
    SignalStats output;          // what it gave, tail included
};

// The instances all have the same inputs and outputs; the channel map feeds
// the inputs of all of them.
RenderReport renderThrough(const std::vector<host::Plugin*>& instances, AudioSource& source, AudioSink& sink, const RenderSettings& settings,
                           RenderProgress* progress);

}  // namespace opfx
