/*
 * Assembles wider integers from single bytes and derives each argument from them. The first byte
 * an argument method reads chooses its branch, and the branch decides what else is read, so the
 * number of bytes one argument uses depends on the data. All reads advance the same position;
 * changing the order of calls, or what one of them reads, gives a stored input a different
 * meaning.
 */
#include "fuzz/fuzz_input.h"

#include <bit>
#include <cstring>
#include <iterator>
#include <limits>

namespace robustness {
namespace {

using floats = std::numeric_limits<float>;

// Selectors 0x41 to 0x7F are 63 consecutive numbers, so the modulo in pick reaches each of the 40
// entries; with more than 63 entries some would never be picked.
constexpr float kSpecialValues[] = {
    floats::quiet_NaN(), -floats::quiet_NaN(), floats::infinity(), -floats::infinity(),
    0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 2.0f, 0.3f, 0.03f, 0.29f, 0.2999999f, 1.0000001f, 0.99999994f,
    floats::denorm_min(), -floats::denorm_min(), floats::min(), -floats::min(), 1e-8f, -1e-8f, 1.1e-8f,
    floats::max(), -floats::max(), 1e10f, -1e10f, 2147483648.0f, 4294967296.0f, 1e20f, 1e30f, -1e30f,
    100.0f, 1000.0f, 65536.0f, -0.5f, 3.0f, 10.0f, 0.0001f, -2.0f};

constexpr float kSampleRates[] = {
    44100.0f, 48000.0f, 8000.0f, 11025.0f, 22050.0f, 32000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f,
    384000.0f, 768000.0f, 1.0f, 0.5f, 2.0f, 10.0f, 100.0f, 1000.0f, 1e-30f, floats::denorm_min(), 1e6f,
    1e7f, 1e9f, 1e12f, floats::max(), 0.0f, -44100.0f, floats::quiet_NaN(), floats::infinity(),
    -floats::infinity(), 3000.0f, 44100.5f};

// The values wider than 32 bits bring out truncation: 2^32 + 1 cut to 32 bits becomes 1, which can
// pass for an ordinary index.
constexpr std::int64_t kExtremeValues[] = {
    std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
    std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
    std::int64_t{1} << 32, (std::int64_t{1} << 32) + 1, -1, 4096, 1024, 65536, 1 << 20, -(std::int64_t{1} << 31) - 1};

template <typename T, std::size_t N>
T pick(const T (&table)[N], std::uint32_t selector) {
    return table[selector % N];
}

}  // namespace

std::uint16_t FuzzInput::u16() {
    // Read in a statement of its own because C++ leaves the evaluation order of the operands of |
    // open; the bytes 0x34, 0x12 must give 0x1234.
    const auto low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
}

std::uint32_t FuzzInput::u32() {
    const std::uint32_t low = u16();
    return low | (static_cast<std::uint32_t>(u16()) << 16);
}

std::uint64_t FuzzInput::u64() {
    const std::uint64_t low = u32();
    return low | (static_cast<std::uint64_t>(u32()) << 32);
}

float FuzzInput::value() {
    const std::uint8_t selector = byte();
    if (selector < 0x41) return static_cast<float>(selector) / 64.0f;  // 0, 1/64, ... 1
    if (selector < 0x80) return pick(kSpecialValues, selector);
    if (selector < 0xC0) return static_cast<float>(u16()) / 65535.0f;
    return std::bit_cast<float>(u32());
}

float FuzzInput::sampleRate() {
    const std::uint8_t selector = byte();
    if (selector < 0xC0) return pick(kSampleRates, selector);
    if (selector < 0xE0) return static_cast<float>(u32() % 1000000u) + 1.0f;
    return value();
}

std::int32_t FuzzInput::index(std::int32_t count) {
    const std::uint8_t selector = byte();
    if (selector < 0xF0) {
        // A count of 8 gives a span of 12 and results from -2 to 9. A count outside 1 to 2^20 - 1
        // is treated as 0, which gives -2 to 1 and keeps the addition from overflowing. The
        // selector is at most 239 here, so no result exceeds 237 however large the count.
        const std::int32_t span = (count > 0 && count < 1 << 20 ? count : 0) + 4;
        return static_cast<std::int32_t>(selector % span) - 2;
    }
    return static_cast<std::int32_t>(u32());
}

std::intptr_t FuzzInput::dispatcherValue(std::int32_t count) {
    const std::uint8_t selector = byte();
    if (selector < 0xE0) {
        const std::int32_t span = (count > 0 && count < 1 << 20 ? count : 0) + 4;
        return static_cast<std::intptr_t>(selector % span) - 2;
    }
    if (selector < 0xF8) return static_cast<std::intptr_t>(pick(kExtremeValues, selector));
    return static_cast<std::intptr_t>(u64());
}

std::int32_t FuzzInput::frames(std::int32_t maxFrames) {
    const std::uint8_t selector = byte();
    if (selector < 0x80) return static_cast<std::int32_t>(selector) - 2;
    // maxFrames is the divisor and must not be zero. With 512, a u16 of 1000 leaves 488 and gives
    // 489 frames.
    if (selector < 0xF8) return static_cast<std::int32_t>(u16() % static_cast<std::uint32_t>(maxFrames)) + 1;
    return selector < 0xFC ? maxFrames : 0;
}

std::string FuzzInput::text() {
    const std::uint8_t selector = byte();
    const std::size_t length = selector < 0xE0 ? selector : u16() % 4097u;
    const std::uint8_t fillMode = byte() % 3;
    std::string content(length, 'x');
    // Setting the low bit keeps the repeated character non-zero. The byte is consumed in every
    // fill mode, even for an empty text.
    const char repeated = static_cast<char>(byte() | 1);
    for (std::size_t i = 0; i < length; ++i) {
        char c = repeated;
        if (fillMode == 0) c = static_cast<char>(byte());
        else if (fillMode == 2) c = static_cast<char>('A' + i % 26);
        content[i] = c ? c : '\xFF';  // a host string holds no zero before its end
    }
    return content;
}

}  // namespace robustness
