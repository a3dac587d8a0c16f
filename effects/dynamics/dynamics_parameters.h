// The parameters of the dynamics effects. All three show the same five parameters with
// the same texts and rules, each from its own law: a smoothing coefficient shown as its
// settling time in milliseconds, a threshold level in decibels, a ratio shown as n:1 (one
// over the setting) and the output gain in decibels. Every number is shown in "  %.2f"; a
// decibel display has the minus-infinity text at zero or below. An effect declares its
// laws, the setting each parameter index stands for and its factory program; its table of
// rows and its push order follow from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "effects/dynamics/dynamics_laws.h"
#include "effects/dynamics/dynamics_program.h"
#include "framework/parameter_declaration.h"

namespace dynamics {

using Row = ParameterDeclaration<DynamicsProgram>;

// What a parameter sets, in the order of the program record's fields.
enum class Setting : std::int32_t { attack, release, threshold, ratio, master };

inline constexpr std::int32_t kParameterCount = 5;

// The setting each parameter index stands for.
using Layout = std::array<Setting, kParameterCount>;

// An effect's own laws: one for every setting but the output gain, whose law the three
// share. An effect gives them as static members, from which the rows' shown numbers are
// made at compile time:
//   struct GateLaws { static constexpr Law attack = ..., release = ..., threshold = ..., ratio = ...; };
struct Laws {
    template <typename EffectLaws>
    static constexpr Laws of() {
        return {EffectLaws::attack, EffectLaws::release, EffectLaws::threshold, EffectLaws::ratio};
    }

    Law attack;
    Law release;
    Law threshold;
    Law ratio;
};

template <Law coefficientOf>
double shownSettlingTimeMs(float v, float sampleRate) {
    return settlingTimeMs(coefficientOf(v), sampleRate);
}

template <Law ratioOf>
double shownReciprocal(float v, float) {
    return 1.0 / ratioOf(v);
}

// The rows of the five settings, in the order of Setting.
template <typename EffectLaws>
inline constexpr Row kRows[kParameterCount] = {
    {" Attack ", "   mSec ", &DynamicsProgram::attack, DisplayRule::number, shownSettlingTimeMs<EffectLaws::attack>},
    {" Release ", "   mSec ", &DynamicsProgram::release, DisplayRule::number,
     shownSettlingTimeMs<EffectLaws::release>},
    {" Threshold ", "    dB ", &DynamicsProgram::threshold, DisplayRule::decibels, shownBy<EffectLaws::threshold>},
    {" Ratio ", "     :1 ", &DynamicsProgram::ratio, DisplayRule::number, shownReciprocal<EffectLaws::ratio>},
    {" Master ", "    dB ", &DynamicsProgram::master, DisplayRule::decibels, shownBy<masterGainOf>},
};

// Selecting a program pushes attack, release, ratio, threshold and master, in that order,
// at the indices the effect's layout gives them.
inline constexpr Setting kPushed[kParameterCount] = {Setting::attack, Setting::release, Setting::ratio,
                                                     Setting::threshold, Setting::master};

// Everything a dynamics effect declares about itself, with what follows from it.
struct EffectDeclaration {
    std::int32_t uniqueId;
    Laws laws;
    Layout layout;
    std::array<Row, kParameterCount> parameters;  // by index
    std::array<std::int32_t, kParameterCount> pushOrder;
    DynamicsProgram defaults;  // of every program
};

// Made at compile time; a layout that does not name every setting exactly once does not
// compile.
template <typename EffectLaws>
consteval EffectDeclaration declare(std::int32_t uniqueId, const Layout& layout, const DynamicsProgram& defaults) {
    EffectDeclaration declared{uniqueId, Laws::of<EffectLaws>(), layout, {}, {}, defaults};
    for (std::size_t index = 0; index < layout.size(); ++index)
        declared.parameters[index] = kRows<EffectLaws>[static_cast<std::size_t>(layout[index])];
    for (std::size_t k = 0; k < layout.size(); ++k) {
        int found = 0;
        for (std::size_t index = 0; index < layout.size(); ++index) {
            if (layout[index] != kPushed[k]) continue;
            declared.pushOrder[k] = static_cast<std::int32_t>(index);
            ++found;
        }
        if (found != 1) throw "a dynamics layout names every setting exactly once";
    }
    return declared;
}

}  // namespace dynamics
