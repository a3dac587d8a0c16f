/*
 * Parses the --channels text into one feed for each plug-in input. Commas separate entries and
 * plus signs separate the channels mixed within one, so the same splitter runs twice before each
 * term is checked against the channels its file has. Bad text ends in a usage error that names the
 * offending part.
 */
#include "host/cli/channel_list.h"

#include <charconv>

#include "host/cli/command_error.h"

namespace opfx {
namespace {

constexpr const char* kSyntax =
    "an entry is a channel from 1, sN for the side-chain file's channel N, A+B for a mix, or - for silence";

// Empty parts are kept, so "1,,2" gives three and the middle one is refused by tapOf instead of
// vanishing and shifting later entries.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

ChannelTap tapOf(const std::string& term, int inputChannels, int sidechainChannels) {
    const bool sidechain = !term.empty() && (term[0] == 's' || term[0] == 'S');
    const char* first = term.data() + (sidechain ? 1 : 0);
    const char* last = term.data() + term.size();
    int number = 0;
    // The number must use up the whole term: "2x" stops early, a lone "s" has no digits, and a
    // value too large for int sets the error.
    const auto [end, error] = std::from_chars(first, last, number);
    if (first == last || error != std::errc() || end != last || number < 1)
        throw usageError("--channels: '" + term + "' is not a channel (" + kSyntax + ")");
    const int available = sidechain ? sidechainChannels : inputChannels;
    if (number > available) {
        if (sidechain && sidechainChannels == 0) throw usageError("--channels: " + term + " needs --sidechain FILE");
        throw usageError("--channels: " + term + ": the " + (sidechain ? "side-chain file" : "input") + " has " +
                         std::to_string(available) + (available == 1 ? " channel" : " channels"));
    }
    // Users count from 1 and taps from 0, so "s2" gives side-chain channel 1.
    return {sidechain, number - 1};
}

}  // namespace

std::vector<InputFeed> parseChannelList(const std::string& list, int inputChannels, int sidechainChannels,
                                        std::int32_t pluginInputs) {
    // Comes first because the count is a divisor below.
    if (pluginInputs < 1) throw processingError("the plug-in has no inputs, so no file can feed it");
    std::vector<InputFeed> feeds;
    for (const std::string& entry : split(list, ',')) {
        // A feed left empty stands for silence.
        InputFeed feed;
        if (entry != "-") {
            for (const std::string& term : split(entry, '+'))
                feed.push_back(tapOf(term, inputChannels, sidechainChannels));
        }
        feeds.push_back(feed);
    }
    // With two inputs, "1,2,3,4" feeds two instances and "1,2,3" is refused.
    if (feeds.size() % static_cast<std::size_t>(pluginInputs) != 0) {
        const std::string inputs = std::to_string(pluginInputs);
        const bool one = pluginInputs == 1;
        throw usageError("--channels " + list + ": the plug-in has " + inputs + (one ? " input" : " inputs") +
                         ", so give " + inputs + (one ? " entry" : " entries") +
                         " (or a multiple of that for instances side by side)");
    }
    return feeds;
}

}  // namespace opfx
