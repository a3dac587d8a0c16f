// Parameter rows and display rules of the modulated-delay chorus effects. A row carries
// the texts a host shows beside a control (name and unit label, blanks included) and the
// rule that turns the effect's live setting into the value text. The effect supplies the
// number; the rule formats it.
#pragma once

#include "framework/display.h"

namespace chorus {

enum class DisplayRule {
    twoDecimals,  // "  %.2f" of a time in ms or a rate in Hz
    percent,      // "   %d%%" of 100 × the value, truncated
    balance,      // dry against wet: "   %d:%d "
    pan,          // "  <C>  ", "  <%d" or "  %d>"
    degrees,      // five blanks, the whole degrees, the degree sign, one blank
    cornerOrOff,  // "    Off  " while the filter is bypassed, else the whole hertz
    wholeHertz,   // "  %5d" of the whole hertz
    waveShape,    // the oscillator's shape 0 to 3: "  SINE ", "   TRI ", "  EXP1 ", "  EXP2 "
    polarity,     // "     In" at 0.0 and below, "    Out" above
};

struct ParameterRow {
    const char* name;
    const char* label;
    DisplayRule display;
};

// What a rule formats: the setting, and for a filter corner whether the filter is bypassed.
struct Shown {
    double value;
    bool off = false;
};

inline constexpr const char* kWaveShapeTexts[] = {"  SINE ", "   TRI ", "  EXP1 ", "  EXP2 "};

inline void writeDisplay(DisplayRule rule, Shown shown, char* text) {
    const double value = shown.value;
    switch (rule) {
        case DisplayRule::twoDecimals: fixed2Text(value, text); break;
        // The percentage, balance and pan rules truncate from the stored 32-bit value.
        case DisplayRule::percent: percentText(static_cast<float>(value), text); break;
        case DisplayRule::balance: balanceText(static_cast<float>(value), text); break;
        case DisplayRule::pan: panText(static_cast<float>(value), text); break;
        case DisplayRule::degrees: intText("     %d\xB0 ", truncateToInt(value), text); break;
        case DisplayRule::cornerOrOff:
            if (shown.off) copyText(text, kOffText);
            else intText("  %5d", wholeHertz(value), text);
            break;
        case DisplayRule::wholeHertz: intText("  %5d", wholeHertz(value), text); break;
        case DisplayRule::waveShape: copyText(text, kWaveShapeTexts[static_cast<int>(value)]); break;
        case DisplayRule::polarity: copyText(text, value <= 0.0 ? "     In" : "    Out"); break;
    }
}

}  // namespace chorus
