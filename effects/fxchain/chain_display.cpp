/*
 * Formats a setting into the caller's text buffer by its display rule; a rule with no case here
 * leaves the buffer as it was.
 */
#include "effects/fxchain/chain_display.h"

#include "framework/display.h"

namespace fx_chain {

void writeDisplay(DisplayRule rule, Shown shown, char* text) {
    const double value = shown.value;
    switch (rule) {
        case DisplayRule::onOff: copyText(text, value != 0.0 ? "   On  " : kSectionOffText); break;
        // The percentage rule truncates from the stored 32-bit value.
        case DisplayRule::percent: percentText(static_cast<float>(value), text); break;
        case DisplayRule::twoDecimals: fixed2Text(value, text); break;
        // The bypass flag is tested first, so a bypassed filter's corner is never formatted.
        case DisplayRule::cornerOrOff:
            if (shown.off) copyText(text, kOffText);
            else intText("  %5d", wholeHertz(value), text);
            break;
    }
}

}  // namespace fx_chain
