// Parameters and program record of the one-voice chorus.
#pragma once

#include <cstdint>

#include "effects/chorus_common/chorus_display.h"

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
    kNumParameters
};

using chorus::DisplayRule;
inline constexpr chorus::ParameterRow kParameters[kNumParameters] = {
    {" Delay  ", "   mSec ", DisplayRule::twoDecimals},  // 60·v² ms
    {" Depth", " Depth", DisplayRule::percent},          // share of the base delay the sweep reaches
    {"   Rate ", "  Rate ", DisplayRule::twoDecimals},   // 10·v² Hz
    {"FeedBack", "    Amt ", DisplayRule::percent},      // gain 2·v − 1
    {" Cutoff", "    Hz ", DisplayRule::cornerOrOff},    // 500 + 9500·v² Hz
    {" Lo Cut", "    Hz ", DisplayRule::cornerOrOff},    // 2000·v Hz
    {"  LFO", "  Type", DisplayRule::waveShape},         // floor(4·v)
    {" PreDelay", "   mSec ", DisplayRule::twoDecimals}, // 500·v³ whole ms
    {"  Output", "   Phase", DisplayRule::polarity},     // right wet signal in phase at 0.0 only
    {" Dry:Wet ", "   Ratio", DisplayRule::balance},     // share of wet signal
    {"  Master ", "     % ", DisplayRule::percent},      // gain 2·v
};

inline constexpr std::int32_t kNumPrograms = 99;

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

// Where each parameter lives in the record, by parameter index.
inline constexpr float SimpleChorusProgram::* kProgramSlots[kNumParameters] = {
    &SimpleChorusProgram::delay,    &SimpleChorusProgram::depth,  &SimpleChorusProgram::rate,
    &SimpleChorusProgram::feedBack, &SimpleChorusProgram::cutoff, &SimpleChorusProgram::loCut,
    &SimpleChorusProgram::lfo,      &SimpleChorusProgram::preDelay, &SimpleChorusProgram::output,
    &SimpleChorusProgram::dryWet,   &SimpleChorusProgram::master,
};

// The order in which selecting a program pushes its values through setParameter.
inline constexpr std::int32_t kProgramPushOrder[kNumParameters] = {
    kRate, kDepth, kDelay, kFeedBack, kCutoff, kOutput, kLfo, kLoCut, kPreDelay, kDryWet, kMaster};

}  // namespace simplechorus
