// Bi-Phase chain B worked off after chain A's stretch (SecondChainPass) against chain B
// run sample by sample alongside chain A: the same right outputs, the same chain state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/stagephaser/allpass_chain.h"
#include "effects/stagephaser/second_chain_pass.h"
#include "framework/output_mode.h"
#include "tests/fastpaths/same_bits.h"

namespace {

using fastpaths::sameBits;

// What chain A's loop does at one frame: run the chains, clear them, or skip the frame.
struct Frame {
    // A skipped frame touches neither the chain nor the output, which sets it apart from a cleared
    // one.
    enum Kind { processed, cleared, skipped } kind;
    double u;
    double coefficient;
    // Drawn independently of u, so a mix-up between the chain's input and the dry signal changes
    // the output.
    float x;
};

struct StretchCase {
    const char* name;
    std::int32_t length;
    double processedChance;
    // In "clears and skips" 0.6 of the frames are processed on average, and the remaining 0.4
    // split evenly into 0.2 cleared and 0.2 skipped.
    double clearedChance;  // of the frames not processed; the rest are skipped
};

const StretchCase kCases[] = {
    {"empty stretch", 0, 1.0, 0.0},
    {"one frame", 1, 1.0, 0.0},
    {"short stretch", 7, 1.0, 0.0},
    {"full stretch", SecondChainPass::kStretch, 1.0, 0.0},
    {"a few clears", SecondChainPass::kStretch, 0.95, 1.0},
    {"clears and skips", 100, 0.6, 0.5},
    {"mostly clears", SecondChainPass::kStretch, 0.3, 0.9},
    {"only clears", 9, 0.0, 1.0},
    {"only skips", 9, 0.0, 0.0},
};

std::vector<Frame> draw(fastpaths::Random& random, const StretchCase& c) {
    std::vector<Frame> frames;
    for (std::int32_t i = 0; i < c.length; ++i) {
        // A chance of 1 always holds and a chance of 0 never does, since the draw lies in [0, 1);
        // the "only" cases rest on this.
        const Frame::Kind kind = random.chance(c.processedChance) ? Frame::processed
                                 : random.chance(c.clearedChance) ? Frame::cleared
                                                                  : Frame::skipped;
        // The coefficient falls from about 0.998 at w = 0.001 to -0.5 at w = 3, and is rounded to
        // float before the chains see it as a double.
        const double w = random.uniform(0.001, 3.0);
        frames.push_back({kind, random.sample(), static_cast<float>((1.0 - w) / (1.0 + w)), random.sample()});
    }
    return frames;
}

// Chain B sample by sample, as it would run inside chain A's loop.
template <typename Output, int kStages>
void serialChainB(AllpassChain::Runner& chain, const std::vector<Frame>& frames, double wet, double dry,
                  float* right) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        if (f.kind == Frame::processed) {
            chain.process<(kStages > 4)>(f.u, f.coefficient);
            Output::store(right[i], static_cast<float>(wet * chain.output(kStages) + dry * f.x));
        } else if (f.kind == Frame::cleared) {
            // A cleared frame still puts out the wet signal, taken from section 8 whatever kStages
            // is and without the dry part. It has to be read before clear(), as it belongs to the
            // state the clear discards.
            Output::store(right[i], static_cast<float>(wet * chain.output(8)));
            chain.clear();
        }
    }
}

template <typename Output, int kStages>
void passChainB(SecondChainPass& pass, AllpassChain::Runner& chain, const std::vector<Frame>& frames, double wet,
                double dry, float* right) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto frame = static_cast<std::int32_t>(i);
        // Frames are noted in rising order, and a skipped one leaves no note, so the pass can
        // learn of it only from the gap in the frame numbers.
        if (frames[i].kind == Frame::processed) pass.noteProcessed(frame, frames[i].u, frames[i].coefficient, frames[i].x);
        else if (frames[i].kind == Frame::cleared) pass.noteCleared(frame);
    }
    // All output is written here. The pass gets no frame count and is reused without a reset, so
    // notes left over from one stretch would spoil the next.
    pass.run<Output, kStages>(chain, wet, dry, right);
}

// Every case in turn on one chain and one pass, as the stretches of a block run.
template <typename Output, int kStages>
void checkStretches(std::uint32_t seed) {
    SCOPED_TRACE(::testing::Message() << kStages << " sections");
    fastpaths::Random random(seed);
    AllpassChain chain;
    AllpassChain reference;
    AllpassChain::Runner passed(chain);
    AllpassChain::Runner serial(reference);
    SecondChainPass pass;
    const double wet = random.uniformFloat(-1.0f, 1.0f);
    const double dry = random.uniformFloat(0.0f, 1.0f);
    // The second round lets the empty stretch follow "only skips", and starts the list again on a
    // chain that is no longer fresh.
    for (int round = 0; round < 2; ++round) {
        for (const StretchCase& c : kCases) {
            SCOPED_TRACE(c.name);
            const std::vector<Frame> frames = draw(random, c);
            std::vector<float> expected(frames.size());
            // Random contents beforehand give the accumulating mode something to add to, and show
            // whether skipped frames leave the output alone.
            for (float& sample : expected) sample = random.sample();
            std::vector<float> actual = expected;
            serialChainB<Output, kStages>(serial, frames, wet, dry, expected.data());
            passChainB<Output, kStages>(pass, passed, frames, wet, dry, actual.data());
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_TRUE(sameBits(expected[i], actual[i])) << "frame " << i;
            // Sections above kStages are compared as well, because a cleared frame reads section 8
            // even when fewer are in use.
            for (int section = 1; section <= AllpassChain::kSections; ++section)
                ASSERT_TRUE(sameBits(serial.output(section), passed.output(section))) << "section " << section;
        }
    }
}

template <typename Output>
void checkEverySectionCount() {
    checkStretches<Output, 2>(2);
    checkStretches<Output, 4>(4);
    checkStretches<Output, 6>(6);
    checkStretches<Output, 8>(8);
}

TEST(SecondChainPass, ReplacingMatchesChainBSampleBySample) { checkEverySectionCount<WriteToOutput>(); }

TEST(SecondChainPass, AccumulatingMatchesChainBSampleBySample) { checkEverySectionCount<AddToOutput>(); }

}  // namespace
