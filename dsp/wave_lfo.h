// WaveLfo: the low-frequency oscillator that sweeps delay times. It reads one of four wave
// shapes (SINE, TRI, EXP1, EXP2; see wave_table.h) at a position that grows by step table
// entries per output sample, linearly interpolated; values lie between -1 and +1.
//
//   rate   Hz, 1.0 after construction, never below 0.001
//   phase  degrees; phaseOffset = the phase in table entries, for a second voice that reads
//          valueAt(getPosition() + getPhaseOffset()) before the owner calls tick()
//   shape  0 to 3, 0 (SINE) after construction
//
// Rate and phase changes move step and phaseOffset only, so the wave continues without a
// jump. First revision: all LFOs of a library share one table; second: each owns its own.
//
// A processing loop runs the LFO through its BlockState, taken with beginBlock() and handed
// back with endBlock(), so that the position stays in a register. Over a chunk whose
// positions stay in range (staysInRange), the ...InRange readings give the same values
// without the floor and saturation that arbitrary positions need.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "dsp/finite_state.h"
#include "dsp/op_audio_part.h"
#include "dsp/wave_table.h"

class WaveLfo : public OpAudioPart {
public:
    enum Shape : int { SINE = 0, TRI = 1, EXP1 = 2, EXP2 = 3 };

    WaveLfo();
    WaveLfo(const WaveLfo&) = delete;
    WaveLfo& operator=(const WaveLfo&) = delete;

    // An LFO's clear() is its reset(): back to the start of the shape.
    void clear() override { reset(); }
    void update() override;
    virtual float getRate();
    virtual void setRate(float hz);
    virtual float getPhaseDegrees();

    void reset();
    void selectShape(int index);
    void setPhase(float degrees);

    // What a processing loop runs: the selected shape, position, step and phase offset as a
    // value of their own, taken with beginBlock() and handed back with endBlock().
    struct BlockState {
        const float* shapeTable;
        double position;
        double step;
        float phaseOffset;

        float valueAt(double p) const { return WaveLfo::valueIn(shapeTable, p); }
        // The value a second voice reads, ahead by the phase offset.
        float valueAhead() const { return valueAt(position + phaseOffset); }

        float tick() {
            const float value = valueAt(position);
            position += step;
            return value;
        }

        // Whether the next frames positions, as they are and ahead by the phase offset, all
        // lie above 0 and below 2^51, where the ...InRange readings serve without floor or
        // saturation. Steps never go backwards, so the first positions are the lowest, and
        // a few hundred rounded steps cannot carry a position beyond twice their exact sum.
        bool staysInRange(int frames) const {
            const double ahead = position + phaseOffset;
            const double reach = 2.0 * frames * step;
            return step >= 0.0 && position > 0.0 && ahead > 0.0 && position + reach < kInRangeLimit &&
                   ahead + reach < kInRangeLimit;
        }

        float valueAheadInRange() const { return WaveLfo::valueInRange(shapeTable, position + phaseOffset); }

        float tickInRange() {
            const float value = WaveLfo::valueInRange(shapeTable, position);
            position += step;
            return value;
        }
    };

    BlockState beginBlock() const { return {shapeTable, position, step, phaseOffset}; }
    void endBlock(const BlockState& state) { position = state.position; }

    float valueAt(double p) const { return valueIn(shapeTable, p); }

    float tick() {
        const float value = valueAt(position);
        position += step;
        return value;
    }

    int getShape() const { return shape; }
    double getPosition() const { return position; }
    bool holdsFinitePosition() const { return allFinite(position); }
    double getStep() const { return step; }
    float getPhaseOffset() const { return phaseOffset; }
    // The selected shape's kWaveTableLength entries and its guard entry.
    const float* getShapeTable() const { return shapeTable; }

private:
    static constexpr std::int64_t kMask = kWaveTableLength - 1;
    static constexpr float kTableLengthF = static_cast<float>(kWaveTableLength);
    static constexpr double kIndexLimit = 4611686018427387904.0;    // 2^62
    static constexpr double kInRangeLimit = 2251799813685248.0;     // 2^51, with room below 2^52

    static float valueIn(const float* shapeTable, double p) {
        // A position above 0 and below the index limit, where every running LFO is,
        // truncates to its floor; only other positions need floor and saturation.
        if (p > 0.0 && p < kIndexLimit) {
            return valueInRange(shapeTable, p);
        }
        const double whole = std::floor(p);
        return interpolated(shapeTable, static_cast<int>(indexOf(whole) & kMask), p - whole);
    }

    // p above 0 and below the index limit.
    static float valueInRange(const float* shapeTable, double p) {
        const auto whole = static_cast<std::int64_t>(p);
        return interpolated(shapeTable, static_cast<int>(whole & kMask), p - static_cast<double>(whole));
    }

    static float interpolated(const float* shapeTable, int k, double fraction) {
        return static_cast<float>((1.0 - fraction) * static_cast<double>(shapeTable[k]) +
                                  fraction * static_cast<double>(shapeTable[k + 1]));
    }

    // floor(p) as an integer whose low bits are exact; a position beyond any sensible
    // range (or not a number) saturates instead of making the conversion undefined.
    // Plain comparisons keep this inline; NaN fails the first one and goes to -2^62.
    static std::int64_t indexOf(double whole) {
        const double atLeastLowest = whole > -kIndexLimit ? whole : -kIndexLimit;
        return static_cast<std::int64_t>(atLeastLowest < kIndexLimit ? atLeastLowest : kIndexLimit);
    }

    std::unique_ptr<float[]> ownTable;  // second revision only
    const float* table = nullptr;
    float rate = 1.0f;
    double position = 0.0;
    double step = 0.0;
    const float* shapeTable = nullptr;
    int shape = 0;
    float phase = 0.0f;
    float phaseOffset = 0.0f;
};
