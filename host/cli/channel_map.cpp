/*
 * Decides which source channels each plug-in input takes and then spreads audio blocks
 * accordingly. Both constructors leave the same state behind: one flat list of feeds, instance
 * after instance, and a notice text that tells the user what was dropped, mixed or left silent.
 * The first derives the feeds from the channel counts, the second takes them ready made. feed()
 * then walks the list for a block, with a strided copy for a feed of one tap and the general mixer
 * for none or several.
 */
#include "host/cli/channel_map.h"

#include <algorithm>

#include "host/cli/command_error.h"

namespace opfx {
namespace {

// "3", "2 and 3", "2, 3 and 4": numbers counted from 1.
std::string numbered(const std::vector<int>& fromZero) {
    std::string text;
    for (std::size_t k = 0; k < fromZero.size(); ++k) {
        // With three numbers the first gap gets a comma and the last one "and"; with two, the
        // single gap is already the last.
        if (k > 0) text += k + 1 == fromZero.size() ? " and " : ", ";
        text += std::to_string(fromZero[k] + 1);
    }
    return text;
}

// Empty clauses are skipped, so callers can pass every clause they might have; if all are empty
// the result is empty too, which notice() promises when there is nothing to tell.
std::string joined(const std::vector<std::string>& clauses) {
    std::string text;
    for (const std::string& clause : clauses) {
        if (clause.empty()) continue;
        text += (text.empty() ? "" : "; ") + clause;
    }
    return text;
}

// Spells a tap as --channels does: {true, 0} becomes "s1" and {false, 1} becomes "2".
std::string tapText(const ChannelTap& tap) { return (tap.sidechain ? "s" : "") + std::to_string(tap.channel + 1); }

// The channels of a source that no feed takes.
std::vector<int> unused(const std::vector<InputFeed>& feeds, bool sidechain, int channels) {
    // The result counts from 0 in rising order; numbered() adds the 1 for the user.
    std::vector<int> left;
    for (int c = 0; c < channels; ++c) {
        const ChannelTap tap{sidechain, c};
        const bool taken = std::any_of(feeds.begin(), feeds.end(), [&tap](const InputFeed& feed) {
            return std::find(feed.begin(), feed.end(), tap) != feed.end();
        });
        if (!taken) left.push_back(c);
    }
    return left;
}

// No channels give an empty clause, which joined() leaves out. Channels {1, 2} read "... channels
// 2 and 3 are dropped".
std::string droppedClause(const std::string& source, const std::vector<int>& channels) {
    if (channels.empty()) return {};
    return source + (channels.size() == 1 ? " channel " : " channels ") + numbered(channels) +
           (channels.size() == 1 ? " is dropped" : " are dropped");
}

// One channel of interleaved frames as a single tap feeds it: its mean is
// 0 + x in double, which is x itself but for -0, which becomes +0. A width
// known when compiling (Width > 0) lets the loop run in vector lanes.
template <int Width>
void copyTap(const float* source, int width, int channel, std::int32_t count, float* out) {
    const std::ptrdiff_t stride = Width > 0 ? Width : width;
    for (std::int32_t frame = 0; frame < count; ++frame) {
        const float x = source[frame * stride + channel];
        // Adding 0.0 gives the same result as mixTaps() would for one tap, since its sums also
        // start from +0.
        out[frame] = static_cast<float>(0.0 + static_cast<double>(x));
    }
}

// The mean of several taps, silence for none: per frame a sum in double from 0,
// tap after tap in their order, divided by their number. The frames go in runs,
// each tap's samples of a run added in one loop.
void mixTaps(const InputFeed& taps, const float* input, int inputWidth, const float* sidechain, int sideWidth,
             std::int32_t count, float* out) {
    // The run length bounds the buffer on the stack; 600 frames go as runs of 256, 256 and 88.
    constexpr std::int32_t kRun = 256;
    // At least 1, so that a feed without taps divides 0 by 1 and writes silence instead of the NaN
    // of 0 / 0.
    const auto share = static_cast<double>(std::max<std::size_t>(taps.size(), 1));
    double sums[kRun];
    for (std::int32_t start = 0; start < count; start += kRun) {
        const std::int32_t n = std::min(kRun, count - start);
        std::fill_n(sums, n, 0.0);
        for (const ChannelTap& tap : taps) {
            const float* source = tap.sidechain ? sidechain : input;
            // A null source adds nothing but its tap still counts in the share: "1+s1" without
            // side-chain samples gives channel 1 at half level.
            if (!source) continue;
            const std::ptrdiff_t width = tap.sidechain ? sideWidth : inputWidth;
            // The tap's first sample in this run: with 2 channels, start 256 and channel 1 it is
            // sample 513 of the interleaved source.
            const float* from = source + start * width + tap.channel;
            for (std::int32_t frame = 0; frame < n; ++frame) sums[frame] += static_cast<double>(from[frame * width]);
        }
        for (std::int32_t frame = 0; frame < n; ++frame) out[start + frame] = static_cast<float>(sums[frame] / share);
    }
}

}  // namespace

ChannelMap::ChannelMap(int inputChannelsIn, std::int32_t pluginInputsIn, std::int32_t pluginOutputs, bool mixToMono,
                       int sidechainChannelsIn)
    : inputChannels(inputChannelsIn), sideChannels(sidechainChannelsIn), pluginInputs(pluginInputsIn) {
    // Comes first because instances() divides by the number of inputs.
    if (pluginInputs < 1) throw processingError("the plug-in has no inputs, so no file can feed it");
    // A plug-in with 3 inputs and 2 outputs has 2 main inputs and 1 side-chain. Without outputs
    // there is nothing to compare with, so all inputs count as main.
    const std::int32_t mainInputs = pluginOutputs >= 1 ? std::min(pluginInputs, pluginOutputs) : pluginInputs;
    const std::int32_t sideInputs = pluginInputs - mainInputs;
    // A single main input is exempt: it can take the first channel, the mix, or one channel per
    // instance.
    if (inputChannels > mainInputs && mainInputs > 1) {
        throw processingError("the plug-in takes " + std::to_string(mainInputs) + " input channels; a file with " +
                              std::to_string(inputChannels) + " cannot feed it (give it a mono file or one with " +
                              std::to_string(mainInputs) + " channels, or pick them with --channels)");
    }
    if (sideChannels > 0 && sideInputs == 0) {
        throw usageError("--sidechain: the plug-in has no side-chain inputs (" + std::to_string(pluginInputs) +
                         " in, " + std::to_string(pluginOutputs) + " out); --channels routes the file to any input");
    }
    const bool mixing = mixToMono && mainInputs == 1 && inputChannels > 1;
    // A stereo file into a plug-in with one main input and one output gives 2 instances; with
    // mixToMono, or with two outputs, it stays at 1.
    const int count = mainInputs == 1 && pluginOutputs == 1 && inputChannels > 1 && !mixToMono ? inputChannels : 1;
    // Two instances with one side-chain input each pair up with a two-channel side-chain file: the
    // first takes s1, the second s2.
    const bool sidePaired = count > 1 && sideChannels == count * sideInputs;
    // Each instance adds its main inputs and then its side-chains, so input i of instance n lies
    // at n * pluginInputs + i. instances() and the audio buffers' channel order rest on this
    // layout.
    for (int instance = 0; instance < count; ++instance) {
        for (std::int32_t input = 0; input < mainInputs; ++input) {
            InputFeed feed;
            if (mixing) {
                for (int c = 0; c < inputChannels; ++c) feed.push_back({false, c});
            } else if (count > 1) {
                feed.push_back({false, instance});
            } else if (inputChannels == 1 || mainInputs == 1) {
                feed.push_back({false, 0});
            } else if (input < inputChannels) {
                feed.push_back({false, input});
            }
            // May still be empty, for a main input beyond the file's channels; an empty feed is
            // silence.
            feeds.push_back(feed);
        }
        for (std::int32_t input = 0; input < sideInputs; ++input) {
            InputFeed feed;
            // With 2 instances of 2 side-chain inputs, the second instance's first one takes
            // channel 1 * 2 + 0, the third of the file.
            if (sidePaired) feed.push_back({true, instance * sideInputs + input});
            else if (sideChannels == 1) feed.push_back({true, 0});
            else if (input < sideChannels) feed.push_back({true, input});
            feeds.push_back(feed);
        }
    }

    const std::string channels = std::to_string(inputChannels);
    const std::string one = sideInputs > 0 ? "one main input" : "one input";
    // Stays empty where nothing is lost: a mono file, equal counts, or an instance for each
    // channel.
    std::string mainClause;
    if (mixing) {
        mainClause = "the plug-in has " + one + ": it gets the mix of the file's " + channels + " channels";
    } else if (mainInputs == 1 && count == 1 && inputChannels > 1) {
        const std::string others =
            inputChannels == 2 ? "the second is" : "the other " + std::to_string(inputChannels - 1) + " are";
        mainClause = "the plug-in has " + one + ": it gets the file's first channel, " + others +
                     " dropped (--mix feeds it the mix)";
    } else if (inputChannels > 1 && inputChannels < mainInputs) {
        mainClause = "the plug-in has " + std::to_string(mainInputs) + " inputs: the file's " + channels +
                     " channels feed the first " + channels + ", the others get silence";
    }
    std::string sideClause;
    if (sideInputs > 0 && sideChannels == 0) {
        std::vector<int> sides;
        // Side-chains follow the main inputs, so with 2 main inputs of 3 the text names input 3.
        for (std::int32_t input = mainInputs; input < pluginInputs; ++input) sides.push_back(input);
        sideClause = sideInputs == 1
                         ? "input " + numbered(sides) + " is a side-chain and gets silence (--sidechain FILE feeds it)"
                         : "inputs " + numbered(sides) +
                               " are side-chains and get silence (--sidechain FILE feeds them)";
    } else if (sideChannels > 1 && sideChannels < sideInputs) {
        sideClause = "the side-chain file's " + std::to_string(sideChannels) + " channels feed the first " +
                     std::to_string(sideChannels) + " side-chain inputs, the others get silence";
    } else if (sideChannels > sideInputs && !sidePaired) {
        // The clause cannot be empty here: without pairing, every instance takes the same first
        // sideInputs channels, and the file has more than that.
        sideClause = droppedClause("the side-chain file's", unused(feeds, true, sideChannels)) +
                     " (--channels can mix it in)";
    }
    noticeText = joined({mainClause, sideClause});
}

// noticeText is declared after the other members and so initialised last, which explicitNotice()
// needs because it reads them. pluginInputs must be at least 1, since the notice divides by it.
ChannelMap::ChannelMap(int inputChannelsIn, int sidechainChannelsIn, std::int32_t pluginInputsIn,
                       std::vector<InputFeed> feedsIn)
    : inputChannels(inputChannelsIn),
      sideChannels(sidechainChannelsIn),
      pluginInputs(pluginInputsIn),
      feeds(std::move(feedsIn)),
      noticeText(explicitNotice()) {}

std::string ChannelMap::explicitNotice() const {
    std::vector<std::string> clauses{droppedClause("the input's", unused(feeds, false, inputChannels)),
                                     droppedClause("the side-chain file's", unused(feeds, true, sideChannels))};
    for (std::size_t k = 0; k < feeds.size(); ++k) {
        // A feed of one tap is plain routing and an empty one was asked for as silence, so just
        // mixes are told.
        if (feeds[k].size() < 2) continue;
        std::string mix;
        for (const ChannelTap& tap : feeds[k]) mix += (mix.empty() ? "" : "+") + tapText(tap);
        // With 2 inputs per instance, feed 3 is input 3 % 2 + 1 = 2 of instance 3 / 2 + 1 = 2.
        const auto instance = static_cast<std::int32_t>(k) / pluginInputs;
        clauses.push_back("input " + std::to_string(static_cast<std::int32_t>(k) % pluginInputs + 1) +
                          (instances() > 1 ? " of instance " + std::to_string(instance + 1) : "") +
                          " gets the mix of " + mix);
    }
    return joined(clauses);
}

// Needs a buffer channel for each of totalInputs(), with room for `count` frames, and sources
// interleaved with the channel counts given at construction.
void ChannelMap::feed(const float* input, const float* sidechain, std::int32_t count,
                      host::AudioBuffers& inputs) const {
    for (std::size_t k = 0; k < feeds.size(); ++k) {
        float* channel = inputs.channel(static_cast<std::int32_t>(k)).data();
        const InputFeed& taps = feeds[k];
        if (taps.size() != 1) {
            mixTaps(taps, input, inputChannels, sidechain, sideChannels, count, channel);
            continue;
        }
        const ChannelTap& tap = taps.front();
        const float* source = tap.sidechain ? sidechain : input;
        const int width = tap.sidechain ? sideChannels : inputChannels;
        // Null gives silence here as well. The common widths 1 and 2 get loops with a fixed
        // stride; a source of width 1 has no channel but 0.
        if (!source) std::fill_n(channel, count, 0.0f);
        else if (width == 1) copyTap<1>(source, width, 0, count, channel);
        else if (width == 2) copyTap<2>(source, width, tap.channel, count, channel);
        else copyTap<0>(source, width, tap.channel, count, channel);
    }
}

}  // namespace opfx
