/*
 * Checks the sample-rate base shared by the audio parts: its starting values, the constants
 * derived from the rate, and the order in which a rate change calls the overridable steps. A small
 * subclass records that order. The destructor rule is checked at compile time, and the dump by
 * capturing stderr.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "dsp/delay_line.h"
#include "dsp/op_audio_part.h"
#include "dsp/revision.h"

namespace {

// A mismatch with the revision's constant stops the build, not just the test run.
static_assert(std::has_virtual_destructor_v<OpAudioPart> == kVirtualPartDestructor);
static_assert(std::has_virtual_destructor_v<InterpolatingDelayLine> == kVirtualPartDestructor);

TEST(OpAudioPart, StartsAt44100HzUnbypassed) {
    OpAudioPart part;
    EXPECT_EQ(part.getSampleRate(), 44100.0f);
    EXPECT_EQ(part.getSamplePeriod(), static_cast<float>(1.0 / 44100.0));
    EXPECT_EQ(part.getMsPerSample(), static_cast<float>(1000.0 / 44100.0));
    EXPECT_FALSE(part.isBypassed());
}

TEST(OpAudioPart, RateConstantsFollowTheSampleRate) {
    for (const float hz : {1000.0f, 22050.0f, 48000.0f, 96000.0f, 32768.0f}) {
        OpAudioPart part;
        part.setSampleRate(hz);
        EXPECT_EQ(part.getSampleRate(), hz);
        // The division is done in double and rounded to float once; dividing in float could differ
        // in the last bit and fail the exact comparison.
        EXPECT_EQ(part.getSamplePeriod(), static_cast<float>(1.0 / hz)) << hz;
        EXPECT_EQ(part.getMsPerSample(), static_cast<float>(1000.0 / hz)) << hz;
    }
}

// A part that counts how setSampleRate reaches the subclass's versions.
class CountingPart : public OpAudioPart {
public:
    void updateRateConstants() override {
        // The base version still runs, so the constants stay right while the call is recorded.
        OpAudioPart::updateRateConstants();
        order += 'r';
    }
    void update() override { order += 'u'; }
    std::string order;
};

TEST(OpAudioPart, SetSampleRateRecomputesRateConstantsThenCoefficients) {
    CountingPart part;
    part.setSampleRate(48000.0f);
    // Rate constants come first, because an update that computes coefficients may read them.
    EXPECT_EQ(part.order, "ru");
}

TEST(OpAudioPart, DumpWritesTheSampleRate) {
    OpAudioPart part;
    part.setSampleRate(48000.0f);
    testing::internal::CaptureStderr();
    part.dump();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "-----\n-->OpAudioPart\t[samplingRate        ] = 48000.000000\n");
}

}  // namespace
