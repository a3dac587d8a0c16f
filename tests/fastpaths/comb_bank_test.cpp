// The reverb's comb bank run in vector lanes (addCombBank, with each build of the lanes)
// against the same combs run one after the other (DampedComb::addChunk), bit for bit:
// the group sums of every frame, block after block, so that each block also reads the
// loop state the one before left.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "dsp/silence_before_rounding.h"
#include "dsp/vector_variant.h"
#include "effects/ambience/comb_bank.h"
#include "tests/fastpaths/same_bits.h"

namespace {

using fastpaths::sameBits;

struct Setting {
    const char* name;
    float sampleRate;
    float loopSeconds;  // of the first comb; each further one a sixteenth longer
    float decaySeconds;
    double highDamp;    // of the first comb; each further one a fortieth more
    float lowDamp;
    float inputScale;   // near silence lets the loops fall silent and clear their filters
    bool withInfinity;  // one infinite input sample, which leaves the loops NaN
};

const Setting kSettings[] = {
    {"moderate feedback", 44100.0f, 0.004f, 1.0f, 0.3, 0.05f, 1.0f, false},
    {"feedback near one, least damping", 44100.0f, 0.0045f, 1e6f, 0.0, 0.0f, 1.0f, false},
    {"damping beyond the feedback", 44100.0f, 0.004f, 2.0f, 0.9, 0.5f, 1.0f, false},
    {"short decay near silence", 44100.0f, 0.004f, 0.01f, 0.45, 0.05f, 1e-7f, false},
    {"loops shorter than a block", 8000.0f, 0.002f, 1.0f, 0.3, 0.05f, 1.0f, false},
    {"some loops shorter than a block", 44100.0f, 0.0012f, 3.0f, 0.2, 0.1f, 1.0f, false},
    {"an infinite sample", 44100.0f, 0.004f, 1.0f, 0.3, 0.05f, 1.0f, true},
    {"infinite low damping", 44100.0f, 0.004f, 1.0f, 0.3, std::numeric_limits<float>::infinity(), 1.0f, false},
};

void configure(CombBank& combs, const Setting& setting) {
    for (int i = 0; i < kCombLanes; ++i) {
        DampedComb& comb = combs[static_cast<std::size_t>(i)];
        const float loop = setting.loopSeconds * (1.0f + static_cast<float>(i) / 16.0f);
        comb.setSampleRate(setting.sampleRate);
        comb.reserveLoop(loop);
        comb.setLoopSeconds(loop);
        comb.setDecaySeconds(setting.decaySeconds);
        comb.setHighDamp(setting.highDamp * (1.0 + i / 40.0));
        comb.setLowDamp(setting.lowDamp);
    }
}

struct Variant {
    const char* name;
    CombLanesRun run;
    bool available;
};

void PrintTo(const Variant& variant, std::ostream* out) { *out << variant.name; }

std::vector<Variant> variants() {
    return {{"baseline", runCombLanesBaseline, true},
            {"wide", runCombLanesWide, wideVariantRuns()},
            {"widest", runCombLanesWidest, widestCombLanesRun()}};
}

class CombBankLanes : public ::testing::TestWithParam<Variant> {};

TEST_P(CombBankLanes, MatchTheCombsRunOneAfterTheOther) {
    const Variant variant = GetParam();
    if (!variant.available) GTEST_SKIP() << "this processor does not run the " << variant.name << " build";
    for (const Setting& setting : kSettings) {
        SCOPED_TRACE(setting.name);
        fastpaths::Random random(7u);
        CombBank lanes;
        CombBank reference;
        configure(lanes, setting);
        configure(reference, setting);
        int frameCount = 0;
        for (int round = 0; round < 3; ++round) {
            for (int frames : {0, 1, 61, 512}) {
                SCOPED_TRACE(::testing::Message() << "block of " << frames << " in round " << round);
                std::vector<float> x(static_cast<std::size_t>(frames));
                std::vector<double> groupA(x.size());
                for (std::size_t n = 0; n < x.size(); ++n) {
                    x[n] = random.sample() * setting.inputScale;
                    groupA[n] = random.uniform(-0.5, 0.5);
                }
                if (setting.withInfinity && round == 1 && frames == 61)
                    x[30] = std::numeric_limits<float>::infinity();
                std::vector<double> groupB(x.size(), 0.0);
                std::vector<double> expectedA = groupA;
                std::vector<double> expectedB = groupB;
                addCombBank(lanes, variant.run, x.data(), groupA.data(), groupB.data(), frames);
                for (std::size_t i = 0; i < reference.size(); ++i) {
                    std::vector<double>& sums = i < reference.size() / 2 ? expectedA : expectedB;
                    reference[i].addChunk(x.data(), sums.data(), frames);
                }
                for (std::size_t n = 0; n < x.size(); ++n) {
                    const int frame = frameCount + static_cast<int>(n);
                    ASSERT_TRUE(sameBits(expectedA[n], groupA[n])) << "group A, frame " << frame;
                    ASSERT_TRUE(sameBits(expectedB[n], groupB[n])) << "group B, frame " << frame;
                }
                frameCount += frames;
            }
        }
        for (std::size_t i = 0; i < reference.size(); ++i)
            EXPECT_EQ(reference[i].holdsFiniteState(), lanes[i].holdsFiniteState()) << "comb " << i;
    }
}

// The lanes test a loop signal for silence before rounding it to float.
TEST(SilenceBeforeRounding, DecidesAsTheRoundedSignalWould) {
    const double level = kSilenceLevel;
    const double above = std::nextafter(kSilenceLevel, 1.0f);
    const double halfway = (level + above) / 2.0;
    for (double magnitude : {0.0, level, std::nextafter(halfway, 0.0), halfway, std::nextafter(halfway, 1.0), above,
                             1e-8, 2e-8}) {
        for (double d : {magnitude, -magnitude}) {
            EXPECT_EQ(isSilent(static_cast<float>(d)), std::fabs(d) <= kSilentBeforeRounding) << d;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, CombBankLanes, ::testing::ValuesIn(variants()),
                         [](const ::testing::TestParamInfo<Variant>& build) { return std::string(build.param.name); });

}  // namespace
