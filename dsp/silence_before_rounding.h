// The silence test of dsp/silence.h for a double about to be rounded to a float, taken on
// the double itself: |float(v)| <= kSilenceLevel exactly when |v| <= kSilentBeforeRounding,
// the largest double that rounds (to nearest, halves to even) to the silence level or
// below. A loop can then test a value while the processor is still rounding it, instead of
// after; NaN is not silent either way.
#pragma once

#include <bit>
#include <cstdint>

#include "dsp/silence.h"

namespace silence_detail {

// The float just above the silence level, and the double halfway between the two: the
// halfway value rounds to the level when the level's last significand bit is 0.
inline constexpr float kNextAbove = std::bit_cast<float>(std::bit_cast<std::uint32_t>(kSilenceLevel) + 1u);
inline constexpr double kHalfway = (static_cast<double>(kSilenceLevel) + static_cast<double>(kNextAbove)) / 2.0;
inline constexpr bool kHalfwayRoundsDown = (std::bit_cast<std::uint32_t>(kSilenceLevel) & 1u) == 0u;

}  // namespace silence_detail

inline constexpr double kSilentBeforeRounding =
    silence_detail::kHalfwayRoundsDown
        ? silence_detail::kHalfway
        : std::bit_cast<double>(std::bit_cast<std::uint64_t>(silence_detail::kHalfway) - 1u);
