// The denormal guard's threshold: signal states and loop inputs at or below 1e-8 are taken
// as exact silence, so that decaying tails become zeros instead of denormal numbers.
#pragma once

#include <cmath>

// The 32-bit float value of 1e-8, just below it. No float lies between the two, so for a
// float x the tests |x| <= 1e-8f and |x| < 1e-8 (in double) are the same.
inline constexpr float kSilenceLevel = 1e-8f;

// At or below the silence level.
inline bool isSilent(float x) { return std::fabs(x) <= kSilenceLevel; }

// Strictly below the silence level: the chain's phaser lets a sample of exactly 1e-8f pass.
inline bool isBelowSilence(float x) { return std::fabs(x) < kSilenceLevel; }
