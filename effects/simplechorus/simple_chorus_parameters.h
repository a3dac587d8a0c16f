// Parameters and program record of the one-voice chorus.
#pragma once

#include <cstdint>

#include "effects/chorus_common/chorus_display.h"
#include "framework/parameter_declaration.h"

namespace simplechorus {

enum Parameter : std::int32_t {
    kDelay,
    kDepth,
    kRate,
    kFeedBack,
    kCutoff,
    kLoCut,
    kLfo,
    kPreDelay,
    kOutput,
    kDryWet,
    kMaster,
    kParameterCount
};

inline constexpr std::int32_t kProgramCount = 99;

// One program: the values in this record's own order (three slots are carried but no
// parameter uses them), then the name.
struct SimpleChorusProgram {
    float dryWet, master, cutoff, unused3, rate, depth, feedBack, delay, preDelay, output, unused10, unused11, loCut,
        lfo;
    char name[24];
};
static_assert(sizeof(SimpleChorusProgram) == 80);

// Every program starts from these values.
// clang-format off
//   Dry:Wet Master Cutoff (3)    Rate  Depth FeedBack Delay PreDelay Output (10)  (11)  Lo Cut LFO    name
inline constexpr SimpleChorusProgram kFactoryProgram = {
     1.0f,   0.5f,  0.75f, 0.75f, 0.3f, 0.9f, 0.5f,    0.3f, 0.0f,    1.0f,  0.0f, 1.0f, 0.0f,  0.33f, "Plain Chorus"};
// clang-format on

// Each parameter once: texts, record field, the number its display shows and its rule.
inline constexpr ParameterDeclaration<SimpleChorusProgram> kParameters[kParameterCount] = {
    {" Delay  ", "   mSec ", &SimpleChorusProgram::delay, DisplayRule::number, controls::shown::delayMs<60>},
    // the share of the base delay the sweep reaches
    {" Depth", " Depth", &SimpleChorusProgram::depth, DisplayRule::percent},
    {"   Rate ", "  Rate ", &SimpleChorusProgram::rate, DisplayRule::number, controls::shown::rateHz},
    {"FeedBack", "    Amt ", &SimpleChorusProgram::feedBack, DisplayRule::percent, controls::shown::feedback},
    {" Cutoff", "    Hz ", &SimpleChorusProgram::cutoff, DisplayRule::cornerOrOff, controls::shown::cutoff,
     controls::shown::cutoffOff},
    {" Lo Cut", "    Hz ", &SimpleChorusProgram::loCut, DisplayRule::cornerOrOff, controls::shown::loCut,
     controls::shown::loCutOff},
    {"  LFO", "  Type", &SimpleChorusProgram::lfo, DisplayRule::choice, controls::shown::waveShape, nullptr,
     controls::kWaveShapeTexts},
    {" PreDelay", "   mSec ", &SimpleChorusProgram::preDelay, DisplayRule::number, chorus::shown::preDelay},
    // the right wet signal in phase at 0.0 only
    {"  Output", "   Phase", &SimpleChorusProgram::output, DisplayRule::polarity},
    {" Dry:Wet ", "   Ratio", &SimpleChorusProgram::dryWet, DisplayRule::balance},
    {"  Master ", "     % ", &SimpleChorusProgram::master, DisplayRule::percent, controls::shown::level},
};
// The order in which selecting a program pushes its values through setParameter.
inline constexpr std::int32_t kProgramPushOrder[kParameterCount] = {
    kRate, kDepth, kDelay, kFeedBack, kCutoff, kOutput, kLfo, kLoCut, kPreDelay, kDryWet, kMaster};

}  // namespace simplechorus
