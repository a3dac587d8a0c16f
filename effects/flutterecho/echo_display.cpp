#include "effects/flutterecho/echo_display.h"

#include <charconv>
#include <cmath>

#include "framework/display.h"

namespace tape_echo {

// Written without the locale's decimal mark. A value too wide for a short field shows the
// overflow text.
void flutterText(double percent, char* text) {
    if (!(std::fabs(percent) < 1e7)) {
        copyText(text, kOverflowText);
        return;
    }
    char* end = std::to_chars(text, text + 16, percent, std::chars_format::fixed, 4).ptr;
    copyText(end, " %");
}

}  // namespace tape_echo
