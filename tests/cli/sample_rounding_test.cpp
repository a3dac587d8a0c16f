// How opfx render turns float samples into integers: rounded to nearest and
// clamped by the host, clamped samples counted, TPDF dither at 16 bits.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/cli/cli_harness.h"

namespace cli_test {
namespace {

// Follows chosen values through a render and back, measured in steps of the output's integer width
// (LSB). renderLsb scales them to floats, runs opfx with a plug-in that leaves samples alone, and
// scales the output file back, so a difference comes from the conversion. The tests give it edge
// values, a fine ramp and a constant level; the check of float output calls opfx directly.
constexpr int kRate = 44100;
const std::string kFaulty = testPlugin("cli_faulty");  // 2 in, 2 out: passes through

// Both values are in steps of the output width, so most rows of a table can serve 16 and 24 bits
// alike.
struct Rounding {
    float input;      // in LSB of the output width
    double expected;  // in LSB
};

// Renders one channel of `lsb` values (in LSB of `bits`) and answers channel 0 of the output, in LSB.
std::vector<double> renderLsb(const TempFolder& folder, const std::vector<float>& lsb, int bits,
                              std::vector<std::string> extra, Outcome* outcome = nullptr) {
    // At 16 bits this is 32768, so an input of 1.4 LSB is written as 1.4 / 32768. Dividing by a
    // power of two adds no rounding error of its own.
    const double scale = std::ldexp(1.0, bits - 1);
    host::AudioBuffers input(1, static_cast<std::int32_t>(lsb.size()));
    for (std::size_t i = 0; i < lsb.size(); ++i) input.at(0, static_cast<int>(i)) = static_cast<float>(lsb[i] / scale);
    writeAudio(folder / "in.wav", input, kRate);
    std::vector<std::string> args{"render", kFaulty, folder / "in.wav", folder / "out.wav", "--tail", "0",
                                  "--bits", std::to_string(bits), "--overwrite"};
    args.insert(args.end(), extra.begin(), extra.end());
    const Outcome run = runOpfx(args);
    // An ASSERT would not compile here, because it returns without a value and this function has
    // to give one.
    EXPECT_EQ(run.status, 0) << run.err;
    if (outcome) *outcome = run;
    const Audio out = readAudio(folder / "out.wav");
    std::vector<double> result;
    for (int i = 0; i < out.samples.frames(); ++i) result.push_back(out.samples.at(0, i) * scale);
    return result;
}

TEST(SampleRounding, IntegerOutputsRoundToNearestAndClamp) {
    for (const int bits : {16, 24}) {
        // The highest integer is top - 1 and the lowest is -top: 32767 and -32768 at 16 bits.
        // Hence -top itself fits and is not counted as clipped.
        const double top = std::ldexp(1.0, bits - 1);
        const Rounding cases[] = {
            {-0.0328f, 0.0},  // -1e-6 at 16 bits: a tiny negative value is 0, not -1 LSB
            {0.4f, 0.0},  {1.4f, 1.0},   {1.6f, 2.0},        {-0.4f, 0.0},
            {-1.4f, -1.0}, {-1.6f, -2.0}, {100.49f, 100.0},   {-100.51f, -101.0},
            {static_cast<float>(top - 0.9), top - 1.0},       // rounds up to the top, no further
            {static_cast<float>(-top), -top},
            {static_cast<float>(2.0 * top), top - 1.0},       // clamped
            {static_cast<float>(-2.0 * top), -top},           // clamped
        };
        std::vector<float> lsb;
        for (const auto& c : cases) lsb.push_back(c.input);
        TempFolder folder;
        Outcome run;
        // Dither is on by default at 16 bits and would blur the exact results expected here.
        const std::vector<double> out = renderLsb(folder, lsb, bits, {"--dither", "none"}, &run);
        ASSERT_EQ(out.size(), lsb.size());
        for (std::size_t i = 0; i < lsb.size(); ++i) {
            EXPECT_EQ(out[i], cases[i].expected) << bits << " bits, input " << cases[i].input << " LSB";
        }
        // Two channels of two clamped samples each.
        EXPECT_NE(run.out.find("samples clipped 4,"), std::string::npos) << run.out;
    }
}

TEST(SampleRounding, RampHasNoFlooredSample) {
    std::vector<float> lsb;
    // Runs from -39.97 to 40.03 in steps of 0.1. The extra 0.03 keeps values away from halves,
    // where the rule for ties would matter. Always rounding down would turn -0.07 into -1 instead
    // of 0.
    for (int k = -400; k <= 400; ++k) lsb.push_back(static_cast<float>(k) * 0.1f + 0.03f);
    TempFolder folder;
    const std::vector<double> out = renderLsb(folder, lsb, 16, {"--dither", "none"});
    ASSERT_EQ(out.size(), lsb.size());
    for (std::size_t i = 0; i < lsb.size(); ++i) EXPECT_EQ(out[i], std::round(lsb[i])) << lsb[i] << " LSB";
}

TEST(SampleRounding, FloatOutputsReportNoClipping) {
    TempFolder folder;
    host::AudioBuffers input(2, 100);
    input.at(0, 3) = 2.0f;
    writeAudio(folder / "in.wav", input, kRate);
    const Outcome run = runOpfx({"render", kFaulty, folder / "in.wav", folder / "out.wav", "--tail", "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The summary must leave the word out altogether, not report a count of 0.
    EXPECT_EQ(run.out.find("clipped"), std::string::npos) << run.out;
    EXPECT_EQ(readAudio(folder / "out.wav").samples.at(0, 3), 2.0f) << "floats keep what is beyond full scale";
}

TEST(SampleRounding, SixteenBitsGetRepeatableTpdfDitherWithNoOffset) {
    constexpr int kFrames = 20000;
    // Lies between two steps on purpose: plain rounding always gives 100, an error of 0.3 that
    // dither has to average out.
    constexpr float kLevel = 100.3f;  // LSB
    const std::vector<float> lsb(kFrames, kLevel);
    TempFolder folder;
    // No dither option is given, so this takes the default, which the comparison with tpdf below
    // pins down.
    const std::vector<double> dithered = renderLsb(folder, lsb, 16, {});
    double sum = 0.0;
    double largest = 0.0;
    int changed = 0;
    for (const double x : dithered) {
        sum += x - kLevel;
        largest = std::max(largest, std::fabs(x - kLevel));
        // Adds 1 for each sample that differs from the plain rounding result.
        changed += x != 100.0;
    }
    EXPECT_NEAR(sum / kFrames, 0.0, 0.05) << "the mean error";
    // One step of noise plus half a step of rounding makes 1.5; the small extra allows for 100.3
    // not being exact in float.
    EXPECT_LT(largest, 1.5 + 1e-3) << "at most one LSB of noise on top of rounding";
    EXPECT_GT(changed, kFrames / 10) << "the dither must move samples";
    EXPECT_EQ(renderLsb(folder, lsb, 16, {"--dither", "tpdf"}), dithered) << "the same noise every time";
    EXPECT_EQ(renderLsb(folder, lsb, 16, {"--dither", "none"}), std::vector<double>(kFrames, 100.0));
    EXPECT_EQ(renderLsb(folder, lsb, 24, {}), std::vector<double>(kFrames, 100.0)) << "no dither at 24 bits";
}

}  // namespace
}  // namespace cli_test
