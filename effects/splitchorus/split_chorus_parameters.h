// Parameters and program record of the crossover chorus.
#pragma once

#include <cstdint>

#include "effects/chorus_common/two_voice_parameters.h"
#include "framework/parameter_declaration.h"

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
    kParameterCount
};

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

// The voice delay in ms at a Delay value of 1.0.
inline constexpr int kFullScaleDelayMs = 60;

// Band split frequency in Hz: 500 + 3500 · v², where both crossover sections stay active.
inline float crossoverFrequencyHz(float v) { return static_cast<float>(500.0 + 3500.0 * v * v); }

// Each parameter once: the two-voice controls, with the crossover between the phase
// separation and the filters.
using Rows = chorus::TwoVoiceRows<SplitChorusProgram, kFullScaleDelayMs>;
inline constexpr ParameterDeclaration<SplitChorusProgram> kParameters[kParameterCount] = {
    Rows::delayA, Rows::depthA, Rows::delayB, Rows::depthB, Rows::rate, Rows::phaseSep,
    {" Crossover ", "     Hz", &SplitChorusProgram::crossover, DisplayRule::wholeHertz,
     [](float v, float) -> double { return crossoverFrequencyHz(v); }},
    Rows::cutoff, Rows::loCut, Rows::feedBack, Rows::lfo, Rows::preDelay, Rows::outA, Rows::panA,
    Rows::outB, Rows::panB, Rows::dryWet, Rows::master,
};

// The order in which selecting a program pushes its values through setParameter.
inline constexpr std::int32_t kProgramPushOrder[kParameterCount] = {
    kRate, kDepthA, kDelayA, kDepthB, kDelayB, kPhaseSep, kCrossover, kFeedBack, kCutoff,
    kLfo,  kLoCut,  kPreDelay, kDryWet, kMaster, kPanA, kPanB, kOutA, kOutB};

}  // namespace splitchorus
