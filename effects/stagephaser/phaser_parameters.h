// The phaser's parameters and program record.
//
//   0 Dry       dry gain, v                      percentage of v
//   1 Wet       wet gain, v                      percentage of v
//   2 Center    sweep floor, 1000·v Hz           percentage of v
//   3 FeedBack  gain 2v − 1 after section 4      percentage of 2v − 1
//   4 Depth     sweep range, 10·v octaves        percentage of v
//   5 Rate      sweep rate, 5·v Hz               "  %.2f" of 5·v
//   6 Mode      IN, OUT, Bi-Phase: floor(3·v)    choice text
//   7 Stages    2, 4, 6, 8 sections: floor(4·v)  choice text
#pragma once

#include <array>
#include <cstdint>

namespace phaser {

enum Parameter : std::int32_t { kDry, kWet, kCenter, kFeedback, kDepth, kRate, kMode, kStages, kParameterCount };

enum class DisplayRule { percentOfValue, percentOfFeedback, rateHz, modeChoice, stagesChoice };

struct ParameterInfo {
    const char* name;
    const char* label;
    DisplayRule display;
};

inline constexpr std::array<ParameterInfo, kParameterCount> kParameters{{
    {" Dry  ", "    %  ", DisplayRule::percentOfValue},
    {" Wet ", "    % ", DisplayRule::percentOfValue},
    {" Center  ", " Adjust  ", DisplayRule::percentOfValue},
    {"FeedBack", "    %", DisplayRule::percentOfFeedback},
    {" Depth ", "    % ", DisplayRule::percentOfValue},
    {" Rate", "   Hz", DisplayRule::rateHz},
    {"  Mode ", "  Mode ", DisplayRule::modeChoice},
    {"  Stages ", "  Stages ", DisplayRule::stagesChoice},
}};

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

// The record field each parameter is stored in, by parameter index.
inline constexpr std::array<float PhaserProgram::*, kParameterCount> kProgramField{
    &PhaserProgram::dry,   &PhaserProgram::wet,  &PhaserProgram::center, &PhaserProgram::feedback,
    &PhaserProgram::depth, &PhaserProgram::rate, &PhaserProgram::mode,   &PhaserProgram::stages};

inline constexpr std::int32_t kProgramCount = 32;

// Every program starts as this one: OUT mode, 4 sections, 100 Hz, 4 octaves, 0.5 Hz.
inline constexpr PhaserProgram kDefaultProgram{
    // dry wet   center feedback depth rate  mode  stages name
    0.0f, 0.6f, 0.1f,  0.7f,    0.4f, 0.1f, 0.5f, 0.4f,  "Default"};

// The order in which a program's values are applied.
inline constexpr std::array<std::int32_t, kParameterCount> kProgramApplyOrder{kCenter, kFeedback, kRate, kDepth,
                                                                               kWet,    kDry,      kMode, kStages};

}  // namespace phaser
