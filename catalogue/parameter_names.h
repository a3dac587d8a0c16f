// Catalogue settings resolved against the parameter names a loaded plug-in
// reports. Names compare with blanks at their ends ignored and inner runs of
// blanks taken as one; "NAME#K" is the K-th parameter of that name, from 1.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "host/lib/plugin.h"

namespace catalogue {

// A catalogue name that names no parameter of the plug-in, or several.
class UnresolvedName : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::int32_t parameterIndex(host::Plugin& plugin, std::string_view parameter);

// Parameter index and value of each setting, in the order given.
std::vector<std::pair<std::int32_t, float>> resolve(host::Plugin& plugin, const std::vector<Setting>& settings);

}  // namespace catalogue
