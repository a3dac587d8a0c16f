// Turns fuzz input bytes into host-call arguments. Reads front to back; past the
// end every read answers zero. Each argument starts with a selector byte that
// picks either a value near the edges a host meets in practice (small indices
// around the valid range, the usual sample rates, 0..1 parameter values) or an
// arbitrary bit pattern, so both the ordinary paths and the hostile ones are hit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace robustness {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool atEnd() const { return position >= size; }
    std::uint8_t byte() { return position < size ? data[position++] : 0; }
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();

    // Any float: parameter grid 0..1, special values (NaN, ±inf, denormals,
    // huge, negative) or a raw bit pattern.
    float value();
    // A sample rate: a usual one, an absurd one, or any float.
    float sampleRate();
    // An index around 0..count − 1 (two beyond each end), or any 32-bit number.
    std::int32_t index(std::int32_t count);
    // A dispatcher value around 0..count − 1, an extreme, or any 64-bit number.
    std::intptr_t dispatcherValue(std::int32_t count);
    // A frame count from −2 to maxFrames.
    std::int32_t frames(std::int32_t maxFrames);
    // A host text of any length up to 4 KiB and any non-zero bytes.
    std::string text();

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

}  // namespace robustness
