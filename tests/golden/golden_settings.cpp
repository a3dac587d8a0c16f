#include "tests/golden/golden_settings.h"

namespace golden {

std::span<const GoldenSetting> goldenSettings() {
    // The heavy values are those of the benchmarks, copied here so that a change
    // to what the benchmarks measure cannot move the pinned outputs. At those and
    // at the factory values most output levels, master gains and dry/wet shares
    // come out as gains of 0, 1/2 or 1, where rounding a mix to float once more
    // changes nothing; heavy_levels keeps the heavy values but sets every level,
    // pan, dry/wet share and master the plug-in has to a gain that is not a power
    // of two, so that each rounding of the final mix shows.
    static const std::vector<GoldenSetting> table = {
        {"simplechorus", "default", {}},
        {"simplechorus", "heavy",
         {{0, 0.5f}, {1, 0.9f}, {2, 0.5f}, {3, 0.9f}, {4, 0.5f}, {5, 0.2f}, {7, 0.5f}, {9, 0.5f}}},
        {"simplechorus", "heavy_levels",
         {{0, 0.5f}, {1, 0.9f}, {2, 0.5f}, {3, 0.9f}, {4, 0.5f}, {5, 0.2f}, {7, 0.5f}, {9, 0.3f}, {10, 0.4f}}},
        {"widechorus", "default", {}},
        {"widechorus", "heavy", {{6, 0.9f}, {7, 0.5f}, {8, 0.2f}, {10, 0.5f}, {15, 0.5f}}},
        {"widechorus", "heavy_levels",
         {{6, 0.9f}, {7, 0.5f}, {8, 0.2f}, {10, 0.5f}, {11, 0.35f}, {12, 0.2f}, {15, 0.3f}, {16, 0.4f}}},
        {"splitchorus", "default", {}},
        {"splitchorus", "heavy", {{6, 0.5f}, {7, 0.5f}, {8, 0.2f}, {9, 0.9f}, {11, 0.5f}, {16, 0.5f}}},
        {"splitchorus", "heavy_levels",
         {{6, 0.5f}, {7, 0.5f}, {8, 0.2f}, {9, 0.9f}, {11, 0.5f}, {12, 0.35f}, {13, 0.2f}, {16, 0.3f}, {17, 0.4f}}},
        {"sweepflanger", "default", {}},
        {"sweepflanger", "heavy", {{6, 0.9f}, {7, 0.5f}, {8, 0.2f}, {10, 0.3f}, {15, 0.5f}}},
        {"sweepflanger", "heavy_levels",
         {{6, 0.9f}, {7, 0.5f}, {8, 0.2f}, {10, 0.3f}, {11, 0.35f}, {12, 0.2f}, {15, 0.3f}, {16, 0.4f}}},
        {"flutterecho", "default", {}},
        {"flutterecho", "heavy", {{0, 0.6f}, {1, 0.7f}, {2, 0.8f}, {3, 0.5f}, {5, 0.5f}, {6, 0.1f}, {7, 0.5f}}},
        {"flutterecho", "heavy_levels",
         {{0, 0.6f}, {1, 0.7f}, {2, 0.8f}, {3, 0.5f}, {5, 0.5f}, {6, 0.1f}, {7, 0.3f}, {8, 0.2f}, {10, 0.35f},
          {12, 0.4f}}},
        {"fxchain", "default", {}},
        {"fxchain", "heavy",
         {{0, 1.0f}, {1, 0.5f}, {2, 0.8f}, {3, 0.5f}, {4, 0.3f}, {5, 0.6f}, {6, 0.5f}, {7, 0.8f}, {8, 1.0f},
          {9, 0.5f}, {10, 0.5f}, {11, 0.3f}, {12, 0.7f}}},
        {"ambience", "default", {}},
        {"ambience", "heavy",
         {{0, 1.0f}, {1, 0.5f}, {2, 0.5f}, {3, 0.5f}, {4, 0.5f}, {5, 0.8f}, {6, 0.5f}, {7, 0.7f}, {8, 0.7f},
          {9, 0.5f}, {10, 0.5f}}},
        {"stagephaser", "default", {}},
        {"stagephaser", "four_stage", {{3, 0.8f}, {4, 0.7f}, {5, 0.3f}, {6, 0.5f}, {7, 0.25f}}},
        {"stagephaser", "eight_stage_biphase", {{3, 0.8f}, {4, 0.7f}, {5, 0.3f}, {6, 1.0f}, {7, 1.0f}}},
        // Six sections and a sweep that passes the all-pass turnover (coefficient 0, at a
        // prewarp value of 1) during the near-silence: a chain restarted from rest there
        // leaves section 8 at exactly zero while section 4 is not, which only the reading
        // of section 8 by the silence rule tells apart.
        {"stagephaser", "six_stage_turnover",
         {{0, 0.3f}, {2, 0.5f}, {3, 0.8f}, {4, 1.0f}, {5, 0.3f}, {6, 0.5f}, {7, 0.5f}}},
        {"paraeq", "default", {}},
        {"paraeq", "heavy", {{1, 0.8f}, {4, 0.2f}, {6, 0.8f}, {8, 0.5f}, {9, 0.2f}, {11, 0.5f}, {12, 0.5f}}},
        {"paraeq", "heavy_levels", {{1, 0.8f}, {4, 0.2f}, {6, 0.8f}, {8, 0.5f}, {9, 0.2f}, {11, 0.5f}, {12, 0.6f}}},
        {"graphiceq", "default", {}},
        {"graphiceq", "heavy",
         {{0, 0.8f}, {1, 0.2f}, {2, 0.8f}, {3, 0.2f}, {4, 0.8f}, {5, 0.2f}, {6, 0.8f}, {7, 0.5f}}},
        {"graphiceq", "heavy_levels",
         {{0, 0.8f}, {1, 0.2f}, {2, 0.8f}, {3, 0.2f}, {4, 0.8f}, {5, 0.2f}, {6, 0.8f}, {7, 0.6f}}},
        {"toneeq", "default", {}},
        {"toneeq", "heavy", {{1, 0.8f}, {3, 0.8f}, {4, 0.2f}, {5, 0.5f}}},
        {"toneeq", "heavy_levels", {{1, 0.8f}, {3, 0.8f}, {4, 0.2f}, {5, 0.6f}}},
        {"leveler", "default", {}},
        {"leveler", "heavy", {{0, 0.5f}, {1, 0.5f}, {2, 0.3f}, {3, 0.8f}}},
        {"leveler", "heavy_levels", {{0, 0.5f}, {1, 0.5f}, {2, 0.3f}, {3, 0.8f}, {4, 0.1f}}},
        {"noisegate", "default", {}},
        {"noisegate", "heavy", {{0, 0.5f}, {1, 0.5f}, {2, 0.2f}, {3, 0.5f}}},
        {"noisegate", "heavy_levels", {{0, 0.5f}, {1, 0.5f}, {2, 0.2f}, {3, 0.5f}, {4, 0.1f}}},
        {"peaklimiter", "default", {}},
        {"peaklimiter", "heavy", {{0, 0.2f}, {1, 0.5f}, {2, 0.3f}, {3, 1.0f}}},
        {"peaklimiter", "heavy_levels", {{0, 0.2f}, {1, 0.5f}, {2, 0.3f}, {3, 1.0f}, {4, 0.1f}}},
    };
    return table;
}

}  // namespace golden
