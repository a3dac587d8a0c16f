/*
 * Pins the expected result of each golden case as a row of a case name and two 64-bit hashes, and
 * serves the rows in two ways: whole, as a read-only view, or one at a time by name. Both ways
 * read the same constant table, which is private to this translation unit, so nothing outside can
 * alter a row and neither function depends on the other having run. The name is the only key.
 * Hashes cannot serve as one, since paraeq_default_44100 and toneeq_default_44100 hold the same
 * pair. In many rows the two hashes are equal, but the simplechorus default, ambience and
 * noisegate rows differ, so neither may be dropped or derived from the other.
 */
#include "tests/golden/golden_hashes.h"

#include <algorithm>

namespace golden {

namespace {

// The output of every plug-in at each golden setting and rate, pinned bit for bit.
// A hash may change only in a commit that says why that plug-in's output changes.
//
// To regenerate, build and run the whole binary (no test filter, so that every row
// is printed):
//     OPFX_GOLDEN_PRINT=1 build/bin/golden_tests
// It checks that each processing call still gives the same output in every block
// size, then prints this table in source form instead of comparing with it.
constexpr ExpectedHash kTable[] = {
    {"simplechorus_default_44100", 0x288a9bcadeadfb1dULL, 0xc60ce9d6c60ac41dULL},
    {"simplechorus_default_96000", 0xe5f03c8782c665e1ULL, 0x763e26707521c6e1ULL},
    {"simplechorus_heavy_44100", 0x6cc4473d3a4d7de7ULL, 0x6cc4473d3a4d7de7ULL},
    {"simplechorus_heavy_96000", 0xcc980287d8f7f49fULL, 0xcc980287d8f7f49fULL},
    {"simplechorus_heavy_levels_44100", 0xc16217b6c9c1edebULL, 0xc16217b6c9c1edebULL},
    {"simplechorus_heavy_levels_96000", 0xd93f61b968af37bdULL, 0xd93f61b968af37bdULL},
    {"widechorus_default_44100", 0xadb6b52bbd06102aULL, 0xadb6b52bbd06102aULL},
    {"widechorus_default_96000", 0xbe57f5058dfc5ce7ULL, 0xbe57f5058dfc5ce7ULL},
    {"widechorus_heavy_44100", 0x95c03b7839a9be3fULL, 0x95c03b7839a9be3fULL},
    {"widechorus_heavy_96000", 0xc76f56b7b9b0a3deULL, 0xc76f56b7b9b0a3deULL},
    {"widechorus_heavy_levels_44100", 0x79cb821651ff0076ULL, 0x79cb821651ff0076ULL},
    {"widechorus_heavy_levels_96000", 0x9581d7de503d62aeULL, 0x9581d7de503d62aeULL},
    {"splitchorus_default_44100", 0x5dd46db2008af5c6ULL, 0x5dd46db2008af5c6ULL},
    {"splitchorus_default_96000", 0x62d9ca66004bde49ULL, 0x62d9ca66004bde49ULL},
    {"splitchorus_heavy_44100", 0x16269e58962efae6ULL, 0x16269e58962efae6ULL},
    {"splitchorus_heavy_96000", 0x7b58bd3b84538301ULL, 0x7b58bd3b84538301ULL},
    {"splitchorus_heavy_levels_44100", 0x399d9178d0b68863ULL, 0x399d9178d0b68863ULL},
    {"splitchorus_heavy_levels_96000", 0x7f28c232609c35bcULL, 0x7f28c232609c35bcULL},
    {"sweepflanger_default_44100", 0xdd7a6a5c5601790cULL, 0xdd7a6a5c5601790cULL},
    {"sweepflanger_default_96000", 0x7f3ee2178a50e203ULL, 0x7f3ee2178a50e203ULL},
    {"sweepflanger_heavy_44100", 0xac48c600490038f3ULL, 0xac48c600490038f3ULL},
    {"sweepflanger_heavy_96000", 0xb2ba0699d31d3d0eULL, 0xb2ba0699d31d3d0eULL},
    {"sweepflanger_heavy_levels_44100", 0xb14c12f64d98c37aULL, 0xb14c12f64d98c37aULL},
    {"sweepflanger_heavy_levels_96000", 0x21936dbb051f3768ULL, 0x21936dbb051f3768ULL},
    {"flutterecho_default_44100", 0x76fe5be005cb4f41ULL, 0x76fe5be005cb4f41ULL},
    {"flutterecho_default_96000", 0x846b1b6444d416a3ULL, 0x846b1b6444d416a3ULL},
    {"flutterecho_heavy_44100", 0x1d145f2250359ca2ULL, 0x1d145f2250359ca2ULL},
    {"flutterecho_heavy_96000", 0xc4ae115d3cdce14eULL, 0xc4ae115d3cdce14eULL},
    {"flutterecho_heavy_levels_44100", 0x4ebebb244208c0f0ULL, 0x4ebebb244208c0f0ULL},
    {"flutterecho_heavy_levels_96000", 0xefb156476a82f80dULL, 0xefb156476a82f80dULL},
    {"fxchain_default_44100", 0x7290f8882eec20c0ULL, 0x7290f8882eec20c0ULL},
    {"fxchain_default_96000", 0xa3c47ff7c3250497ULL, 0xa3c47ff7c3250497ULL},
    {"fxchain_heavy_44100", 0x547e2e2b6ceea9f6ULL, 0x547e2e2b6ceea9f6ULL},
    {"fxchain_heavy_96000", 0x708e912e5d512ca3ULL, 0x708e912e5d512ca3ULL},
    {"ambience_default_44100", 0x5863d1709c25a9aaULL, 0xc40909e7e688db2aULL},
    {"ambience_default_96000", 0x612f6c94b36841ddULL, 0xa037d70861c530ddULL},
    {"ambience_heavy_44100", 0x2b5e52ef3d2ec69cULL, 0x9a306b89df11fb1cULL},
    {"ambience_heavy_96000", 0x772545ad02e1f4d0ULL, 0xcbecd057d5fb2550ULL},
    {"stagephaser_default_44100", 0x1ae7a91dff439935ULL, 0x1ae7a91dff439935ULL},
    {"stagephaser_default_96000", 0xf28d17104e9398f5ULL, 0xf28d17104e9398f5ULL},
    {"stagephaser_four_stage_44100", 0x9fb60d8c53204865ULL, 0x9fb60d8c53204865ULL},
    {"stagephaser_four_stage_96000", 0x9d9fb98b86fc8319ULL, 0x9d9fb98b86fc8319ULL},
    {"stagephaser_eight_stage_biphase_44100", 0x4409dc5917e9db26ULL, 0x4409dc5917e9db26ULL},
    {"stagephaser_eight_stage_biphase_96000", 0x10e681ec64501118ULL, 0x10e681ec64501118ULL},
    {"stagephaser_six_stage_turnover_44100", 0x7f198709b6098f25ULL, 0x7f198709b6098f25ULL},
    {"stagephaser_six_stage_turnover_96000", 0x30010b5a1f4ab569ULL, 0x30010b5a1f4ab569ULL},
    {"paraeq_default_44100", 0xbd7d746bc8b20402ULL, 0xbd7d746bc8b20402ULL},
    {"paraeq_default_96000", 0xecb81ebaee8dc3a1ULL, 0xecb81ebaee8dc3a1ULL},
    {"paraeq_heavy_44100", 0xaaf6414a9b34198dULL, 0xaaf6414a9b34198dULL},
    {"paraeq_heavy_96000", 0xe3f011c118c76c42ULL, 0xe3f011c118c76c42ULL},
    {"paraeq_heavy_levels_44100", 0xfa849726c2069026ULL, 0xfa849726c2069026ULL},
    {"paraeq_heavy_levels_96000", 0x5371f900c4dca20eULL, 0x5371f900c4dca20eULL},
    {"graphiceq_default_44100", 0x2269bc1e96391f58ULL, 0x2269bc1e96391f58ULL},
    {"graphiceq_default_96000", 0xb9e4314bfc1ce371ULL, 0xb9e4314bfc1ce371ULL},
    {"graphiceq_heavy_44100", 0xc4405da252e1c672ULL, 0xc4405da252e1c672ULL},
    {"graphiceq_heavy_96000", 0x5ab3ef03ec9c78fbULL, 0x5ab3ef03ec9c78fbULL},
    {"graphiceq_heavy_levels_44100", 0x7f704f486a24067aULL, 0x7f704f486a24067aULL},
    {"graphiceq_heavy_levels_96000", 0xe566ca095164d5a2ULL, 0xe566ca095164d5a2ULL},
    {"toneeq_default_44100", 0xbd7d746bc8b20402ULL, 0xbd7d746bc8b20402ULL},
    {"toneeq_default_96000", 0xecb81ebaee8dc3a1ULL, 0xecb81ebaee8dc3a1ULL},
    {"toneeq_heavy_44100", 0x84fdb1d212502dd9ULL, 0x84fdb1d212502dd9ULL},
    {"toneeq_heavy_96000", 0xe9519da9d7c5084cULL, 0xe9519da9d7c5084cULL},
    {"toneeq_heavy_levels_44100", 0xdb00bc6546593d0cULL, 0xdb00bc6546593d0cULL},
    {"toneeq_heavy_levels_96000", 0xa921c614a5aef795ULL, 0xa921c614a5aef795ULL},
    {"leveler_default_44100", 0xf83c923c124f5e26ULL, 0xf83c923c124f5e26ULL},
    {"leveler_default_96000", 0x2923ff4670b3b2a3ULL, 0x2923ff4670b3b2a3ULL},
    {"leveler_heavy_44100", 0xa2a1e35105d4cfe6ULL, 0xa2a1e35105d4cfe6ULL},
    {"leveler_heavy_96000", 0x15456df6498f1817ULL, 0x15456df6498f1817ULL},
    {"leveler_heavy_levels_44100", 0x19ffe49b89b0b741ULL, 0x19ffe49b89b0b741ULL},
    {"leveler_heavy_levels_96000", 0x0b414d3976aeebdaULL, 0x0b414d3976aeebdaULL},
    {"noisegate_default_44100", 0x81a2ae31257ca695ULL, 0x0e9769a018980215ULL},
    {"noisegate_default_96000", 0x3839742883a85043ULL, 0x7a9dcd7fccd70643ULL},
    {"noisegate_heavy_44100", 0xbb6cd3e7db61a8e1ULL, 0xc11b5f6dadb107e1ULL},
    {"noisegate_heavy_96000", 0xff1ef5f055d3b408ULL, 0xc962659e87b13088ULL},
    {"noisegate_heavy_levels_44100", 0xbf7c56bf3a97728eULL, 0xd44b60964354378eULL},
    {"noisegate_heavy_levels_96000", 0xcfd402f7f0da9762ULL, 0xe8737ae9c6b45b62ULL},
    {"peaklimiter_default_44100", 0xead1ad5747754142ULL, 0xead1ad5747754142ULL},
    {"peaklimiter_default_96000", 0xfbd5a7c4b33faf5aULL, 0xfbd5a7c4b33faf5aULL},
    {"peaklimiter_heavy_44100", 0xacbec294cc6468aaULL, 0xacbec294cc6468aaULL},
    {"peaklimiter_heavy_96000", 0xd00604d4e4181fb3ULL, 0xd00604d4e4181fb3ULL},
    {"peaklimiter_heavy_levels_44100", 0xa6bab33170f291b9ULL, 0xa6bab33170f291b9ULL},
    {"peaklimiter_heavy_levels_96000", 0x24d38f5c3ce41441ULL, 0x24d38f5c3ce41441ULL},
};

}  // namespace

// The view points straight at the table and copies nothing. It stays valid for the whole run
// because the table has static storage, and it can be used even while other files' statics are
// being initialised, because the table is a compile-time constant. Its length comes from the array
// itself, so adding or removing a row needs no change here. Rows come in source order.
std::span<const ExpectedHash> expectedHashes() { return kTable; }

// Looks a case up by its full name, joined from plug-in, setting and rate. For example,
// "fxchain_heavy_44100" gives the row whose two hashes are both 0x547e2e2b6ceea9f6, while
// "fxchain_heavy" gives nothing, because a prefix is not a match. "fxchain_heavy_levels_44100"
// gives nothing either, as the table has no such row. An empty result therefore means that no hash
// is pinned under that name, which a caller can tell apart from a pinned hash that differs.
std::optional<ExpectedHash> expectedHash(std::string_view caseName) {
    // The left side is a string_view, so the comparison is by length and characters, case
    // included, and not by address. The scan runs from the top and stops at the first match.
    // Nothing rejects a repeated name: a second row with the same name would compile but never be
    // found here, though it would still appear in the full view, so names must be kept unique when
    // rows are added. The table need not be sorted.
    const auto* found = std::find_if(std::begin(kTable), std::end(kTable),
                                     [&](const ExpectedHash& row) { return caseName == row.caseName; });
    // For an unknown name the search ends one past the last row, where there is nothing to read,
    // so this test has to come before the dereference below.
    if (found == std::end(kTable)) return std::nullopt;
    // Hands back a copy of the row, so a caller may change its result without touching the table.
    return *found;
}

}  // namespace golden
