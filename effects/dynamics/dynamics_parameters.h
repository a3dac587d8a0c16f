// The parameter rows of the dynamics effects. All three show the same five parameters
// with the same texts and rules, each from its own law: a smoothing coefficient shown
// as its settling time in milliseconds, a threshold level in decibels, a ratio shown as
// n:1 (one over the setting) and the output gain in decibels. Every number is shown in
// "  %.2f"; a decibel display has the minus-infinity text at zero or below.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "effects/dynamics/dynamics_laws.h"
#include "effects/dynamics/dynamics_program.h"
#include "framework/parameter_declaration.h"

namespace dynamics {

using Row = ParameterDeclaration<DynamicsProgram>;
// A law from a normalised value to the setting it stands for.
using Law = float (*)(float v);


template <Law coefficientOf>
double shownSettlingTimeMs(float v, float sampleRate) {
    return settlingTimeMs(coefficientOf(v), sampleRate);
}

template <Law ratioOf>
double shownReciprocal(float v, float) {
    return 1.0 / ratioOf(v);
}

template <Law coefficientOf>
inline constexpr Row kAttackRow = {" Attack ", "   mSec ", &DynamicsProgram::attack, DisplayRule::number,
                                   shownSettlingTimeMs<coefficientOf>};
template <Law coefficientOf>
inline constexpr Row kReleaseRow = {" Release ", "   mSec ", &DynamicsProgram::release, DisplayRule::number,
                                    shownSettlingTimeMs<coefficientOf>};
template <Law thresholdOf>
inline constexpr Row kThresholdRow = {" Threshold ", "    dB ", &DynamicsProgram::threshold, DisplayRule::decibels,
                                      shownBy<thresholdOf>};
template <Law ratioOf>
inline constexpr Row kRatioRow = {" Ratio ", "     :1 ", &DynamicsProgram::ratio, DisplayRule::number,
                                  shownReciprocal<ratioOf>};
inline constexpr Row kMasterRow = {" Master ", "    dB ", &DynamicsProgram::master, DisplayRule::decibels,
                                   shownBy<masterGainOf>};

// Selecting a program pushes attack, release, ratio, threshold and master, in that
// order, at the indices the effect's table gives them.
inline constexpr std::array<float DynamicsProgram::*, 5> kPushedFields = {
    &DynamicsProgram::attack, &DynamicsProgram::release, &DynamicsProgram::ratio, &DynamicsProgram::threshold,
    &DynamicsProgram::master};

constexpr std::array<std::int32_t, kPushedFields.size()> pushOrderOf(const Row (&table)[kPushedFields.size()]) {
    std::array<std::int32_t, kPushedFields.size()> order{};
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto* row = std::find_if(std::begin(table), std::end(table),
                                       [&](const Row& declared) { return declared.field == kPushedFields[k]; });
        order[k] = static_cast<std::int32_t>(row - std::begin(table));
    }
    return order;
}

}  // namespace dynamics
