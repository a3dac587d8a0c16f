// The reverb's parameters, program record and network constants.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "dsp/one_pole_filter.h"
#include "framework/parameter_declaration.h"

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

inline constexpr std::int32_t kProgramCount = 32;

// Every program starts as this one.
inline constexpr ReverbProgram kFactoryProgram{
    // size revT   hpDamp lpDamp erLevel erSpread swirl space  diffusion density lpCut  name
    0.4f,  0.33f, 0.45f, 0.05f, 0.2f,   0.8f,    0.1f, 0.85f, 0.8f,     0.8f,   0.45f, "Nice Hall"};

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

// Each parameter once: texts, record field, the number its display shows and its rule.
inline constexpr ParameterDeclaration<ReverbProgram> kParameters[kParameterCount] = {
    // comb loop times from 0.2·v s; shown as 200·v feet
    {"    Size  ", "   Feet ", &ReverbProgram::size, DisplayRule::number,
     [](float v, float) -> double { return 200.0 * v; }},
    // the decay time
    {" RevT ", " Secs  ", &ReverbProgram::revT, DisplayRule::number,
     [](float v, float) -> double { return decaySeconds(v); }},
    // the input low-pass
    {" LP Cut ", "    Hz", &ReverbProgram::lpCut, DisplayRule::cornerOrOff,
     [](float v, float) -> double { return lpCutHz(v); },
     [](float v) { return OnePoleLowPass::bypassesAt(lpCutHz(v)); }},
    // the combs' high damping, spread over the eight combs
    {" HpDamp ", "    % ", &ReverbProgram::hpDamp, DisplayRule::percent},
    // the combs' low damping
    {" LpDamp ", "    % ", &ReverbProgram::lpDamp, DisplayRule::percent},
    // the gain of the early-reflection sum
    {" ER Level ", "   Hz", &ReverbProgram::erLevel, DisplayRule::percent},
    // the tap delays, 0 to 100 ms
    {" ER Spread ", "  mSec ", &ReverbProgram::erSpread, DisplayRule::number,
     [](float v, float) -> double { return 100.0 * v; }},
    // the weight of comb group B
    {" Density  ", "    % ", &ReverbProgram::density, DisplayRule::percent},
    // the all-pass coefficients, 0.4 + 0.4·v left, 0.4 + 0.42·v right
    {" Diffusion ", "    %  ", &ReverbProgram::diffusion, DisplayRule::percent},
    // the depth of the swept delay, up to ± half its centre
    {" Swirl ", "    % ", &ReverbProgram::swirl, DisplayRule::percent},
    // the right all-pass delay, 6 ms down to 3 ms (the left one keeps 6 ms)
    {" Space ", "    % ", &ReverbProgram::space, DisplayRule::percent},
};

// The order in which selecting a program pushes its values through setParameter.
inline constexpr std::int32_t kProgramPushOrder[kParameterCount] = {
    kSize, kRevT, kHpDamp, kLpDamp, kSwirl, kSpace, kLpCut, kDensity, kDiffusion, kErLevel, kErSpread};

}  // namespace reverb
