// The routing a user gives with --channels: one entry per plug-in input, in
// input order, separated by commas. An entry is a channel of the input counted
// from 1 ("2"), a channel of the side-chain file ("s1"), the mix of several
// ("1+2", "1+s1"), or silence ("-"). A list with k times as many entries as the
// plug-in has inputs runs k instances side by side, each on its own entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/cli/channel_map.h"

namespace opfx {

// Throws a usage error for an entry that is no channel of its source, or a
// list whose length does not fit the plug-in's inputs.
std::vector<InputFeed> parseChannelList(const std::string& list, int inputChannels, int sidechainChannels,
                                        std::int32_t pluginInputs);

}  // namespace opfx
