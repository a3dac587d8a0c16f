// The prime table that delay lines round their lengths up to: every odd prime from 3 to
// 65521, then 65537, ascending. One constant table per library.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kPrimeTableSize = 6542;

extern const std::array<std::int32_t, kPrimeTableSize> kPrimeTable;

// The first table entry not below samples (3 for anything up to 3). The table ends at
// 65537; a longer delay is returned unchanged rather than read past the table.
int primeAtOrAbove(int samples);
