// The LV2 unit of a control port: the rule's unit where the display rule fixes one
// (percent, decibels, degrees, hertz), else the unit the row's label names. A unit that
// the LV2 units vocabulary lacks is described in place, with its symbol.
#pragma once

#include <string>

#include "framework/parameter_declaration.h"

namespace lv2face {

// A Turtle term for the unit ("units:ms", or a blank node), or empty for none.
std::string unitTermOf(const ParameterFacts& facts);

}  // namespace lv2face
