#include "host/cli/showcase.h"

#include <filesystem>

#include "catalogue/catalogue.h"
#include "catalogue/parameter_names.h"
#include "framework/aeffect.h"

namespace opfx {

std::vector<ParameterSetting> showcaseSettings(host::Plugin& plugin) {
    const catalogue::Entry* entry = catalogue::byDeliverable(std::filesystem::path(plugin.path()).stem().string());
    if (!entry || fourCharCode(entry->uniqueId) != plugin.uniqueId()) return {};
    std::vector<ParameterSetting> settings;
    for (const auto& [index, value] : catalogue::resolve(plugin, entry->showcase)) settings.push_back({index, value});
    return settings;
}

}  // namespace opfx
