// The reverb's parameters, program record and network constants.
//
//   0 Size       comb loop times, s = 0.2·v s for the first comb, up to 1.4375·s   "  %.2f" of 200·v (feet)
//   1 RevT       decay time T = 45·v² s                                          "  %.2f" of T
//   2 LP Cut     input low-pass at 100 + 9900·v² Hz, off above 9999 Hz           "    Off  " or "  %5d"
//   3 HpDamp     comb high damping kA, spread over the eight combs               percentage
//   4 LpDamp     comb low damping kB                                             percentage
//   5 ER Level   gain of the early-reflection sum                                percentage
//   6 ER Spread  tap delays, 0 to 100 ms                                         "  %.2f" of 100·v (ms)
//   7 Density    weight of comb group B (combs 4 to 7)                           percentage
//   8 Diffusion  all-pass coefficients, 0.4 + 0.4·v left, 0.4 + 0.42·v right     percentage
//   9 Swirl      depth of the swept delay, up to ± half its centre               percentage
//  10 Space      right all-pass delay, 6 ms down to 3 ms (left: 6 ms)            percentage
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace reverb {

enum Parameter : std::int32_t {
    kSize,
    kRevT,
    kLpCut,
    kHpDamp,
    kLpDamp,
    kErLevel,
    kErSpread,
    kDensity,
    kDiffusion,
    kSwirl,
    kSpace,
    kParameterCount
};

enum class DisplayRule { feet, seconds, cutoffHz, percent, milliseconds };

struct ParameterInfo {
    const char* name;
    const char* label;
    DisplayRule display;
};

inline constexpr std::array<ParameterInfo, kParameterCount> kParameters{{
    {"    Size  ", "   Feet ", DisplayRule::feet},
    {" RevT ", " Secs  ", DisplayRule::seconds},
    {" LP Cut ", "    Hz", DisplayRule::cutoffHz},
    {" HpDamp ", "    % ", DisplayRule::percent},
    {" LpDamp ", "    % ", DisplayRule::percent},
    {" ER Level ", "   Hz", DisplayRule::percent},
    {" ER Spread ", "  mSec ", DisplayRule::milliseconds},
    {" Density  ", "    % ", DisplayRule::percent},
    {" Diffusion ", "    %  ", DisplayRule::percent},
    {" Swirl ", "    % ", DisplayRule::percent},
    {" Space ", "    % ", DisplayRule::percent},
}};

// What the label of an index outside the table reads.
inline constexpr const char* kFallbackLabel = "    % ";

struct ReverbProgram {
    float size;
    float revT;
    float hpDamp;
    float lpDamp;
    float erLevel;
    float erSpread;
    float swirl;
    float space;
    float diffusion;
    float density;
    float lpCut;
    char name[24];
};

// The record field each parameter is stored in, by parameter index.
inline constexpr std::array<float ReverbProgram::*, kParameterCount> kProgramField{
    &ReverbProgram::size,     &ReverbProgram::revT,      &ReverbProgram::lpCut,   &ReverbProgram::hpDamp,
    &ReverbProgram::lpDamp,   &ReverbProgram::erLevel,   &ReverbProgram::erSpread, &ReverbProgram::density,
    &ReverbProgram::diffusion, &ReverbProgram::swirl,    &ReverbProgram::space};

inline constexpr std::int32_t kProgramCount = 32;

// Every program starts as this one.
inline constexpr ReverbProgram kDefaultProgram{
    // size revT   hpDamp lpDamp erLevel erSpread swirl space  diffusion density lpCut  name
    0.4f,  0.33f, 0.45f, 0.05f, 0.2f,   0.8f,    0.1f, 0.85f, 0.8f,     0.8f,   0.45f, "Nice Hall"};

// The order in which a program's values are applied.
inline constexpr std::array<std::int32_t, kParameterCount> kProgramApplyOrder{
    kSize, kRevT, kHpDamp, kLpDamp, kSwirl, kSpace, kLpCut, kDensity, kDiffusion, kErLevel, kErSpread};

// The network.
inline constexpr int kCombCount = 8;  // 0 to 3 group A, 4 to 7 group B
inline constexpr int kTapCount = 6;
// Early-reflection taps: delay in ms per unit of ER Spread, and gain.
inline constexpr std::array<double, kTapCount> kTapMsPerUnit{25.113064, 44.47236, 48.869347,
                                                             52.010048, 87.81407, 100.0};
inline constexpr std::array<double, kTapCount> kTapGain{0.9, 0.818, 0.635, 0.719, 0.267, 0.242};
inline constexpr double kMixScale = 0.125;
inline constexpr float kSwirlLfoHz = 0.8f;

// The laws the settings follow, shared by the processing side and the displays.
// Comb i (0 to 7) loops for s + i·s/16 seconds, s = 0.2·v: from s to 1.4375·s.
inline float combLoopSeconds(int comb, float v) {
    const double s = 0.2 * v;
    const double step = (1.5 * s - s) * 0.125;
    return static_cast<float>(s + comb * step);
}
inline float decaySeconds(float v) { return static_cast<float>(45.0 * v * v); }
inline float lpCutHz(float v) { return static_cast<float>(100.0 + (10000.0 - 100.0) * v * v); }
inline float tapDelayMs(int tap, float v) {
    return static_cast<float>(v * kTapMsPerUnit[static_cast<std::size_t>(tap)]);
}
inline constexpr float kLeftAllpassMs = 6.0f;
inline float rightAllpassMs(float v) { return static_cast<float>((0.006 - 0.003 * v) * 1000.0); }

}  // namespace reverb
