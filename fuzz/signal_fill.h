// Channel buffers for one processing call, and the signals the fuzz host puts
// in them: silence, constants, impulses, noise, full-scale square and sine
// waves, NaN/infinity/denormal runs, or raw sample bits from the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_input.h"

namespace robustness {

// One heap block of exactly the frame count per channel, so the address
// sanitizer reports any access past the block the host gave.
class ChannelBlock {
public:
    ChannelBlock(std::int32_t channels, std::size_t frames);

    // Channels this block shares with the other one use the other's buffers,
    // as a host processing in place passes the same buffers in and out.
    void shareFrom(const ChannelBlock& other);

    float** pointers() { return table.get(); }
    std::int32_t channels() const { return count; }
    std::size_t frames() const { return length; }

private:
    std::int32_t count;
    std::size_t length;
    std::vector<std::unique_ptr<float[]>> owned;
    std::unique_ptr<float*[]> table;
};

enum class SignalKind { silence, fromInput };

// Silence leaves the zeroed buffers alone; fromInput lets the input choose the
// signal.
void fillSignal(FuzzInput& in, ChannelBlock& block, SignalKind kind);

}  // namespace robustness
