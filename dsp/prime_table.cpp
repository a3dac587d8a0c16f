/*
 * Sieves the odd primes into a table at compile time and rounds a length up to one of them by
 * binary search, which relies on the ascending order.
 */
#include "dsp/prime_table.h"

#include <algorithm>

namespace {

constexpr int kSieveLimit = 65537;

constexpr std::array<std::int32_t, kPrimeTableSize> buildPrimeTable() {
    std::array<bool, kSieveLimit + 1> composite{};
    for (int p = 2; p * p <= kSieveLimit; ++p) {
        if (!composite[p]) {
            // Multiples below p * p have a smaller prime factor and are already marked.
            for (int multiple = p * p; multiple <= kSieveLimit; multiple += p) {
                composite[multiple] = true;
            }
        }
    }
    std::array<std::int32_t, kPrimeTableSize> table{};
    int count = 0;
    for (int n = 3; n <= kSieveLimit; n += 2) {
        if (!composite[n]) {
            // One prime too many would index past the array and fail to compile; one too few would
            // leave back() at 0 and trip the assertion below.
            table[count++] = n;
        }
    }
    return table;
}

}  // namespace

constexpr std::array<std::int32_t, kPrimeTableSize> kPrimeTable = buildPrimeTable();

static_assert(kPrimeTable.front() == 3);
static_assert(kPrimeTable[kPrimeTableSize - 2] == 65521 && kPrimeTable.back() == 65537,
              "the odd primes below 65536 and 65537 fill the table exactly");

int primeAtOrAbove(int samples) {
    const auto* found = std::lower_bound(kPrimeTable.begin(), kPrimeTable.end(), samples);
    return found == kPrimeTable.end() ? samples : *found;
}
