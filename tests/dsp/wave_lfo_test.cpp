/*
 * Checks WaveLfo, which reads one of four wave shapes from a table at a position that each tick
 * moves on by a step. The step is the rate times the sample period times the table length, so rate
 * and sample rate change the speed and leave the position alone. valueAt takes a position modulo
 * the table length and interpolates between two entries, with a guard entry after the last one.
 * The phase offset is not applied by tick; the caller adds it to the position. The revision
 * constants decide the guard entries of the arches and whether instances share a table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "dsp/revision.h"
#include "dsp/wave_lfo.h"

namespace {

constexpr int L = kWaveTableLength;

// Changes the selection of the LFO passed in. The pointer must stay good after later selections,
// since a test below holds the tables of all four shapes at once.
const float* shape(WaveLfo& lfo, int index) {
    lfo.selectShape(index);
    return lfo.getShapeTable();
}

TEST(WaveLfo, ConstructedAt1HzOnTheSineFromTheStart) {
    WaveLfo lfo;
    EXPECT_EQ(lfo.getRate(), 1.0f);
    EXPECT_EQ(lfo.getShape(), WaveLfo::SINE);
    EXPECT_EQ(lfo.getPosition(), 0.0);
    EXPECT_EQ(lfo.getPhaseOffset(), 0.0f);
    EXPECT_NEAR(lfo.getStep(), 0.7430385, 1e-7);
    // The sample period is rounded to 32-bit float before it is widened, and leaving out the inner
    // cast would break the equality.
    EXPECT_EQ(lfo.getStep(), 1.0 * static_cast<double>(static_cast<float>(1.0 / 44100.0)) * L);
}

TEST(WaveLfo, AQuarterSecondAt1HzReachesTheSinePeak) {
    WaveLfo lfo;
    for (int n = 0; n < 11025; ++n) {
        lfo.tick();
    }
    // Just short of 8192, because 1/44100 is rounded down slightly as a float and 11025 steps add
    // up the difference.
    EXPECT_NEAR(lfo.getPosition(), 8191.9998, 1e-4);
    EXPECT_NEAR(lfo.valueAt(lfo.getPosition()), 1.0f, 1e-6f);
    EXPECT_NEAR(lfo.getPhaseDegrees(), 90.0f, 1e-3f);
}

TEST(WaveLfo, TickReturnsTheValueAtThePositionThenAdvances) {
    WaveLfo lfo;
    lfo.setRate(3.7f);
    for (int n = 0; n < 1000; ++n) {
        const double position = lfo.getPosition();
        ASSERT_EQ(lfo.tick(), lfo.valueAt(position));
        ASSERT_EQ(lfo.getPosition(), position + lfo.getStep());
    }
}

// NaN ends at the lower limit too, so the step is above zero for every rate in the table.
TEST(WaveLfo, RatesBelowOneThousandthOfAHertzAreRaised) {
    const struct {
        float hz;
        float rate;
    } cases[] = {{0.0f, 0.001f},   {-5.0f, 0.001f}, {0.0009f, 0.001f}, {0.001f, 0.001f},
                 {0.0011f, 0.0011f}, {10.0f, 10.0f}, {std::nanf(""), 0.001f}};
    for (const auto& c : cases) {
        WaveLfo lfo;
        lfo.setRate(c.hz);
        EXPECT_EQ(lfo.getRate(), c.rate) << c.hz;
        EXPECT_EQ(lfo.getStep(), static_cast<double>(c.rate) * static_cast<float>(1.0 / 44100.0) * L) << c.hz;
    }
}

TEST(WaveLfo, StepFollowsTheSampleRate) {
    WaveLfo lfo;
    lfo.setRate(2.0f);
    const double at44100 = lfo.getStep();
    lfo.setSampleRate(22050.0f);
    // Exact, because halving the sample rate doubles its reciprocal, which changes only the
    // exponent of the float.
    EXPECT_EQ(lfo.getStep(), 2.0 * at44100);
}

TEST(WaveLfo, RateChangesKeepThePosition) {
    WaveLfo lfo;
    for (int n = 0; n < 500; ++n) {
        lfo.tick();
    }
    const double position = lfo.getPosition();
    const float next = lfo.valueAt(position);
    lfo.setRate(7.0f);
    lfo.setPhase(45.0f);
    lfo.setSampleRate(48000.0f);
    EXPECT_EQ(lfo.getPosition(), position);
    // The 45 degrees set above do not show here: tick reads at the bare position.
    EXPECT_EQ(lfo.tick(), next);
}

TEST(WaveLfo, TableHoldsTheFourShapesAtTheirLandmarks) {
    WaveLfo lfo;
    // Entry L lies one past the cycle and stands for its start, so interpolation after entry L - 1
    // needs no wrap.
    const struct {
        int shape;
        int index;
        float value;
    } cases[] = {{WaveLfo::SINE, 8192, 1.0f},   {WaveLfo::SINE, 24576, -1.0f}, {WaveLfo::TRI, 0, 0.0f},
                 {WaveLfo::TRI, 8192, 1.0f},    {WaveLfo::TRI, 16384, 0.0f},   {WaveLfo::TRI, 24576, -1.0f},
                 {WaveLfo::EXP1, 16384, 1.0f},  {WaveLfo::EXP2, 16384, -1.0f}, {WaveLfo::SINE, L, 0.0f},
                 {WaveLfo::TRI, L, 0.0f},       {WaveLfo::EXP1, L, kArchGuardEntry},
                 {WaveLfo::EXP2, L, -kArchGuardEntry}};
    for (const auto& c : cases) {
        EXPECT_EQ(shape(lfo, c.shape)[c.index], c.value) << "shape " << c.shape << " entry " << c.index;
    }
    EXPECT_NEAR(shape(lfo, WaveLfo::EXP1)[0], -1.0f, 1e-6f);
    EXPECT_NEAR(shape(lfo, WaveLfo::EXP2)[0], 1.0f, 1e-6f);
}

TEST(WaveLfo, GuardEntriesOfTheArchesBelongToTheRevision) {
    // The two values lie two and one float steps from -1.
    EXPECT_EQ(kArchGuardEntry, kDspRevision == 1 ? -0.9999999f : -0.99999994f);
}

TEST(WaveLfo, TableFollowsTheShapeFormulas) {
    WaveLfo lfo;
    const float* sine = shape(lfo, WaveLfo::SINE);
    const float* tri = shape(lfo, WaveLfo::TRI);
    const float* arch = shape(lfo, WaveLfo::EXP1);
    const float* trough = shape(lfo, WaveLfo::EXP2);
    for (int i = 0; i < L; ++i) {
        ASSERT_NEAR(sine[i], std::sin(2.0 * std::numbers::pi * i / L), 1e-6) << i;
        // u runs from 1 up to 4 and then from 0 to 1: entry 8192 has u = 2 and value 1, entry
        // 24576 has u = 0 and value -1. These quotients are exact in binary, hence the comparison
        // with equality.
        const double u = std::fmod(4.0 * i / L + 1.0, 4.0);
        ASSERT_EQ(tri[i], static_cast<float>(u < 2.0 ? u - 1.0 : 3.0 - u)) << i;
        // x is accumulated in 32-bit float and drifts by up to 7e-4 over the cycle.
        const double x = -std::numbers::sqrt2 + i * 2.0 * std::numbers::sqrt2 / L;
        ASSERT_NEAR(arch[i], 1.0 - x * x, 1e-3) << i;
        ASSERT_EQ(trough[i], -arch[i]) << i;
    }
}

TEST(WaveLfo, ValueAtInterpolatesIntoTheGuardEntry) {
    WaveLfo lfo;
    const float* sine = lfo.getShapeTable();
    // Halfway between entry 32767 and the guard entry, which is 0 for the sine, so only half of
    // the last entry remains.
    EXPECT_FLOAT_EQ(lfo.valueAt(32767.5), 0.5f * sine[32767]);
    EXPECT_FLOAT_EQ(lfo.valueAt(100.25), 0.75f * sine[100] + 0.25f * sine[101]);
}

TEST(WaveLfo, OnlyThePositionModuloTheTableLengthMatters) {
    WaveLfo lfo;
    for (const int shapeIndex : {WaveLfo::SINE, WaveLfo::TRI, WaveLfo::EXP1, WaveLfo::EXP2}) {
        lfo.selectShape(shapeIndex);
        for (const double p : {0.0, 1234.25, 32767.75, 16000.5}) {
            // Even a million turns, about 3.3e10, leave a double enough bits for the quarter
            // fractions, so the results must be equal.
            for (const double turns : {1.0, 7.0, 1000000.0}) {
                ASSERT_EQ(lfo.valueAt(p + turns * L), lfo.valueAt(p)) << p << " + " << turns;
            }
        }
    }
}

TEST(WaveLfo, PhaseOffsetShiftsASecondVoice) {
    WaveLfo lfo;
    lfo.setPhase(90.0f);
    // 90 / 360 * 32768 = 8192, a quarter cycle, which is the peak of the sine.
    EXPECT_EQ(lfo.getPhaseOffset(), 8192.0f);
    EXPECT_EQ(lfo.valueAt(lfo.getPosition() + lfo.getPhaseOffset()), 1.0f);
    lfo.setPhase(359.0f);
    EXPECT_FLOAT_EQ(lfo.getPhaseOffset(), 359.0f * L / 360.0f);
}

TEST(WaveLfo, ResetReturnsToTheStartOfTheShape) {
    WaveLfo lfo;
    lfo.selectShape(WaveLfo::TRI);
    for (int n = 0; n < 300; ++n) {
        lfo.tick();
    }
    lfo.reset();
    EXPECT_EQ(lfo.getPosition(), 0.0);
    EXPECT_EQ(lfo.tick(), 0.0f);
}

// Indices below SINE select SINE and those above EXP2 select EXP2. A second LFO supplies the
// expected value, so the test holds with shared and with separate tables.
TEST(WaveLfo, ShapeIndexOutsideTheTableIsKeptInside) {
    const struct {
        int requested;
        int selected;
    } cases[] = {{-1, WaveLfo::SINE}, {0, WaveLfo::SINE}, {3, WaveLfo::EXP2}, {4, WaveLfo::EXP2}, {1000, WaveLfo::EXP2}};
    for (const auto& c : cases) {
        WaveLfo lfo;
        WaveLfo reference;
        lfo.selectShape(c.requested);
        reference.selectShape(c.selected);
        EXPECT_EQ(lfo.getShape(), c.selected);
        EXPECT_EQ(lfo.valueAt(20000.5), reference.valueAt(20000.5));
    }
}

TEST(WaveLfo, WildPositionsReadInsideTheTable) {
    WaveLfo lfo;
    const double inf = std::numeric_limits<double>::infinity();
    for (const double p : {1e300, -1e300, 4e18, -7.25, inf, -inf, std::nan("")}) {
        const float v = lfo.valueAt(p);
        // NaN is accepted, as infinity and NaN have no place in the cycle; any other result has to
        // lie within the range of the shapes.
        EXPECT_TRUE(std::isnan(v) || std::fabs(v) <= 1.0f) << p;
    }
}

TEST(WaveLfo, RevisionDecidesWhoOwnsTheTable) {
    WaveLfo first;
    WaveLfo second;
    // Either way the entries have to agree; only the addresses depend on the revision.
    EXPECT_EQ(first.getShapeTable() == second.getShapeTable(), kSharedWaveTable);
    for (int i = 0; i <= L; i += 97) {
        ASSERT_EQ(first.getShapeTable()[i], second.getShapeTable()[i]);
    }
}

}  // namespace
