// The shared display rules every effect formats its parameter values with. Each
// writes one right-aligned text with its terminating zero into the host's buffer.
// Nothing here depends on the process's locale: a host may have set one whose
// decimal mark is a comma, and the texts must stay the same.
#pragma once

#include <cstddef>

// Eight-character fixed texts.
inline constexpr char kOverflowText[] = " Huge!  ";
// Three blanks, a minus sign, two degree signs (0xB0 in Windows-1252), two blanks.
inline constexpr char kMinusInfinityText[] = "   -\xB0\xB0  ";
// What a filter corner shows while its filter is switched off.
inline constexpr char kOffText[] = "    Off  ";

// "  %.2f" of value. A value that is not finite or too wide for a short field
// (magnitude of ten million or more) shows the overflow text instead.
void fixed2Text(double value, char* text);

// "  %.2f" of 20·log10(gain); the minus-infinity text for a gain of zero or below.
void decibelText(double gain, char* text);

// Percentage rule: "   %d%%" with v × 100 truncated.
void percentText(float v, char* text);

// Balance rule: "   %d:%d " with (1 − v) × 100 and v × 100, each truncated.
void balanceText(float v, char* text);

// Pan rule: a = v × 200 − 100 truncated; "  <C>  " at 0, "  <%d" left, "  %d>" right.
void panText(float v, char* text);

// printf-style integer text, e.g. intText("  %5d", 440, text).
void intText(const char* format, int value, char* text);

// Truncation toward zero that saturates instead of overflowing (NaN gives 0), so
// an out-of-range parameter value can never make a text conversion undefined.
int truncateToInt(double value);

// The nearest integer to (hz − 0.5), halves to even: the whole-hertz figure of
// the "  %5d" frequency displays. Saturates like truncateToInt.
int wholeHertz(double hz);

// Copies a fixed text, terminator included.
void copyText(char* destination, const char* source);

// Copies text into a fixed field of the given capacity (terminator included),
// cutting what does not fit and zero-filling the rest of the field.
void copyTruncated(char* field, std::size_t capacity, const char* text);

template <std::size_t N>
void copyTruncated(char (&field)[N], const char* text) {
    copyTruncated(field, N, text);
}
