/*
 * Checks the prime table against primes found by trial division, and the lookup that rounds a
 * sample count up to a table entry.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "dsp/prime_table.h"

namespace {

bool isPrime(int n) {
    if (n < 2) {
        return false;
    }
    // Divisors up to the square root suffice; for 65537 that is 256, so d * d cannot overflow.
    for (int d = 2; d * d <= n; ++d) {
        if (n % d == 0) {
            return false;
        }
    }
    return true;
}

TEST(PrimeTable, HoldsEveryOddPrimeUpTo65521Then65537) {
    EXPECT_TRUE(std::is_sorted(kPrimeTable.begin(), kPrimeTable.end()));
    int expected = 0;
    for (int n = 3; n <= 65537; n += 2) {
        if (isPrime(n)) {
            // Stops before a table that is too short is read past its end.
            ASSERT_LT(expected, kPrimeTableSize);
            EXPECT_EQ(kPrimeTable[expected], n);
            ++expected;
        }
    }
    EXPECT_EQ(expected, kPrimeTableSize);
}

TEST(PrimeTable, RoundsUpToTheFirstEntryNotBelow) {
    // Requests below 3 give 3, as the table leaves out 2; those above 65537 come back unchanged.
    const struct {
        int samples;
        int prime;
    } cases[] = {{-7, 3},         {0, 3},         {1, 3},         {2, 3},          {3, 3},
                 {4, 5},          {100, 101},     {3527, 3527},   {65520, 65521},  {65521, 65521},
                 {65522, 65537},  {65537, 65537}, {65538, 65538}, {262144, 262144}, {0x7fffffff, 0x7fffffff}};
    for (const auto& c : cases) {
        EXPECT_EQ(primeAtOrAbove(c.samples), c.prime) << c.samples;
    }
}

}  // namespace
