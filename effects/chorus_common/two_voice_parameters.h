// The controls of the two-voice chorus effects: each control's row once, for any program
// record with the two-voice fields, and the table, record and push order of the effects
// that carry these seventeen controls alone (the wide chorus and the sweep flanger).
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/chorus_common/chorus_display.h"
#include "framework/parameter_declaration.h"

namespace chorus {

// The rows of the controls every two-voice chorus carries; FullScaleDelayMs is the voice
// delay in ms at a Delay value of 1.0.
template <typename Program, int FullScaleDelayMs>
struct TwoVoiceRows {
    using Row = ParameterDeclaration<Program>;
    // base delay of each voice, full scale · v² ms
    static constexpr Row delayA{" Delay  A", "   mSec ", &Program::delayA, DisplayRule::number,
                                controls::shown::delayMs<FullScaleDelayMs>};
    static constexpr Row delayB{" Delay  B", "   mSec ", &Program::delayB, DisplayRule::number,
                                controls::shown::delayMs<FullScaleDelayMs>};
    // sweep reach, share of the voice's base delay
    static constexpr Row depthA{" Depth A", " Depth ", &Program::depthA, DisplayRule::percent};
    static constexpr Row depthB{" Depth B", " Depth ", &Program::depthB, DisplayRule::percent};
    static constexpr Row rate{"   Rate ", "  Rate ", &Program::rate, DisplayRule::number, controls::shown::rateHz};
    // voice B's sweep ahead of voice A's
    static constexpr Row phaseSep{" Phase Sep", "  Degrees", &Program::phaseSep, DisplayRule::degrees,
                                  shown::phaseDegrees};
    static constexpr Row feedBack{"FeedBack", "    Amt ", &Program::feedBack, DisplayRule::percent,
                                  controls::shown::feedback};
    static constexpr Row cutoff{" Cutoff", "    Hz ", &Program::cutoff, DisplayRule::cornerOrOff,
                                controls::shown::cutoff, controls::shown::cutoffOff};
    static constexpr Row loCut{" Lo Cut", "    Hz ", &Program::loCut, DisplayRule::cornerOrOff,
                               controls::shown::loCut, controls::shown::loCutOff};
    static constexpr Row lfo{"  LFO", "  Type", &Program::lfo, DisplayRule::choice, controls::shown::waveShape,
                             nullptr, controls::kWaveShapeTexts};
    static constexpr Row preDelay{" PreDelay", "   mSec ", &Program::preDelay, DisplayRule::number, shown::preDelay};
    static constexpr Row outA{" Out A", "     % ", &Program::outA, DisplayRule::percent, controls::shown::level};
    static constexpr Row outB{" Out B", "     % ", &Program::outB, DisplayRule::percent, controls::shown::level};
    // 0 left, 1 right
    static constexpr Row panA{" Pan A", "   Pan ", &Program::panA, DisplayRule::pan};
    static constexpr Row panB{" Pan B", "   Pan ", &Program::panB, DisplayRule::pan};
    // share of wet signal
    static constexpr Row dryWet{" Dry:Wet ", "   Ratio", &Program::dryWet, DisplayRule::balance};
    static constexpr Row master{"  Master ", "     % ", &Program::master, DisplayRule::percent,
                                controls::shown::level};
};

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
    kTwoVoiceParameterCount
};

// One program: the values in the record's own order, then a name of NameSize bytes.
template <std::size_t NameSize>
struct TwoVoiceProgram {
    float dryWet, master, cutoff, rate, depthA, feedBack, delayA, preDelay, panA, panB, outA, outB, delayB, depthB,
        phaseSep, loCut, lfo;
    char name[NameSize];
};

template <typename Program, int FullScaleDelayMs, typename Rows = TwoVoiceRows<Program, FullScaleDelayMs>>
inline constexpr ParameterDeclaration<Program> kTwoVoiceTable[kTwoVoiceParameterCount] = {
    Rows::delayA, Rows::depthA,   Rows::delayB, Rows::depthB, Rows::rate, Rows::phaseSep,
    Rows::feedBack, Rows::cutoff, Rows::loCut,  Rows::lfo,    Rows::preDelay, Rows::outA,
    Rows::panA,   Rows::outB,     Rows::panB,   Rows::dryWet, Rows::master,
};

// The order in which selecting a program pushes its values through setParameter.
inline constexpr std::int32_t kTwoVoicePushOrder[kTwoVoiceParameterCount] = {
    kRate, kDepthA, kDelayA, kDepthB, kDelayB, kPhaseSep, kFeedBack, kCutoff, kLfo,
    kLoCut, kPreDelay, kDryWet, kMaster, kPanA, kPanB, kOutA, kOutB};

}  // namespace chorus
