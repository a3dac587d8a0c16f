// One parameter as an effect declares it, once: the texts a host shows beside the control,
// the program record field that keeps its value, the number its display shows (in display
// units, from the normalised value and the sample rate) and the rule that formats that
// number. The effect's table of these rows is all that names, labels, displays, program
// records and program selection need (declared_effect.h).
#pragma once

#include <cstdint>
#include <span>

#include "framework/display.h"

enum class DisplayRule {
    number,       // "  %.2f" of the number: a time in ms or s, a rate in Hz, a size
    decibels,     // "  %.2f" of 20·log10 of a linear gain; the minus-infinity text at 0 or below
    percent,      // "   %d%%" of 100 × the number, truncated
    balance,      // dry against wet: "   %d:%d "
    pan,          // "  <C>  ", "  <%d" or "  %d>"
    degrees,      // five blanks, the whole degrees, the degree sign, one blank
    wholeHertz,   // "  %5d" of the whole hertz
    cornerOrOff,  // the off text where the row's off test says the filter is off, else whole hertz
    choice,       // the row's choice text of the number, an index
    polarity,     // "     In" at 0.0 and below, "    Out" above
    onOff,        // "   On  " for any value but 0.0, else "  Off  "
    own,          // the row's own format
};

// The number a display shows for a normalised value v at a sample rate.
using ShownNumber = double (*)(float v, float sampleRate);

// What other faces of an effect (the LV2 description, hosts that key settings by name)
// need of a row, whatever the program record: its texts, the number it shows and how.
struct ParameterFacts {
    const char* name;
    const char* label;
    DisplayRule display;
    ShownNumber shown;
    bool (*off)(float v);
    std::span<const char* const> choices;
    const char* readableName;
    const char* readableUnit;
};

// The number of a row that shows its normalised value itself.
inline double valueItself(float v, float) { return v; }

// The number of a row that shows what a law makes of the value, at any sample rate.
template <float (*law)(float)>
double shownBy(float v, float) {
    return law(v);
}

template <typename Program>
struct ParameterDeclaration {
    const char* name;
    const char* label;
    float Program::*field;
    DisplayRule display;
    ShownNumber shown = valueItself;
    // cornerOrOff: whether the filter is switched off at this value.
    bool (*off)(float v) = nullptr;
    // choice: the texts, by index.
    std::span<const char* const> choices = {};
    // own: the format of the number.
    void (*format)(double shown, char* text) = nullptr;
    // A name that tells the parameter apart from every other of its effect, where the
    // name and label texts do not ("Mid 1 Freq"); null: made from them.
    const char* readableName = nullptr;
    // The unit of the shown number where the label does not give it; null: the label's.
    const char* readableUnit = nullptr;

    constexpr ParameterFacts facts() const {
        return {name, label, display, shown, off, choices, readableName, readableUnit};
    }
};

// A row with a readable name of its own and, where the label does not say it, its unit.
template <typename Program>
constexpr ParameterDeclaration<Program> readableAs(const char* readableName, ParameterDeclaration<Program> row,
                                                   const char* readableUnit = nullptr) {
    row.readableName = readableName;
    row.readableUnit = readableUnit;
    return row;
}

// Formats a shown number by a row's rule; v is the normalised value, for the off test.
template <typename Program>
void writeDisplay(const ParameterDeclaration<Program>& row, float v, double shown, char* text) {
    switch (row.display) {
        case DisplayRule::number: fixed2Text(shown, text); break;
        case DisplayRule::decibels: decibelText(shown, text); break;
        // The percentage, balance and pan rules truncate from the 32-bit setting.
        case DisplayRule::percent: percentText(static_cast<float>(shown), text); break;
        case DisplayRule::balance: balanceText(static_cast<float>(shown), text); break;
        case DisplayRule::pan: panText(static_cast<float>(shown), text); break;
        case DisplayRule::degrees: intText("     %d\xB0 ", truncateToInt(shown), text); break;
        case DisplayRule::wholeHertz: intText("  %5d", wholeHertz(shown), text); break;
        case DisplayRule::cornerOrOff:
            if (row.off(v)) copyText(text, kOffText);
            else intText("  %5d", wholeHertz(shown), text);
            break;
        case DisplayRule::choice: copyText(text, row.choices[static_cast<std::size_t>(shown)]); break;
        case DisplayRule::polarity: copyText(text, shown <= 0.0 ? "     In" : "    Out"); break;
        case DisplayRule::onOff: copyText(text, shown != 0.0 ? "   On  " : "  Off  "); break;
        case DisplayRule::own: row.format(shown, text); break;
    }
}
