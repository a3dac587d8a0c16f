// The multi-effect chain's parameters, its program record and its factory program.
#pragma once

#include <cstdint>

#include "effects/common/control_display.h"
#include "framework/parameter_declaration.h"

namespace fx_chain {

enum Parameter : std::int32_t {
    kPhaser,     // phaser section on while v > 0
    kPhsDep,     // sweep range: the coefficient's upper limit is 2^(10·v) times its lower one
    kPhsFdBk,    // phaser feedback gain: 2·v − 1
    kPhsRate,    // shown as 10·v² Hz; one sweep up or down takes 1 / (10·v) s
    kDelay,      // echo delay, ms: 1000·v
    kDlyFdBk,    // echo feedback gain: v
    kDlyCutoff,  // low-pass in the echo loop, Hz: 500 + 9500·v²; above 9999 Hz off
    kDlyLevel,   // echo level: v
    kChorus,     // chorus section on while v > 0
    kChoDly,     // chorus base delay, ms: 60·v
    kChoDepth,   // sweep depth: share v of the base delay
    kChoRate,    // chorus sweep rate, Hz: 10·v²
    kChoFdbk,    // chorus feedback gain: 2·v − 1
    kParameterCount
};

inline constexpr std::int32_t kProgramCount = 99;

// One program: a slot no parameter uses, the parameters in index order, then the name.
struct FxChainProgram {
    float unused;
    float phaser;
    float phsDep;
    float phsFdBk;
    float phsRate;
    float delay;
    float dlyFdBk;
    float dlyCutoff;
    float dlyLevel;
    float chorus;
    float choDly;
    float choDepth;
    float choRate;
    float choFdbk;
    char name[24];
};
static_assert(sizeof(FxChainProgram) == 80);

// Every program starts as this one: all three sections on, the phaser sweeping a range of
// 16 once a second, a 250 ms echo darkened at 2875 Hz, a 12 ms chorus at 0.9 Hz.
inline constexpr FxChainProgram kFactoryProgram = {
//  unused Phaser PhsDep PhsFdBk PhsRate Delay  DlyFdBk DlyCutoff DlyLevel Chorus ChoDly ChoDepth ChoRate ChoFdbk  name
    0.5f,  1.0f,  0.4f,  0.6f,   0.2f,   0.25f, 0.25f,  0.5f,     0.8f,    1.0f,  0.2f,  0.4f,    0.3f,   0.5f,    "FX Chain"};

// Times grow linearly with their control here: fullScaleMs · v. The other laws are the
// shared ones (effects/common/control_laws.h).
inline float linearTimeMs(double fullScaleMs, float v) { return static_cast<float>(fullScaleMs * v); }
inline constexpr float kLongestChorusMs = 60.0f;

// Each parameter once: texts, record field, the number its display shows and its rule.
inline constexpr ParameterDeclaration<FxChainProgram> kParameters[kParameterCount] = {
    {"  Phaser ", "  On/Off ", &FxChainProgram::phaser, DisplayRule::onOff},
    {"Phs Dep ", "    Amt ", &FxChainProgram::phsDep, DisplayRule::percent},
    {"Phs FdBk ", "    Amt ", &FxChainProgram::phsFdBk, DisplayRule::percent, controls::shown::feedback},
    {"Phs Rate ", "    Hz ", &FxChainProgram::phsRate, DisplayRule::number, controls::shown::rateHz},
    {"   Delay ", "    mSec ", &FxChainProgram::delay, DisplayRule::number,
     [](float v, float) -> double { return linearTimeMs(1000.0, v); }},
    {"Dly FdBk ", "    Amt ", &FxChainProgram::dlyFdBk, DisplayRule::percent},
    {"Dly Cutoff", "    Hz ", &FxChainProgram::dlyCutoff, DisplayRule::cornerOrOff,
     controls::shown::cutoff, controls::shown::cutoffOff},
    {" Dly Level ", "    Amt ", &FxChainProgram::dlyLevel, DisplayRule::percent},
    {"Chorus ", "    On/Off ", &FxChainProgram::chorus, DisplayRule::onOff},
    {"Cho Dly ", "    mSec ", &FxChainProgram::choDly, DisplayRule::number,
     [](float v, float) -> double { return linearTimeMs(kLongestChorusMs, v); }},
    {"Cho Depth ", "    % ", &FxChainProgram::choDepth, DisplayRule::percent},
    {"Cho Rate", "    Hz ", &FxChainProgram::choRate, DisplayRule::number, controls::shown::rateHz},
    {"Cho Fdbk ", "    Amt ", &FxChainProgram::choFdbk, DisplayRule::percent, controls::shown::feedback},
};

// The switch that locks a parameter: while its section is off, the parameter keeps its
// value and shows "  Off  ". The phaser's settings follow the Phaser switch, the chorus's
// the Chorus switch; the echo has none.
inline constexpr std::int32_t kNoSwitch = -1;
constexpr std::int32_t lockingSwitch(std::int32_t index) {
    if (index > kPhaser && index <= kPhsRate) return kPhaser;
    if (index > kChorus && index <= kChoFdbk) return kChorus;
    return kNoSwitch;
}

// The text of a parameter whose section is off.
inline constexpr char kSectionOffText[] = "  Off  ";

// The order in which selecting a program applies its values. The switches come first, so
// a program whose section is off leaves that section's values as they were; the Delay is
// applied twice.
inline constexpr std::int32_t kProgramPushOrder[] = {
    kPhaser, kPhsDep, kPhsFdBk, kPhsRate, kDelay, kDlyFdBk, kDlyCutoff,
    kDlyLevel, kChorus, kChoDly, kChoRate, kChoFdbk, kChoDepth, kDelay};

}  // namespace fx_chain
