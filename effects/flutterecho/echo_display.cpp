#include "effects/flutterecho/echo_display.h"

#include <charconv>
#include <cmath>

#include "framework/display.h"

namespace tape_echo {

namespace {

constexpr const char* kWaveShapeTexts[] = {"  SINE ", "   TRI ", "  EXP1 ", "  EXP2 "};

// "%.4f %%", written without the locale's decimal mark. A value too wide for a short
// field shows the overflow text.
void flutterText(double percent, char* text) {
    if (!(std::fabs(percent) < 1e7)) {
        copyText(text, kOverflowText);
        return;
    }
    char* end = std::to_chars(text, text + 16, percent, std::chars_format::fixed, 4).ptr;
    copyText(end, " %");
}

}  // namespace

void writeDisplay(DisplayRule rule, Shown shown, char* text) {
    const double value = shown.value;
    switch (rule) {
        case DisplayRule::twoDecimals: fixed2Text(value, text); break;
        // The percentage, balance and pan rules truncate from the stored 32-bit value.
        case DisplayRule::percent: percentText(static_cast<float>(value), text); break;
        case DisplayRule::flutter: flutterText(value, text); break;
        case DisplayRule::waveShape: copyText(text, kWaveShapeTexts[static_cast<int>(value)]); break;
        case DisplayRule::cornerOrOff:
            if (shown.off) copyText(text, kOffText);
            else intText("  %5d", wholeHertz(value), text);
            break;
        case DisplayRule::balance: balanceText(static_cast<float>(value), text); break;
        case DisplayRule::pan: panText(static_cast<float>(value), text); break;
    }
}

}  // namespace tape_echo
