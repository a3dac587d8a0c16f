// Parameters and program record of the crossover chorus.
#pragma once

#include <cstdint>

#include "effects/chorus_common/chorus_display.h"

namespace splitchorus {

enum Parameter : std::int32_t {
    kDelayA,
    kDepthA,
    kDelayB,
    kDepthB,
    kRate,
    kPhaseSep,
    kCrossover,
    kCutoff,
    kLoCut,
    kFeedBack,
    kLfo,
    kPreDelay,
    kOutA,
    kPanA,
    kOutB,
    kPanB,
    kDryWet,
    kMaster,
    kNumParameters
};

using chorus::DisplayRule;
inline constexpr chorus::ParameterRow kParameters[kNumParameters] = {
    {" Delay  A", "   mSec ", DisplayRule::twoDecimals},  // base delay of the low-band voice, 60·v² ms
    {" Depth A", " Depth ", DisplayRule::percent},        // sweep reach, share of voice A's delay
    {" Delay  B", "   mSec ", DisplayRule::twoDecimals},  // base delay of the high-band voice
    {" Depth B", " Depth ", DisplayRule::percent},
    {"   Rate ", "  Rate ", DisplayRule::twoDecimals},    // 10·v² Hz
    {" Phase Sep", "  Degrees", DisplayRule::degrees},    // voice B's sweep ahead by 359·v degrees
    {" Crossover ", "     Hz", DisplayRule::wholeHertz},  // band split at 500 + 3500·v² Hz
    {" Cutoff", "    Hz ", DisplayRule::cornerOrOff},     // 500 + 9500·v² Hz
    {" Lo Cut", "    Hz ", DisplayRule::cornerOrOff},     // 2000·v Hz
    {"FeedBack", "    Amt ", DisplayRule::percent},       // gain 2·v − 1
    {"  LFO", "  Type", DisplayRule::waveShape},          // floor(4·v)
    {" PreDelay", "   mSec ", DisplayRule::twoDecimals},  // 500·v³ whole ms
    {" Out A", "     % ", DisplayRule::percent},          // level 2·v
    {" Pan A", "   Pan ", DisplayRule::pan},              // 0 left, 1 right
    {" Out B", "     % ", DisplayRule::percent},
    {" Pan B", "   Pan ", DisplayRule::pan},
    {" Dry:Wet ", "   Ratio", DisplayRule::balance},      // share of wet signal
    {"  Master ", "     % ", DisplayRule::percent},       // gain 2·v
};

inline constexpr std::int32_t kNumPrograms = 99;

// One program: the values in this record's own order, then the name.
struct SplitChorusProgram {
    float dryWet, master, cutoff, rate, depthA, feedBack, delayA, preDelay, panA, panB, outA, outB, delayB, depthB,
        phaseSep, loCut, lfo, crossover;
    char name[24];
};
static_assert(sizeof(SplitChorusProgram) == 18 * 4 + 24);

// Every program starts from these values: the low band on the left, the high band on the right.
// clang-format off
//   Dry:Wet Master Cutoff Rate   Depth A FeedBack Delay A PreDelay Pan A Pan B Out A Out B Delay B Depth B Phase Sep Lo Cut LFO    Crossover name
inline constexpr SplitChorusProgram kFactoryProgram = {
     1.0f,   0.5f,  0.75f, 0.25f, 0.25f,  0.5f,    0.45f,  0.0f,    0.0f, 1.0f, 0.5f, 0.5f, 0.45f,  0.25f,  0.8f,     0.0f,  0.33f, 0.65f,    "Split Chorus"};
// clang-format on

// Where each parameter lives in the record, by parameter index.
inline constexpr float SplitChorusProgram::* kProgramSlots[kNumParameters] = {
    &SplitChorusProgram::delayA,   &SplitChorusProgram::depthA,    &SplitChorusProgram::delayB,
    &SplitChorusProgram::depthB,   &SplitChorusProgram::rate,      &SplitChorusProgram::phaseSep,
    &SplitChorusProgram::crossover, &SplitChorusProgram::cutoff,   &SplitChorusProgram::loCut,
    &SplitChorusProgram::feedBack, &SplitChorusProgram::lfo,       &SplitChorusProgram::preDelay,
    &SplitChorusProgram::outA,     &SplitChorusProgram::panA,      &SplitChorusProgram::outB,
    &SplitChorusProgram::panB,     &SplitChorusProgram::dryWet,    &SplitChorusProgram::master,
};

// The order in which selecting a program pushes its values through setParameter.
inline constexpr std::int32_t kProgramPushOrder[kNumParameters] = {
    kRate, kDepthA, kDelayA, kDepthB, kDelayB, kPhaseSep, kCrossover, kFeedBack, kCutoff,
    kLfo,  kLoCut,  kPreDelay, kDryWet, kMaster, kPanA, kPanB, kOutA, kOutB};

}  // namespace splitchorus
