// The phaser's parameters and program record.
#pragma once

#include <array>
#include <cstdint>

#include "dsp/choice_index.h"
#include "effects/common/control_laws.h"
#include "framework/parameter_declaration.h"

namespace phaser {

enum Parameter : std::int32_t { kDry, kWet, kCenter, kFeedback, kDepth, kRate, kMode, kStages, kParameterCount };

enum StereoMode : int { kModeIn, kModeOut, kModeBiPhase, kModeCount };
inline constexpr std::array<const char*, kModeCount> kModeTexts{"    IN  ", "   OUT   ", " Bi-Phase    "};

inline constexpr int kStageChoices = 4;  // 2, 4, 6 or 8 sections
inline constexpr std::array<const char*, kStageChoices> kStageTexts{"  2 Stage", "  4 Stage", "  6 Stage",
                                                                     "  8 Stage"};

struct PhaserProgram {
    float dry;
    float wet;
    float center;
    float feedback;
    float depth;
    float rate;
    float mode;
    float stages;
    char name[24];
};

inline constexpr std::int32_t kProgramCount = 32;

// Every program starts as this one: OUT mode, 4 sections, 100 Hz, 4 octaves, 0.5 Hz.
inline constexpr PhaserProgram kDefaultProgram{
    // dry wet   center feedback depth rate  mode  stages name
    0.0f, 0.6f, 0.1f,  0.7f,    0.4f, 0.1f, 0.5f, 0.4f,  "Default"};

// Each parameter once: texts, record field, the number its display shows and its rule.
inline constexpr ParameterDeclaration<PhaserProgram> kParameters[kParameterCount] = {
    // the dry and wet gains
    {" Dry  ", "    %  ", &PhaserProgram::dry, DisplayRule::percent},
    {" Wet ", "    % ", &PhaserProgram::wet, DisplayRule::percent},
    // the sweep floor, 1000·v Hz
    {" Center  ", " Adjust  ", &PhaserProgram::center, DisplayRule::percent},
    // the gain taken back after section 4
    {"FeedBack", "    %", &PhaserProgram::feedback, DisplayRule::percent,
     shownBy<controls::feedbackGain>},
    // the sweep range, 10·v octaves
    {" Depth ", "    % ", &PhaserProgram::depth, DisplayRule::percent},
    // the sweep rate, 5·v Hz
    {" Rate", "   Hz", &PhaserProgram::rate, DisplayRule::number, [](float v, float) -> double { return 5.0 * v; }},
    {"  Mode ", "  Mode ", &PhaserProgram::mode, DisplayRule::choice,
     [](float v, float) -> double { return choiceIndex(v, kModeCount); }, nullptr, kModeTexts},
    // 2, 4, 6 or 8 sections
    {"  Stages ", "  Stages ", &PhaserProgram::stages, DisplayRule::choice,
     [](float v, float) -> double { return choiceIndex(v, kStageChoices); }, nullptr, kStageTexts},
};

// The order in which selecting a program pushes its values through setParameter.
inline constexpr std::int32_t kProgramPushOrder[kParameterCount] = {kCenter, kFeedback, kRate, kDepth,
                                                                    kWet,    kDry,      kMode, kStages};

}  // namespace phaser
