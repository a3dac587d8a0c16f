// The hand-over of chunks between two threads: everything arrives, in order;
// the producer waits while every chunk is on the consumer's side; closing wakes
// either side and keeps the first reason.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "host/cli/chunk_pipe.h"

namespace {

using opfx::ChunkPipe;

TEST(ChunkPipe, DeliversEveryChunkInOrderThroughFewBuffers) {
    constexpr int kChunks = 500;
    ChunkPipe pipe(3, 4, 2);
    std::thread producer([&pipe] {
        for (int k = 0; k < kChunks; ++k) {
            ChunkPipe::Chunk* chunk = pipe.take();
            ASSERT_NE(chunk, nullptr);
            chunk->frames = 1 + k % 4;
            for (std::int64_t i = 0; i < chunk->frames * 2; ++i) chunk->samples[i] = static_cast<float>(k);
            pipe.pass(chunk);
        }
        pipe.end();
    });
    std::vector<int> seen;
    while (ChunkPipe::Chunk* chunk = pipe.next()) {
        EXPECT_EQ(chunk->frames, 1 + static_cast<int>(seen.size()) % 4);
        seen.push_back(static_cast<int>(chunk->samples[0]));
        pipe.giveBack(chunk);
    }
    producer.join();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kChunks));
    for (int k = 0; k < kChunks; ++k) EXPECT_EQ(seen[k], k);
}

TEST(ChunkPipe, ClosingWakesAWaitingProducerAndKeepsTheFirstReason) {
    ChunkPipe pipe(1, 8, 1);
    pipe.pass(pipe.take());  // the only chunk is now the consumer's
    std::thread producer([&pipe] { EXPECT_EQ(pipe.take(), nullptr); });
    pipe.close("disk full");
    pipe.close("later");
    producer.join();
    EXPECT_EQ(pipe.reason(), "disk full");
    EXPECT_EQ(pipe.next(), nullptr);
}

TEST(ChunkPipe, AConsumerSeesTheEndOnceEverythingIsTaken) {
    ChunkPipe pipe(2, 1, 1);
    ChunkPipe::Chunk* chunk = pipe.take();
    chunk->frames = 1;
    pipe.pass(chunk);
    pipe.end();
    EXPECT_EQ(pipe.next(), chunk);
    EXPECT_EQ(pipe.next(), nullptr);
}

}  // namespace
