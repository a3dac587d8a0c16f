/*
 * Moves chunk pointers between an empty and a filled queue under one mutex. The producer repeats
 * take() and pass() and finishes with end(); the consumer repeats next() and giveBack(). After
 * end() the consumer still drains what is queued, whereas close() makes both waits return null at
 * once.
 */
#include "host/cli/chunk_pipe.h"

namespace opfx {

ChunkPipe::ChunkPipe(std::size_t count, std::int64_t framesEachIn, int channels)
    : capacity(framesEachIn), chunks(count) {
    for (Chunk& chunk : chunks) {
        // The queues point into `chunks`, so that vector must not grow or move its elements later.
        chunk.samples.resize(static_cast<std::size_t>(capacity) * static_cast<std::size_t>(channels));
        empty.push_back(&chunk);
    }
}

ChunkPipe::Chunk* ChunkPipe::take() {
    std::unique_lock held(lock);
    changed.wait(held, [this] { return closed || !empty.empty(); });
    if (closed) return nullptr;
    Chunk* chunk = empty.front();
    empty.pop_front();
    chunk->frames = 0;
    chunk->error.clear();
    return chunk;
}

void ChunkPipe::pass(Chunk* chunk) {
    {
        const std::lock_guard held(lock);
        filled.push_back(chunk);
    }
    // Both sides wait on the same condition variable, hence notify_all.
    changed.notify_all();
}

void ChunkPipe::end() {
    {
        const std::lock_guard held(lock);
        ended = true;
    }
    changed.notify_all();
}

ChunkPipe::Chunk* ChunkPipe::next() {
    std::unique_lock held(lock);
    changed.wait(held, [this] { return closed || ended || !filled.empty(); });
    if (closed || filled.empty()) return nullptr;
    Chunk* chunk = filled.front();
    filled.pop_front();
    return chunk;
}

void ChunkPipe::giveBack(Chunk* chunk) {
    {
        const std::lock_guard held(lock);
        empty.push_back(chunk);
    }
    changed.notify_all();
}

void ChunkPipe::close(const std::string& reason) {
    {
        const std::lock_guard held(lock);
        closed = true;
        // The first reason given stays; a later close() does not replace it.
        if (why.empty()) why = reason;
    }
    changed.notify_all();
}

std::string ChunkPipe::reason() const {
    const std::lock_guard held(lock);
    return why;
}

}  // namespace opfx
