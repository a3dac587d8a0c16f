/*
 * Converts between normalised parameter values and LV2 port values. portValueOf is the forward
 * law, scaled by display rule; normalisedOf inverts it by bisection over that same function, so a
 * change to a rule's scaling carries over to the inverse by itself.
 */
#include "framework/lv2/port_law.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace lv2face {

PortKind portKindOf(const ParameterFacts& facts) {
    switch (facts.display) {
        case DisplayRule::choice: return PortKind::integer;
        case DisplayRule::onOff:
        case DisplayRule::polarity: return PortKind::toggle;
        default: return PortKind::continuous;
    }
}

double portValueOf(const ParameterFacts& facts, float v, float sampleRate) {
    const double shown = facts.shown(v, sampleRate);
    switch (facts.display) {
        // The shown number is a gain: 0.5 gives about -6.02 dB. Zero has no logarithm, so it goes
        // straight to the floor.
        case DisplayRule::decibels: return shown > 0.0 ? std::fmax(20.0 * std::log10(shown), kDecibelFloor) : kDecibelFloor;
        case DisplayRule::percent:
        case DisplayRule::balance: return 100.0 * shown;
        case DisplayRule::pan: return 200.0 * shown - 100.0;
        case DisplayRule::onOff: return shown != 0.0 ? 1.0 : 0.0;
        case DisplayRule::polarity: return shown > 0.0 ? 1.0 : 0.0;
        default: return shown;
    }
}

namespace {

float floatOfBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

}  // namespace

float normalisedOf(const ParameterFacts& facts, float portValue, float sampleRate) {
    if (portKindOf(facts) == PortKind::toggle) return portValue > 0.5f ? 1.0f : 0.0f;
    // Non-negative floats order as their bit patterns do, so the search runs over those.
    constexpr std::uint32_t kOne = 0x3F800000u;
    const double target = portValue;
    // A falling law is negated, target included, so that the search below deals with rising
    // values.
    const double sign = portValueOf(facts, 1.0f, sampleRate) < portValueOf(facts, 0.0f, sampleRate) ? -1.0 : 1.0;
    const auto rising = [&](std::uint32_t bits) { return sign * portValueOf(facts, floatOfBits(bits), sampleRate); };
    const double wanted = sign * target;
    // Written as negated comparisons, so a NaN target also ends here and gives 0.
    if (!(rising(0) < wanted)) return 0.0f;
    if (!(rising(kOne) > wanted)) return 1.0f;
    // rising(low) < wanted <= rising(high)
    std::uint32_t low = 0;
    std::uint32_t high = kOne;
    // Takes at most 30 halvings, since the bit pattern of 1.0 lies just under 2 to the power 30;
    // that bounds the cost of a changed port within run.
    while (high - low > 1) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (rising(middle) < wanted) low = middle;
        else high = middle;
    }
    // On a stepped law high is the first float of its step: for choice 2, low shows 1 and high
    // shows 2, so high wins.
    return wanted - rising(low) <= rising(high) - wanted ? floatOfBits(low) : floatOfBits(high);
}

}  // namespace lv2face
