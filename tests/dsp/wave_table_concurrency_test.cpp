// Built with the thread sanitizer (OPFX_TSAN): two LFOs constructed on two threads at once
// must build the library's shared wave table exactly once and read the same entries.
#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <thread>

#include "dsp/wave_lfo.h"

namespace {

TEST(SharedWaveTable, TwoLfosConstructedConcurrently) {
    std::latch start(2);
    std::array<const float*, 2> tables{};
    std::array<float, 2> sums{};
    auto construct = [&](std::size_t which) {
        start.arrive_and_wait();
        WaveLfo lfo;
        lfo.setRate(5.0f);
        float sum = 0.0f;
        for (int n = 0; n < 10000; ++n) {
            sum += lfo.tick();
        }
        tables[which] = lfo.getShapeTable();
        sums[which] = sum;
    };
    std::thread one(construct, 0);
    std::thread two(construct, 1);
    one.join();
    two.join();
    EXPECT_EQ(tables[0], tables[1]);
    EXPECT_EQ(sums[0], sums[1]);
}

}  // namespace
