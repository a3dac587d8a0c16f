/*
 * Turns the parameter names used in the catalogue into indices of a loaded plug-in. For each
 * setting, resolve calls parameterIndex, which splits off an optional "#K", evens out the blanks
 * and compares the rest with every name the plug-in reports. A name has to pick out exactly one
 * parameter; otherwise UnresolvedName is thrown and no partial list comes back.
 */
#include "catalogue/parameter_names.h"

#include <charconv>
#include <filesystem>
#include <string>

namespace catalogue {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string normalised(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (!blank(c)) {
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            // A run of blanks or tabs leaves one space, and leading ones leave none because out is
            // still empty. At most one trailing space remains to be removed below.
            out += ' ';
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// "Mid#2" -> ("Mid", 2); a name without a count -> (name, 0).
std::pair<std::string, int> nameAndCount(std::string_view parameter) {
    // The last '#' is taken, so a name may contain one itself.
    const auto hash = parameter.rfind('#');
    if (hash != std::string_view::npos) {
        const std::string_view digits = parameter.substr(hash + 1);
        int count = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
        // The digits must reach the end and give a count above 0; otherwise, as in "Mid#x" or
        // "Mid#0", the '#' is treated as part of the name.
        if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size() && count > 0)
            return {normalised(parameter.substr(0, hash)), count};
    }
    return {normalised(parameter), 0};
}

}  // namespace

std::int32_t parameterIndex(host::Plugin& plugin, std::string_view parameter) {
    const auto [name, count] = nameAndCount(parameter);
    std::vector<std::int32_t> matches;
    for (std::int32_t i = 0; i < plugin.numParams(); ++i)
        if (normalised(plugin.parameterName(i)) == name) matches.push_back(i);
    const std::string where = std::filesystem::path(plugin.path()).filename().string() + ": catalogue parameter '" +
                              std::string(parameter) + "' ";
    if (matches.empty()) throw UnresolvedName(where + "names no parameter");
    // An ambiguous plain name is refused rather than settled by taking the first match.
    if (count == 0 && matches.size() > 1)
        throw UnresolvedName(where + "names " + std::to_string(matches.size()) + " parameters; write " + name +
                             "#1 to " + name + "#" + std::to_string(matches.size()));
    if (count > static_cast<int>(matches.size()))
        throw UnresolvedName(where + "asks for more parameters of that name than the " +
                             std::to_string(matches.size()) + " there are");
    // K counts from 1 and the vector from 0, so "Mid#2" takes matches[1].
    return matches[count == 0 ? 0 : static_cast<std::size_t>(count - 1)];
}

std::vector<std::pair<std::int32_t, float>> resolve(host::Plugin& plugin, const std::vector<Setting>& settings) {
    std::vector<std::pair<std::int32_t, float>> resolved;
    for (const Setting& s : settings) resolved.emplace_back(parameterIndex(plugin, s.parameter), s.value);
    return resolved;
}

}  // namespace catalogue
