// The value of pi that the filter designs and the phasers' sweeps use: eleven decimals,
// as these effects have always been computed, not the double nearest to pi.
#pragma once

inline constexpr double kPi = 3.14159265359;
