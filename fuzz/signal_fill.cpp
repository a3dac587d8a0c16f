/*
 * Turns fuzz input bytes into the contents of channel buffers. fillSignal either leaves a block
 * alone or lets one byte choose among eight kinds of signal, after which the chosen kind reads its
 * own parameters. The order of those reads decides what a saved input means, so changing it
 * changes what that input replays. Samples are written through the block's pointer table, so after
 * shareFrom a fill lands in the other block's buffers.
 */
#include "fuzz/signal_fill.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>

namespace robustness {
namespace {

using floats = std::numeric_limits<float>;

constexpr float kOddSamples[] = {floats::quiet_NaN(), floats::infinity(), -floats::infinity(), floats::denorm_min(),
                                 -floats::denorm_min(), floats::min(), 1e-8f, -1e-8f, 1.0f, -1.0f,
                                 floats::max(), -floats::max(), 0.0f, -0.0f, 1e30f, 1e-30f};

// One signal for every channel of a block; channels differ where the signal
// has a seed or reads sample bits.
void fillChannels(FuzzInput& in, float* const* channels, std::int32_t count, std::size_t frames) {
    // The remainder picks the kind: a byte of 13 gives 13 % 8 = 5, the square wave, and 7 falls to
    // the default.
    const std::uint8_t kind = in.byte() % 8;
    const auto each = [&](auto&& fillOne) {
        for (std::int32_t c = 0; c < count; ++c) fillOne(channels[c], c);
    };
    switch (kind) {
        case 0: break;  // silence
        case 1: {
            const float level = in.value();
            each([&](float* samples, std::int32_t) { std::fill(samples, samples + frames, level); });
            break;
        }
        case 2: {
            const float amplitude = in.value();
            const std::size_t at = in.u16();
            each([&](float* samples, std::int32_t) {
                // The position wraps into the block, so 1000 in 512 frames lands on 488; an empty
                // block must skip the division.
                if (frames > 0) samples[at % frames] = amplitude;
            });
            break;
        }
        case 3: {
            const float amplitude = in.value();
            const std::uint32_t seed = in.u32();
            each([&](float* samples, std::int32_t c) {
                std::uint32_t state = seed + static_cast<std::uint32_t>(c) * 7919u;
                for (std::size_t i = 0; i < frames; ++i) {
                    state = state * 1664525u + 1013904223u;
                    // The top 24 bits fit a float exactly and map to -1 up to just below 1:
                    // 12582912 / 8388608 - 1 = 0.5.
                    samples[i] = amplitude * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
                }
            });
            break;
        }
        case 4:
            each([&](float* samples, std::int32_t) {
                // The channels draw on one input in turn; once it ends, the remaining samples keep
                // what they held.
                for (std::size_t i = 0; i < frames && !in.atEnd(); ++i) samples[i] = std::bit_cast<float>(in.u32());
            });
            break;
        case 5: {
            const std::size_t half = 1 + in.byte();
            each([&](float* samples, std::int32_t) {
                for (std::size_t i = 0; i < frames; ++i) samples[i] = (i / half) % 2 ? -1.0f : 1.0f;
            });
            break;
        }
        case 6: {
            const double step = 2.0 * 3.14159265358979323846 * (1 + in.byte()) / 1024.0;
            each([&](float* samples, std::int32_t) {
                for (std::size_t i = 0; i < frames; ++i)
                    samples[i] = static_cast<float>(std::sin(step * static_cast<double>(i)));
            });
            break;
        }
        default: {
            const std::size_t start = in.byte();
            constexpr std::size_t oddCount = std::size(kOddSamples);
            each([&](float* samples, std::int32_t c) {
                // Start 14 on channel 1 at frame 3 gives 18 % 16 = 2, negative infinity.
                for (std::size_t i = 0; i < frames; ++i)
                    samples[i] = kOddSamples[(start + static_cast<std::size_t>(c) + i) % oddCount];
            });
            break;
        }
    }
}

}  // namespace

ChannelBlock::ChannelBlock(std::int32_t channels, std::size_t frames)
    : count(channels), length(frames), table(new float*[static_cast<std::size_t>(channels)]) {
    for (std::int32_t c = 0; c < channels; ++c) {
        // The table keeps raw addresses, which stay valid when the vector grows because just the
        // owning pointers move.
        owned.emplace_back(new float[frames]());
        table[static_cast<std::size_t>(c)] = owned.back().get();
    }
}

void ChannelBlock::shareFrom(const ChannelBlock& other) {
    const std::int32_t shared = std::min(count, other.count);
    // The block's own buffers stay allocated; the other block must outlive this use and have at
    // least as many frames.
    for (std::int32_t c = 0; c < shared; ++c) table[static_cast<std::size_t>(c)] = other.table[static_cast<std::size_t>(c)];
}

void fillSignal(FuzzInput& in, ChannelBlock& block, SignalKind kind) {
    if (kind == SignalKind::silence) return;
    fillChannels(in, block.pointers(), block.channels(), block.frames());
}

}  // namespace robustness
