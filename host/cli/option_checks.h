// Checks of option values whose messages speak of the option, not of the
// parser's number ranges (which would print the largest double there is).
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace opfx {

// A whole number from 0: "<what> is a whole number from 0".
CLI::Validator wholeNumberFromZero(const std::string& what);
// A number from 0, or above 0 when positive: "<what> is a number from 0" / "above 0".
CLI::Validator numberFromZero(const std::string& what, bool positive = false);

}  // namespace opfx
