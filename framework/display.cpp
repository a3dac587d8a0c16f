/*
 * Turns parameter values into short texts in buffers the caller supplies, keeping no state between
 * calls. Percent, balance and pan figures pass through truncateToInt before printing, while
 * decibels end in fixed2Text. These display rules are not told the buffer size: integer texts may
 * take up to 24 bytes and decimal ones 15, terminator included.
 */
#include "framework/display.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

void fixed2Text(double value, char* text) {
    // The negated test also sends NaN, which fails every comparison, to the overflow text.
    if (!(std::fabs(value) < 1e7)) {
        copyText(text, kOverflowText);
        return;
    }
    char* out = text;
    *out++ = ' ';
    *out++ = ' ';
    // to_chars rounds the exact binary value to two decimals as printf does, but
    // always with a point.
    const auto result = std::to_chars(out, out + 16, value, std::chars_format::fixed, 2);
    *result.ptr = 0;
}

void decibelText(double gain, char* text) {
    if (gain <= 0.0) copyText(text, kMinusInfinityText);
    else fixed2Text(20.0 * std::log10(gain), text);
}

void percentText(float v, char* text) { intText("   %d%%", truncateToInt(v * 100.0), text); }

void balanceText(float v, char* text) {
    // The two shares truncate separately and need not add up to 100: 0.3f gives 69:30.
    std::snprintf(text, 24, "   %d:%d ", truncateToInt((1.0 - v) * 100.0), truncateToInt(v * 100.0));
}

void panText(float v, char* text) {
    const int amount = truncateToInt(v * 200.0 - 100.0);
    if (amount == 0) copyText(text, "  <C>  ");
    else if (amount < 0) intText("  <%d", -amount, text);
    else intText("  %d>", amount, text);
}

void intText(const char* format, int value, char* text) { std::snprintf(text, 24, format, value); }

int truncateToInt(double value) {
    constexpr double lowest = -2147483647.0;  // keeps -amount representable
    constexpr double highest = 2147483647.0;
    if (!(value == value)) return 0;
    if (value <= lowest) return static_cast<int>(lowest);
    if (value >= highest) return static_cast<int>(highest);
    return static_cast<int>(value);
}

int wholeHertz(double hz) {
    const double r = hz - 0.5;
    if (!(r == r)) return 0;
    double whole = std::floor(r);
    const double excess = r - whole;
    // Ties go to the even neighbour: 440 gives 439.5 and 441 gives 440.5, and both show 440.
    if (excess > 0.5 || (excess == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return truncateToInt(whole);
}

void copyText(char* destination, const char* source) { std::memcpy(destination, source, std::strlen(source) + 1); }

void copyTruncated(char* field, std::size_t capacity, const char* text) {
    // Capacity must be at least 1, since one byte is kept for the terminator.
    const std::size_t length = strnlen(text, capacity - 1);
    std::memcpy(field, text, length);
    std::memset(field + length, 0, capacity - length);
}
