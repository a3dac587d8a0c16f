/*
 * Folds the samples of an output into one 64-bit number and writes such numbers as text of fixed
 * width.
 */
#include "tests/golden/output_hash.h"

#include <bit>
#include <cstdio>

namespace golden {

std::uint64_t outputHash(const host::AudioBuffers& output) {
    constexpr std::uint64_t kOffsetBasis = 0xCBF29CE484222325ULL;
    constexpr std::uint64_t kPrime = 0x100000001B3ULL;
    std::uint64_t hash = kOffsetBasis;
    for (std::int32_t c = 0; c < output.channels(); ++c)
        for (const float sample : output.channel(c)) {
            // Bits, not values, so −0.0f (0x80000000) and 0.0f hash differently.
            const auto bits = std::bit_cast<std::uint32_t>(sample);
            for (int shift = 0; shift < 32; shift += 8) {
                hash ^= (bits >> shift) & 0xFFu;
                hash *= kPrime;
            }
        }
    return hash;
}

std::string hashText(std::uint64_t hash) {
    // 2 + 16 characters and the terminating null.
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace golden
