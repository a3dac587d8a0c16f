// The tape echo's parameters, its program record and its factory program.
#pragma once

#include <cstdint>

#include "effects/common/control_display.h"
#include "effects/flutterecho/echo_display.h"
#include "framework/parameter_declaration.h"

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

// The tape echo's own laws; the others are the shared ones (effects/common/control_laws.h).
// Each is evaluated in double and rounded where the setting is stored.
inline float flutterDepthOf(float v) { return static_cast<float>(0.1 * v * v * v * v); }
inline float flutterRateHz(float v) { return static_cast<float>(7.0 * v * v * v); }

// Each parameter once: texts, record field, the number its display shows and its rule.
inline constexpr ParameterDeclaration<TapeEchoProgram> kParameters[kParameterCount] = {
    {"  Delay  ", "   mSec ", &TapeEchoProgram::delay, DisplayRule::number, controls::shown::delayMs<1000>},
    {"FeedBack", "     % ", &TapeEchoProgram::feedback, DisplayRule::percent},
    {"  Flutter", "     % ", &TapeEchoProgram::flutter, DisplayRule::own,
     [](float v, float) -> double { return 100.0 * flutterDepthOf(v); }, nullptr, {}, flutterText},
    {"  Rate ", "    Hz ", &TapeEchoProgram::rate, DisplayRule::number,
     [](float v, float) -> double { return flutterRateHz(v); }},
    {"  LFO", "  Type", &TapeEchoProgram::lfo, DisplayRule::choice,
     controls::shown::waveShape, nullptr, controls::kWaveShapeTexts},
    {" Hi Cut", "    Hz ", &TapeEchoProgram::hiCut, DisplayRule::cornerOrOff,
     controls::shown::cutoff, controls::shown::cutoffOff},
    {" Lo Cut", "    Hz", &TapeEchoProgram::loCut, DisplayRule::cornerOrOff,
     controls::shown::loCut, controls::shown::loCutOff},
    {" Dry:Wet ", "   Ratio", &TapeEchoProgram::mix, DisplayRule::balance},
    {" Pan A", "   Pan ", &TapeEchoProgram::panA, DisplayRule::pan},
    {" Pan B", "   Pan ", &TapeEchoProgram::panB, DisplayRule::pan},
    {" Out A", "     % ", &TapeEchoProgram::outA, DisplayRule::percent, controls::shown::level},
    {" Out B", "     % ", &TapeEchoProgram::outB, DisplayRule::percent, controls::shown::level},
    {"  Master ", "     % ", &TapeEchoProgram::master, DisplayRule::percent, controls::shown::level},
};

// The order in which selecting a program applies its values.
inline constexpr std::int32_t kProgramPushOrder[kParameterCount] = {
    kDelay, kRate, kFlutter, kFeedBack, kHiCut, kLoCut, kPanA, kPanB, kOutA, kOutB, kMaster, kLfo, kDryWet};

}  // namespace tape_echo
