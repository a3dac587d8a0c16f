/*
 * Maps a parameter's display rule, or failing that its unit label, to the Turtle term written
 * after units:unit. An empty result makes controlPortText leave that line out.
 */
#include "framework/lv2/port_units.h"

#include <string_view>

#include "framework/readable_names.h"

namespace lv2face {

namespace {

struct LabelledUnit {
    std::string_view label;
    std::string_view term;
};

// Labels must match exactly, case included. The terms use the units and rdfs prefixes, which the
// file they go into must declare.
constexpr LabelledUnit kUnits[] = {
    {"mSec", "units:ms"},
    {"Secs", "units:s"},
    {"Hz", "units:hz"},
    {"dB", "units:db"},
    {"%", "units:pc"},
    {"Octaves", "units:oct"},
    {"Degrees", "units:degree"},
    {"Feet", "[ a units:Unit ; rdfs:label \"feet\" ; units:symbol \"ft\" ; units:render \"%.2f ft\" ]"},
    {":1", "[ a units:Unit ; rdfs:label \"ratio\" ; units:symbol \":1\" ; units:render \"%.2f:1\" ]"},
};

std::string termOfLabel(std::string_view label) {
    for (const LabelledUnit& unit : kUnits)
        if (unit.label == label) return std::string(unit.term);
    return {};
}

}  // namespace

std::string unitTermOf(const ParameterFacts& facts) {
    // The unit must agree with the scale portValueOf applies: a balance of 0.5 becomes 50 there,
    // hence percent here.
    switch (facts.display) {
        case DisplayRule::decibels: return "units:db";
        case DisplayRule::percent:
        case DisplayRule::balance: return "units:pc";
        case DisplayRule::degrees: return "units:degree";
        case DisplayRule::wholeHertz:
        case DisplayRule::cornerOrOff: return "units:hz";
        case DisplayRule::choice:
        case DisplayRule::onOff:
        case DisplayRule::polarity:
        case DisplayRule::pan: return {};
        default: break;
    }
    // A readable unit wins over the label, and only the label is tidied before the lookup.
    return termOfLabel(facts.readableUnit ? facts.readableUnit : tidiedText(facts.label ? facts.label : ""));
}

}  // namespace lv2face
