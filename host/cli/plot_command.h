// plot PLUGIN OUT.png: measures a plug-in through its record (impulse
// responses, steady tones, level steps or white noise, as suits it) and draws
// its response plot. The demo writes one such plot beside each plug-in's audio.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "host/cli/parameter_assignment.h"
#include "host/lib/plugin.h"
#include "host/plot/plot_views.h"

namespace opfx {

// Prepares the plug-in as a render does (rate, block size, program, values,
// mains on) and writes its plot; throws a processing error when the image
// cannot be written.
// views: what to draw; none for what suits the plug-in. outputs: which to
// draw, counted from 0; none for all.
void writePlot(host::Plugin& plugin, const std::filesystem::path& image, int sampleRate,
               std::optional<std::int32_t> program, const std::vector<ParameterSetting>& parameters,
               const std::vector<plot::View>& views = {}, const std::vector<std::size_t>& outputs = {});

// The plot of a plug-in file with its showcase setting, as the demo draws it.
void writeShowcasePlot(const std::filesystem::path& pluginFile, const std::filesystem::path& image, int sampleRate);

}  // namespace opfx
