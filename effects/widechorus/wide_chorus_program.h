// Program record and factory values of the wide chorus.
#pragma once

#include "effects/chorus_common/two_voice_parameters.h"

using WideChorusProgram = chorus::TwoVoiceProgram<48>;
static_assert(sizeof(WideChorusProgram) == 17 * 4 + 48);

// Every program starts from these values.
// clang-format off
//   Dry:Wet Master Cutoff Rate   Depth A FeedBack Delay A PreDelay Pan A Pan B Out A Out B Delay B Depth B Phase Sep Lo Cut LFO    name
inline constexpr WideChorusProgram kWideChorusFactory = {
     1.0f,   0.5f,  0.75f, 0.25f, 0.25f,  0.5f,    0.45f,  0.0f,    0.0f, 1.0f, 0.5f, 0.5f, 0.5f,   0.3f,   0.7f,     0.0f,  0.33f, "Wide Chorus v1.2"};
// clang-format on
