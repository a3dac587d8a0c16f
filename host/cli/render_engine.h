// Runs a whole source through a prepared plug-in block by block, followed by
// its tail of silence, and writes the plug-in's outputs to a sink. Before each
// block the output buffers are cleared, so the accumulating call adds to
// silence.
#pragma once

#include <cstdint>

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
};

struct RenderReport {
    int sampleRate = 0;
    std::int64_t inputFrames = 0;
    std::int64_t tailFrames = 0;
    double pluginSeconds = 0.0;  // time spent inside the plug-in's processing calls
    SignalStats input;           // what the plug-in's inputs received, tail excluded
    SignalStats output;          // what it gave, tail included
};

RenderReport renderThrough(host::Plugin& plugin, AudioSource& source, AudioSink& sink, const RenderSettings& settings,
                           RenderProgress* progress);

}  // namespace opfx
