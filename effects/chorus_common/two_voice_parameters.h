// The controls of the two-voice stereo effects (the wide chorus and the sweep flanger):
// parameter indices, the rows a host reads, the program record's field order and the
// order in which selecting a program pushes its values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/chorus_common/chorus_display.h"

namespace chorus {

enum TwoVoiceParameter : std::int32_t {
    kDelayA,
    kDepthA,
    kDelayB,
    kDepthB,
    kRate,
    kPhaseSep,
    kFeedBack,
    kCutoff,
    kLoCut,
    kLfo,
    kPreDelay,
    kOutA,
    kPanA,
    kOutB,
    kPanB,
    kDryWet,
    kMaster,
    kTwoVoiceParameters
};

inline constexpr ParameterRow kTwoVoiceParameterRows[kTwoVoiceParameters] = {
    {" Delay  A", "   mSec ", DisplayRule::twoDecimals},  // base delay of voice A, full scale · v² ms
    {" Depth A", " Depth ", DisplayRule::percent},        // sweep reach, share of voice A's delay
    {" Delay  B", "   mSec ", DisplayRule::twoDecimals},
    {" Depth B", " Depth ", DisplayRule::percent},
    {"   Rate ", "  Rate ", DisplayRule::twoDecimals},    // 10·v² Hz
    {" Phase Sep", "  Degrees", DisplayRule::degrees},    // voice B's sweep ahead by 359·v degrees
    {"FeedBack", "    Amt ", DisplayRule::percent},       // gain 2·v − 1
    {" Cutoff", "    Hz ", DisplayRule::cornerOrOff},     // 500 + 9500·v² Hz
    {" Lo Cut", "    Hz ", DisplayRule::cornerOrOff},     // 2000·v Hz
    {"  LFO", "  Type", DisplayRule::waveShape},          // floor(4·v)
    {" PreDelay", "   mSec ", DisplayRule::twoDecimals},  // 500·v³ whole ms
    {" Out A", "     % ", DisplayRule::percent},          // level 2·v
    {" Pan A", "   Pan ", DisplayRule::pan},              // 0 left, 1 right
    {" Out B", "     % ", DisplayRule::percent},
    {" Pan B", "   Pan ", DisplayRule::pan},
    {" Dry:Wet ", "   Ratio", DisplayRule::balance},      // share of wet signal
    {"  Master ", "     % ", DisplayRule::percent},       // gain 2·v
};

// One program: the values in the record's own order, then a name of NameSize bytes.
template <std::size_t NameSize>
struct TwoVoiceProgram {
    float dryWet, master, cutoff, rate, depthA, feedBack, delayA, preDelay, panA, panB, outA, outB, delayB, depthB,
        phaseSep, loCut, lfo;
    char name[NameSize];
};

// Where each parameter lives in the record, by parameter index.
template <std::size_t NameSize>
inline constexpr float TwoVoiceProgram<NameSize>::* kTwoVoiceSlots[kTwoVoiceParameters] = {
    &TwoVoiceProgram<NameSize>::delayA, &TwoVoiceProgram<NameSize>::depthA,   &TwoVoiceProgram<NameSize>::delayB,
    &TwoVoiceProgram<NameSize>::depthB, &TwoVoiceProgram<NameSize>::rate,     &TwoVoiceProgram<NameSize>::phaseSep,
    &TwoVoiceProgram<NameSize>::feedBack, &TwoVoiceProgram<NameSize>::cutoff, &TwoVoiceProgram<NameSize>::loCut,
    &TwoVoiceProgram<NameSize>::lfo,    &TwoVoiceProgram<NameSize>::preDelay, &TwoVoiceProgram<NameSize>::outA,
    &TwoVoiceProgram<NameSize>::panA,   &TwoVoiceProgram<NameSize>::outB,     &TwoVoiceProgram<NameSize>::panB,
    &TwoVoiceProgram<NameSize>::dryWet, &TwoVoiceProgram<NameSize>::master,
};

// The order in which selecting a program pushes its values through setParameter.
inline constexpr std::int32_t kTwoVoicePushOrder[kTwoVoiceParameters] = {
    kRate, kDepthA, kDelayA, kDepthB, kDelayB, kPhaseSep, kFeedBack, kCutoff, kLfo,
    kLoCut, kPreDelay, kDryWet, kMaster, kPanA, kPanB, kOutA, kOutB};

}  // namespace chorus
