/*
 * Fills a wave table with four shapes laid end to end: a sine, a triangle, a parabolic arch and
 * its negative. Each has a guard entry after its last one, so that interpolating between
 * neighbours needs no wrap. The first two are sampled from phase oscillators, and
 * sharedWaveTable() keeps one copy for all its callers.
 */
#include "dsp/wave_table.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "dsp/phase_oscillator.h"
#include "dsp/revision.h"

namespace {

// One cycle spans the table: sample rate L and 1 Hz.
template <typename Oscillator>
void runOneCyclePerTable(Oscillator& oscillator) {
    // The oscillator's constructor used the base range of 1; the update() reached from here brings
    // in the subclass's phaseRange().
    oscillator.setSampleRate(static_cast<float>(kWaveTableLength));
    oscillator.setRate(1.0f);
}

void fillSine(float* shape) {
    RadianOscillator oscillator;
    runOneCyclePerTable(oscillator);
    for (int i = 0; i < kWaveTableLength; ++i) {
        // Phase starts at 360 degrees, so the first entry is sin(6.2831855), about 1.7e-7 and not
        // exactly 0.
        shape[i] = static_cast<float>(std::sin(static_cast<double>(oscillator.angle())));
        oscillator.advance();
    }
    shape[kWaveTableLength] = 0.0f;
}

void fillTriangle(float* shape) {
    // The triangle's own +5 takes the place of the oscillator's angleOffset.
    QuadrantOscillator oscillator;
    runOneCyclePerTable(oscillator);
    for (int i = 0; i < kWaveTableLength; ++i) {
        const auto quarters = static_cast<float>(static_cast<double>(oscillator.getAngleStep()) * oscillator.getTime());
        shape[i] = QuadrantOscillator::triangle(quarters);
        oscillator.advance();
    }
    shape[kWaveTableLength] = 0.0f;
}

void fillArches(float* arch, float* trough) {
    constexpr double step = 2.0 * std::numbers::sqrt2 / kWaveTableLength;
    auto x = static_cast<float>(-std::numbers::sqrt2);  // accumulated in 32-bit float
    for (int i = 0; i < kWaveTableLength; ++i) {
        // With x running from -sqrt(2) to sqrt(2), the height starts near -1, peaks at +1 where x
        // crosses 0 and falls back towards -1.
        const double height = 1.0 - static_cast<double>(x) * x;
        arch[i] = static_cast<float>(height);
        trough[i] = static_cast<float>(-height);
        x = static_cast<float>(x + step);
    }
    arch[kWaveTableLength] = kArchGuardEntry;
    trough[kWaveTableLength] = -kArchGuardEntry;
}

}  // namespace

void fillWaveTable(float* table) {
    fillSine(table);
    fillTriangle(table + kWaveShapeStride);
    fillArches(table + 2 * kWaveShapeStride, table + 3 * kWaveShapeStride);
}

// Callers borrow the pointer; the static owner frees the table at program exit.
const float* sharedWaveTable() {
    // Built by the first caller; the language makes concurrent first calls wait for it.
    static const std::unique_ptr<float[]> table = [] {
        auto entries = std::make_unique<float[]>(kWaveTableSize);
        fillWaveTable(entries.get());
        return entries;
    }();
    return table.get();
}
