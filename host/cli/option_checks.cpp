/*
 * Builds validators that parse the whole option text with from_chars and hand the parser an empty
 * string to accept or a message to refuse. Each keeps its own copy of the option's wording, since
 * it runs after the factory has returned.
 */
#include "host/cli/option_checks.h"

#include <charconv>
#include <cmath>

namespace opfx {

CLI::Validator wholeNumberFromZero(const std::string& what) {
    return CLI::Validator(
        [what](std::string& text) -> std::string {
            long long value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // from_chars stops at the first character it cannot use, so "12x" is caught by the end
            // test; empty text and overflow set the error.
            if (error != std::errc() || end != text.data() + text.size() || value < 0)
                return what + " is a whole number from 0, not " + text;
            return {};
        },
        "NUMBER");
}

CLI::Validator numberFromZero(const std::string& what, bool positive) {
    return CLI::Validator(
        [what, positive](std::string& text) -> std::string {
            double value = 0.0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            const bool inRange = positive ? value > 0.0 : value >= 0.0;
            // from_chars also reads "inf" and "nan": infinity would pass the range test, so it
            // needs isfinite.
            if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || !inRange)
                return what + " is a number " + (positive ? "above 0" : "from 0") + ", not " + text;
            return {};
        },
        "NUMBER");
}

}  // namespace opfx
