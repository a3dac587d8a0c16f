// The multi-effect chain's parameters, its program record and its factory program.
#pragma once

#include <array>
#include <cstdint>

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
    std::array<float, kParameterCount> values;
    char name[24];
};
static_assert(sizeof(FxChainProgram) == 80);

// Every program starts as this one: all three sections on, the phaser sweeping a range of
// 16 once a second, a 250 ms echo darkened at 2875 Hz, a 12 ms chorus at 0.9 Hz.
inline constexpr FxChainProgram kFactoryProgram = {
//   unused   Phaser PhsDep PhsFdBk PhsRate Delay  DlyFdBk DlyCutoff DlyLevel Chorus ChoDly ChoDepth ChoRate ChoFdbk    name
    0.5f, {{1.0f,  0.4f,  0.6f,   0.2f,   0.25f, 0.25f,  0.5f,     0.8f,    1.0f,  0.2f,  0.4f,    0.3f,   0.5f}}, "FX Chain"};

// The switch that locks a parameter: while its section is off, the parameter keeps its
// value and shows "  Off  ".
enum class Section { none, phaser, chorus };

enum class DisplayRule {
    onOff,        // "   On  " for any value but 0.0, else "  Off  "
    percent,      // "   %d%%" of 100 × the value, truncated
    twoDecimals,  // "  %.2f" of a time in ms or a rate in Hz
    cornerOrOff,  // "    Off  " while the filter is bypassed, else "  %5d" of its whole hertz
};

struct ParameterRow {
    const char* name;
    const char* label;
    DisplayRule display;
    Section lockedBy;
};

inline constexpr std::array<ParameterRow, kParameterCount> kParameters = {{
    {"  Phaser ", "  On/Off ", DisplayRule::onOff, Section::none},
    {"Phs Dep ", "    Amt ", DisplayRule::percent, Section::phaser},
    {"Phs FdBk ", "    Amt ", DisplayRule::percent, Section::phaser},
    {"Phs Rate ", "    Hz ", DisplayRule::twoDecimals, Section::phaser},
    {"   Delay ", "    mSec ", DisplayRule::twoDecimals, Section::none},
    {"Dly FdBk ", "    Amt ", DisplayRule::percent, Section::none},
    {"Dly Cutoff", "    Hz ", DisplayRule::cornerOrOff, Section::none},
    {" Dly Level ", "    Amt ", DisplayRule::percent, Section::none},
    {"Chorus ", "    On/Off ", DisplayRule::onOff, Section::none},
    {"Cho Dly ", "    mSec ", DisplayRule::twoDecimals, Section::chorus},
    {"Cho Depth ", "    % ", DisplayRule::percent, Section::chorus},
    {"Cho Rate", "    Hz ", DisplayRule::twoDecimals, Section::chorus},
    {"Cho Fdbk ", "    Amt ", DisplayRule::percent, Section::chorus},
}};

// The order in which selecting a program applies its values. The switches come first, so
// a program whose section is off leaves that section's values as they were; the Delay is
// applied twice.
inline constexpr std::array<Parameter, 14> kProgramPushOrder = {
    kPhaser, kPhsDep, kPhsFdBk, kPhsRate, kDelay, kDlyFdBk, kDlyCutoff,
    kDlyLevel, kChorus, kChoDly, kChoRate, kChoFdbk, kChoDepth, kDelay};

}  // namespace fx_chain
