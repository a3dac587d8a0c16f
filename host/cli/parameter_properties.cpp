/*
 * Queries a plug-in for one parameter's properties record, copies out the fields its flags
 * declare, and joins them into a line of text. An optional that parameterFacts leaves empty is
 * skipped by factsText, so the plug-in's flags decide most of what is shown.
 */
#include "host/cli/parameter_properties.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "host/cli/plugin_text.h"
#include "host/lib/later_interface.h"

namespace opfx {
namespace {

// A text field that may lack its terminator.
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
    // strnlen stops at the field's end, so a label that fills the whole array gives N characters
    // and no read past it.
    return shownText(std::string(field, strnlen(field, N)));
}

std::string number(double value) {
    char text[32];
    // Six significant digits hide a float's rounding: 0.1f widened to double prints as 0.1.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void add(std::string& text, const std::string& part) { text += (text.empty() ? "" : "; ") + part; }

}  // namespace

std::optional<ParameterFacts> parameterFacts(host::Plugin& plugin, std::int32_t index) {
    // Room past the record, in case a plug-in fills a longer one of its own.
    std::array<unsigned char, sizeof(host::ParameterProperties) + 256> buffer{};
    if (plugin.dispatch(host::effGetParameterProperties, index, 0, buffer.data()) == 0) return std::nullopt;
    host::ParameterProperties p;
    // Copied and not cast, because a byte array has neither the alignment nor the type of the
    // record.
    std::memcpy(&p, buffer.data(), sizeof p);
    ParameterFacts facts;
    facts.isSwitch = (p.flags & host::parameterIsSwitch) != 0;
    if (p.flags & host::parameterUsesIntegerMinMax) facts.integerRange = std::pair{p.minInteger, p.maxInteger};
    // The three float steps are set together or not at all; factsText relies on it and reads the
    // small and large ones after testing step alone.
    if (p.flags & host::parameterUsesFloatStep) {
        facts.step = p.stepFloat;
        facts.smallStep = p.smallStepFloat;
        facts.largeStep = p.largeStepFloat;
    }
    if (p.flags & host::parameterUsesIntStep) {
        facts.integerStep = p.stepInteger;
        facts.largeIntegerStep = p.largeStepInteger;
    }
    // Read without a flag; the zeroed buffer makes a label the plug-in left alone come out empty.
    facts.label = fieldText(p.label);
    facts.shortLabel = fieldText(p.shortLabel);
    if (p.flags & host::parameterSupportsDisplayIndex) facts.displayIndex = p.displayIndex;
    if (p.flags & host::parameterSupportsDisplayCategory) facts.category = fieldText(p.categoryLabel);
    facts.canRamp = (p.flags & host::parameterCanRamp) != 0;
    return facts;
}

std::string factsText(const ParameterFacts& facts) {
    std::string text;
    if (facts.isSwitch) add(text, "switch");
    if (facts.integerRange)
        add(text, "integer " + std::to_string(facts.integerRange->first) + " to " +
                      std::to_string(facts.integerRange->second));
    if (facts.step)
        add(text, "step " + number(*facts.step) + " (small " + number(*facts.smallStep) + ", large " +
                      number(*facts.largeStep) + ")");
    if (facts.integerStep)
        add(text, "integer step " + std::to_string(*facts.integerStep) + " (large " +
                      std::to_string(*facts.largeIntegerStep) + ")");
    if (!facts.label.empty()) add(text, "label '" + facts.label + "'");
    if (!facts.shortLabel.empty()) add(text, "short label '" + facts.shortLabel + "'");
    if (facts.displayIndex) add(text, "shown as " + std::to_string(*facts.displayIndex));
    if (!facts.category.empty()) add(text, "category '" + facts.category + "'");
    if (facts.canRamp) add(text, "can ramp");
    return text;
}

}  // namespace opfx
