// ButterworthPair (two sections in the lanes of one register) against the two sections'
// block states run one after the other, sample by sample.
#include <gtest/gtest.h>

#include <vector>

#include "dsp/butterworth_filter.h"
#include "dsp/butterworth_pair.h"
#include "tests/fastpaths/same_bits.h"

namespace {

using fastpaths::sameBits;

enum class Kind { low, high };

struct Section {
    Kind kind;
    float hz;
};

ButterworthFilter::BlockState designed(Section s, float rate, fastpaths::Random& random) {
    ButterworthLowPass low;
    ButterworthHighPass high;
    ButterworthFilter& filter = s.kind == Kind::low ? static_cast<ButterworthFilter&>(low) : high;
    filter.setSampleRate(rate);
    filter.setFrequency(s.hz);
    ButterworthFilter::BlockState state = filter.beginBlock();
    // A section part-way through a signal: its history holds float samples.
    state.x1 = random.sample();
    state.x2 = random.sample();
    state.y1 = random.sample();
    state.y2 = random.sample();
    return state;
}

::testing::AssertionResult sameState(const ButterworthFilter::BlockState& expected,
                                     const ButterworthFilter::BlockState& actual) {
    const double ButterworthFilter::BlockState::*const history[] = {
        &ButterworthFilter::BlockState::x1, &ButterworthFilter::BlockState::x2, &ButterworthFilter::BlockState::y1,
        &ButterworthFilter::BlockState::y2};
    for (const auto value : history)
        if (const auto same = sameBits(expected.*value, actual.*value); !same) return same;
    return ::testing::AssertionSuccess();
}

struct PairCase {
    const char* name;
    float rate;
    Section first;
    Section second;
};

const PairCase kPairCases[] = {
    {"crossover at 800 Hz", 44100.0f, {Kind::low, 800.0f}, {Kind::high, 800.0f}},
    {"crossover at 60 Hz", 48000.0f, {Kind::low, 60.0f}, {Kind::high, 60.0f}},
    {"crossover at 9999 Hz", 96000.0f, {Kind::low, 9999.0f}, {Kind::high, 9999.0f}},
    {"two low-passes", 44100.0f, {Kind::low, 150.0f}, {Kind::low, 7000.0f}},
    {"two high-passes", 22050.0f, {Kind::high, 3000.0f}, {Kind::high, 61.0f}},
    // Corners at or above half the rate: a plain gain of 1 and of 0, still paired.
    {"corners beyond the band", 8000.0f, {Kind::low, 5000.0f}, {Kind::high, 5000.0f}},
    {"one corner beyond the band", 8000.0f, {Kind::low, 300.0f}, {Kind::high, 4000.0f}},
};

// Blocks of every length to 70 and a few long ones, the states handed back between them.
std::vector<int> blockLengths() {
    std::vector<int> lengths;
    for (int n = 0; n <= 70; ++n) lengths.push_back(n);
    for (int n : {127, 128, 129, 1000}) lengths.push_back(n);
    return lengths;
}

void checkPair(const char* name, float rate, Section firstSection, Section secondSection, std::uint32_t seed) {
    SCOPED_TRACE(name);
    fastpaths::Random random(seed);
    ButterworthFilter::BlockState first = designed(firstSection, rate, random);
    ButterworthFilter::BlockState second = designed(secondSection, rate, random);
    ASSERT_TRUE(ButterworthPair::canPair(first, second));
    ButterworthFilter::BlockState referenceFirst = first;
    ButterworthFilter::BlockState referenceSecond = second;
    for (int n : blockLengths()) {
        SCOPED_TRACE(n);
        ButterworthPair pair(first, second);
        for (int i = 0; i < n; ++i) {
            const float x = random.sample();
            const ButterworthPair::Outputs out = pair.processSample(x);
            const float expectedFirst = referenceFirst.processSample(x);
            const float expectedSecond = referenceSecond.processSample(x);
            ASSERT_TRUE(sameBits(expectedFirst, out.first)) << "sample " << i;
            ASSERT_TRUE(sameBits(expectedSecond, out.second)) << "sample " << i;
        }
        pair.endBlock(first, second);
        ASSERT_TRUE(sameState(referenceFirst, first)) << "first section's history";
        ASSERT_TRUE(sameState(referenceSecond, second)) << "second section's history";
    }
}

TEST(ButterworthPair, EachLaneComputesWhatItsSectionComputes) {
    std::uint32_t seed = 1;
    for (const PairCase& c : kPairCases) checkPair(c.name, c.rate, c.first, c.second, seed++);
}

TEST(ButterworthPair, RandomDesignsAtCommonRates) {
    fastpaths::Random random(77);
    const float rates[] = {22050.0f, 44100.0f, 48000.0f, 96000.0f};
    for (int k = 0; k < 24; ++k) {
        const float rate = rates[random.integer(0, 3)];
        const Section first{random.chance(0.5) ? Kind::low : Kind::high, random.uniformFloat(60.0f, 9999.0f)};
        const Section second{random.chance(0.5) ? Kind::low : Kind::high, random.uniformFloat(60.0f, 9999.0f)};
        checkPair("random design", rate, first, second, 100u + static_cast<std::uint32_t>(k));
    }
}

// A history under which the section's output nearly cancels: y2 takes the value that
// balances the other terms, so the output is a few float steps of their size, and a sum
// taken in another order or precision shows in it. Plain gains (b2 = 0) keep their history.
void balance(ButterworthFilter::BlockState& s, float x, fastpaths::Random& random) {
    if (s.b2 == 0.0) return;
    s.x1 = random.sample();
    s.x2 = random.sample();
    s.y1 = random.sample();
    s.y2 = static_cast<float>((s.a0 * x + s.a1 * s.x1 + s.a2 * s.x2 - s.b1 * s.y1) / s.b2);
}

TEST(ButterworthPair, NearlyCancellingSumsComeOutTheSame) {
    fastpaths::Random random(9);
    for (const PairCase& c : kPairCases) {
        SCOPED_TRACE(c.name);
        ButterworthFilter::BlockState first = designed(c.first, c.rate, random);
        ButterworthFilter::BlockState second = designed(c.second, c.rate, random);
        for (int k = 0; k < 4000; ++k) {
            const float x = random.sample();
            balance(first, x, random);
            balance(second, x, random);
            ButterworthFilter::BlockState referenceFirst = first;
            ButterworthFilter::BlockState referenceSecond = second;
            ButterworthPair pair(first, second);
            // The balanced sample, then one that runs on from it.
            for (const float in : {x, random.sample()}) {
                const ButterworthPair::Outputs out = pair.processSample(in);
                ASSERT_TRUE(sameBits(referenceFirst.processSample(in), out.first)) << "draw " << k;
                ASSERT_TRUE(sameBits(referenceSecond.processSample(in), out.second)) << "draw " << k;
            }
            pair.endBlock(first, second);
        }
    }
}

// A bypassed section (low-pass above 9999 Hz, high-pass below 60 Hz) is never paired:
// the loop then runs the sections on their own.
TEST(ButterworthPair, PairsOnlySectionsThatBothFilter) {
    const struct {
        float lowHz;
        float highHz;
        bool pairs;
    } cases[] = {
        {800.0f, 800.0f, true},
        {12000.0f, 800.0f, false},
        {800.0f, 30.0f, false},
        {12000.0f, 30.0f, false},
    };
    fastpaths::Random random(5);
    for (const auto& c : cases) {
        const ButterworthFilter::BlockState low = designed({Kind::low, c.lowHz}, 44100.0f, random);
        const ButterworthFilter::BlockState high = designed({Kind::high, c.highHz}, 44100.0f, random);
        EXPECT_EQ(ButterworthPair::canPair(low, high), c.pairs) << c.lowHz << " Hz / " << c.highHz << " Hz";
        EXPECT_EQ(ButterworthPair::canPair(high, low), c.pairs) << c.highHz << " Hz / " << c.lowHz << " Hz";
    }
}

}  // namespace
