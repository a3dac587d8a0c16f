/*
 * Finds a plug-in's catalogue entry, resolves the showcase in it to parameter indexes and values,
 * and writes such settings as text. Lookups leave the parameter values to the catalogue's
 * resolver, while settingsText itself sets them on the plug-in.
 */
#include "host/cli/showcase.h"

#include <filesystem>

#include "catalogue/catalogue.h"
#include "catalogue/parameter_names.h"
#include "framework/aeffect.h"
#include "host/cli/display_value.h"
#include "host/cli/plugin_text.h"

namespace opfx {
namespace {

// The parameter's name, with #K when others share it.
std::string settingName(host::Plugin& plugin, std::int32_t index) {
    const std::string name = shownText(plugin.parameterName(index));
    int count = 0;
    int position = 0;
    for (std::int32_t i = 0; i < plugin.numParams(); ++i) {
        // Names are compared by key, so the numbering follows nameKey's idea of equal names.
        if (nameKey(shownText(plugin.parameterName(i))) != nameKey(name)) continue;
        ++count;
        // Counts the parameter itself, so positions start at 1: for Gain, Mid, Mid, index 2 gives
        // "Mid#2".
        if (i <= index) ++position;
    }
    return count > 1 ? name + "#" + std::to_string(position) : name;
}

}  // namespace

std::optional<std::vector<ParameterSetting>> showcaseOf(host::Plugin& plugin) {
    const catalogue::Entry* entry = catalogue::byDeliverable(std::filesystem::path(plugin.path()).stem().string());
    // The null test must come first, as the ID is read from the entry.
    if (!entry || fourCharCode(entry->uniqueId) != plugin.uniqueId()) return std::nullopt;
    std::vector<ParameterSetting> settings;
    for (const auto& [index, value] : catalogue::resolve(plugin, entry->showcase)) settings.push_back({index, value});
    return settings;
}

std::vector<ParameterSetting> showcaseSettings(host::Plugin& plugin) {
    return showcaseOf(plugin).value_or(std::vector<ParameterSetting>{});
}

std::string settingsText(host::Plugin& plugin, const std::vector<ParameterSetting>& settings) {
    // A loop of its own, since one parameter's display may depend on another's value.
    for (const auto& [index, value] : settings) plugin.setParameter(index, value);
    std::string text;
    for (const auto& [index, value] : settings)
        text += (text.empty() ? "" : ", ") + settingName(plugin, index) + "=" + displayWithUnit(plugin, index);
    return text;
}

}  // namespace opfx
