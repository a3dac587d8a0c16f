// The value-to-text operations of EffectBase: fixed eight-character texts for
// numbers, decibels, frequencies, durations and integers.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/display.h"
#include "framework/effect_base.h"

namespace {

// Builds the eight-character fixed-point text of value. Real is the width the
// digits are worked out in; nextDigitPlace moves one decimal place to the right
// (first build: divide by 10; later build: multiply by 0.1 at extended precision).
template <typename Real, Real (*nextDigitPlace)(Real)>
void fixedPointText(float value, char* text) {
    Real d = value;
    const bool negative = d < 0;
    if (negative) d = -d;
    // Seven integer digits (six with a sign) fill the eight characters with the
    // point; a wider integer part cannot be shown and gets the overflow text.
    const Real limit = negative ? Real(1000000.0) : Real(10000000.0);
    if (!(d < limit)) {  // also catches NaN
        std::memcpy(text, kOverflowText, sizeof kOverflowText);
        return;
    }

    char integerDigits[8];
    int integerCount = 0;
    int count = negative ? 2 : 1;
    Real ip = std::floor(d);
    do {
        integerDigits[integerCount++] = static_cast<char>('0' + static_cast<int>(std::fmod(ip, Real(10))));
        ip = nextDigitPlace(ip);
        ++count;
    } while (ip >= Real(1) && count < 8);

    char* out = text;
    if (negative) *out++ = '-';
    while (integerCount > 0) *out++ = integerDigits[--integerCount];
    *out++ = '.';

    const int fractionCount = 8 - count;
    if (fractionCount > 0) {
        static constexpr double kPowersOfTen[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
        Real f = std::fmod(d, Real(1)) * Real(kPowersOfTen[fractionCount]);
        for (int i = fractionCount - 1; i >= 0; --i) {
            out[i] = f > Real(0) ? static_cast<char>('0' + static_cast<int>(std::fmod(f, Real(10)))) : '0';
            f = nextDigitPlace(f);
        }
        out += fractionCount;
    }
    *out = 0;
}

double divideByTen(double x) { return x / 10.0; }
long double timesOneTenth(long double x) { return x * static_cast<long double>(0.1); }

}  // namespace

void EffectBase::floatToText(float value, char* text) {
    if (dividesTenthsInDouble(build)) fixedPointText<double, divideByTen>(value, text);
    else fixedPointText<long double, timesOneTenth>(value, text);
}

void EffectBase::dbToText(float gain, char* text) {
    if (gain <= 0.0f) {
        std::memcpy(text, kMinusInfinityText, sizeof kMinusInfinityText);
        return;
    }
    floatToText(static_cast<float>(20.0 * std::log10(static_cast<double>(gain))), text);
}

void EffectBase::hzToText(float samples, char* text) {
    if (samples == 0.0f) floatToText(0.0f, text);
    else floatToText(static_cast<float>(static_cast<double>(getSampleRate()) / samples), text);
}

void EffectBase::msToText(float samples, char* text) {
    floatToText(static_cast<float>(static_cast<double>(samples) * 1000.0 / getSampleRate()), text);
}

void EffectBase::longToText(std::int32_t value, char* text) {
    if (value >= 100000000) {
        std::memcpy(text, kOverflowText, sizeof kOverflowText);
        return;
    }
    char wide[16];
    std::snprintf(wide, sizeof wide, "%7d", value);
    wide[8] = 0;
    std::memcpy(text, wide, std::strlen(wide) + 1);
}
