// Program record and factory values of the sweep flanger.
#pragma once

#include "effects/chorus_common/two_voice_parameters.h"

using SweepFlangerProgram = chorus::TwoVoiceProgram<24>;
static_assert(sizeof(SweepFlangerProgram) == 17 * 4 + 24);

// Every program starts from these values: a wet-only flanger with strong positive
// feedback and a deep sweep.
// clang-format off
//   Dry:Wet Master Cutoff Rate  Depth A FeedBack Delay A PreDelay Pan A Pan B Out A Out B Delay B Depth B Phase Sep Lo Cut LFO    name
inline constexpr SweepFlangerProgram kSweepFlangerFactory = {
     1.0f,   0.5f,  0.75f, 0.3f, 0.9f,   0.9f,    0.3f,   0.0f,    0.0f, 1.0f, 0.5f, 0.5f, 0.3f,   0.9f,   0.75f,    0.0f,  0.33f, "Default Flanger"};
// clang-format on
