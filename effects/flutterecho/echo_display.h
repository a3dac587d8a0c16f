// The tape echo's own display format: the flutter depth in per cent.
#pragma once

namespace tape_echo {

// "%.4f %%" of the depth in per cent.
void flutterText(double percent, char* text);

}  // namespace tape_echo
