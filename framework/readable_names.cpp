/*
 * Names an effect's parameters by comparing all of them with each other. readableParameterName
 * collects the rows, namesWithLabels appends labels where names clash, and the ordinal is worked
 * out last, on the labelled names. Nothing is cached, so each call asks the effect for its rows
 * again.
 */
#include "framework/readable_names.h"

#include <vector>

#include "framework/effect_base.h"

std::string tidiedText(std::string_view text) {
    std::string tidied;
    bool blank = false;
    for (char c : text) {
        if (c == ' ') {
            // A blank is just remembered here and written before the next other character, so
            // blanks at the ends drop out: "  Mid  Hz " gives "Mid Hz".
            blank = !tidied.empty();
            continue;
        }
        if (blank) tidied += ' ';
        blank = false;
        tidied += c;
    }
    return tidied;
}

namespace {

// Each parameter's readable name, or its tidied name followed by its label where another
// parameter shares the name.
std::vector<std::string> namesWithLabels(const std::vector<ParameterFacts>& all) {
    std::vector<std::string> names;
    for (const ParameterFacts& facts : all)
        names.push_back(facts.readableName ? facts.readableName : tidiedText(facts.name ? facts.name : ""));
    // Clashes are looked for in the unlabelled names, so a label added to one row does not hide
    // the clash from the others.
    std::vector<std::string> labelled = names;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].readableName) continue;
        for (std::size_t j = 0; j < all.size(); ++j) {
            if (j == i || names[j] != names[i]) continue;
            const std::string label = tidiedText(all[i].label ? all[i].label : "");
            if (!label.empty()) labelled[i] += " " + label;
            break;
        }
    }
    return labelled;
}

}  // namespace

std::string readableParameterName(const EffectBase& effect, std::int32_t index) {
    std::vector<ParameterFacts> all;
    for (ParameterFacts facts{}; effect.describeParameter(static_cast<std::int32_t>(all.size()), facts);)
        all.push_back(facts);
    if (index < 0 || static_cast<std::size_t>(index) >= all.size()) return {};
    const std::vector<std::string> names = namesWithLabels(all);
    const std::string& name = names[static_cast<std::size_t>(index)];
    // If three rows are all named "Gain", index 1 is ordinal 2 of 3 and becomes "Gain 2".
    int ordinal = 0;
    int count = 0;
    for (std::size_t j = 0; j < names.size(); ++j) {
        if (names[j] != name) continue;
        ++count;
        if (j <= static_cast<std::size_t>(index)) ++ordinal;
    }
    return count > 1 ? name + " " + std::to_string(ordinal) : name;
}
