// The tape echo's parameters, its program record and its factory program.
#pragma once

#include <array>
#include <cstdint>

namespace tape_echo {

enum Parameter : std::int32_t {
    kDelay,     // long tap, ms: 1000·v² (the short tap runs at half of it)
    kFeedBack,  // crossed feedback gain: v
    kFlutter,   // relative depth of the delay wobble: 0.1·v⁴
    kRate,      // flutter rate, Hz: 7·v³
    kLfo,       // flutter wave shape: floor(4·v), SINE, TRI, EXP1, EXP2
    kHiCut,     // high cut in both loops, Hz: 500 + 9500·v²; above 9999 Hz off
    kLoCut,     // low cut of the echo input, Hz: 2000·v; below 60 Hz off
    kDryWet,    // share of the echoes in the mix: v
    kPanA,      // long tap position: 0 left, 1 right
    kPanB,      // short tap position
    kOutA,      // long tap level: 2·v
    kOutB,      // short tap level: 2·v
    kMaster,    // level of both taps: 2·v
    kParameterCount
};

inline constexpr std::int32_t kProgramCount = 99;

// One program: the stored values in the record's own order, then the name.
struct TapeEchoProgram {
    float mix;
    float hiCut;
    float rate;
    float flutter;
    float feedback;
    float delay;
    float panA;
    float panB;
    float master;
    float outA;
    float outB;
    float loCut;
    float lfo;
    char name[48];
};

// Every program starts as this one: fully wet, a 360 ms tap hard left and a 180 ms tap
// hard right, 25 % feedback, a slight sine flutter at 0.45 Hz, high cut at 3920 Hz.
inline constexpr TapeEchoProgram kFactoryProgram = {
//  mix   hiCut  rate  flutter feedback delay panA  panB  master outA  outB  loCut lfo   name
    1.0f, 0.6f,  0.4f, 0.5f,   0.25f,   0.6f, 0.0f, 1.0f, 0.5f,  0.5f, 0.5f, 0.0f, 0.0f, "Flutter Echo 1.2"};

enum class DisplayRule {
    twoDecimals,  // "  %.2f" of a time in ms or a rate in Hz
    percent,      // "   %d%%" of 100 × the value, truncated
    flutter,      // "%.4f %%" of the depth in per cent
    waveShape,    // "  SINE ", "   TRI ", "  EXP1 ", "  EXP2 "
    cornerOrOff,  // "    Off  " while the filter is bypassed, else "  %5d" of its whole hertz
    balance,      // dry against wet: "   %d:%d "
    pan,          // "  <C>  ", "  <%d" or "  %d>"
};

struct ParameterRow {
    const char* name;
    const char* label;
    DisplayRule display;
    float TapeEchoProgram::*stored;
};

inline constexpr std::array<ParameterRow, kParameterCount> kParameters = {{
    {"  Delay  ", "   mSec ", DisplayRule::twoDecimals, &TapeEchoProgram::delay},
    {"FeedBack", "     % ", DisplayRule::percent, &TapeEchoProgram::feedback},
    {"  Flutter", "     % ", DisplayRule::flutter, &TapeEchoProgram::flutter},
    {"  Rate ", "    Hz ", DisplayRule::twoDecimals, &TapeEchoProgram::rate},
    {"  LFO", "  Type", DisplayRule::waveShape, &TapeEchoProgram::lfo},
    {" Hi Cut", "    Hz ", DisplayRule::cornerOrOff, &TapeEchoProgram::hiCut},
    {" Lo Cut", "    Hz", DisplayRule::cornerOrOff, &TapeEchoProgram::loCut},
    {" Dry:Wet ", "   Ratio", DisplayRule::balance, &TapeEchoProgram::mix},
    {" Pan A", "   Pan ", DisplayRule::pan, &TapeEchoProgram::panA},
    {" Pan B", "   Pan ", DisplayRule::pan, &TapeEchoProgram::panB},
    {" Out A", "     % ", DisplayRule::percent, &TapeEchoProgram::outA},
    {" Out B", "     % ", DisplayRule::percent, &TapeEchoProgram::outB},
    {"  Master ", "     % ", DisplayRule::percent, &TapeEchoProgram::master},
}};

// The order in which selecting a program applies its values.
inline constexpr std::array<Parameter, kParameterCount> kProgramPushOrder = {
    kDelay, kRate, kFlutter, kFeedBack, kHiCut, kLoCut, kPanA, kPanB, kOutA, kOutB, kMaster, kLfo, kDryWet};

}  // namespace tape_echo
