/*
 * Converts levels to decibels, giving null for zero, negative and NaN levels alike, and prints
 * whole JSON documents, flushing after each.
 */
#include "host/cli/json_output.h"

#include <cmath>

namespace opfx {

nlohmann::ordered_json decibelsJson(double level) {
    if (!(level > 0.0)) return nullptr;
    return 20.0 * std::log10(level);
}

void printJson(std::FILE* to, const nlohmann::ordered_json& document) {
    const std::string text = document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::fprintf(to, "%s\n", text.c_str());
    std::fflush(to);
}

}  // namespace opfx
