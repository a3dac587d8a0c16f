// A bounded hand-over of interleaved sample chunks from one thread to another,
// so that reading or writing a file runs beside the processing: a fixed set of
// chunks circulates between a producer that fills them and a consumer that
// empties them, and either side waits only when all of them are on the other
// side. Nothing is allocated after construction.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace opfx {

class ChunkPipe {
public:
    struct Chunk {
        std::vector<float> samples;  // room for framesEach() frames
        std::int64_t frames = 0;     // how many it holds
        std::string error;           // set when what filled it failed
    };

    ChunkPipe(std::size_t chunks, std::int64_t framesEach, int channels);

    std::int64_t framesEach() const { return capacity; }

    // Producer: an empty chunk to fill, waiting for one; null once closed.
    Chunk* take();
    // Producer: hands a filled chunk over.
    void pass(Chunk* chunk);
    // Producer: nothing more will come.
    void end();

    // Consumer: the next filled chunk, waiting for it; null once the producer
    // has ended and everything has been taken, or once closed.
    Chunk* next();
    // Consumer: gives an emptied chunk back to be filled again.
    void giveBack(Chunk* chunk);

    // Either side: stops both, with the reason when it is a failure.
    void close(const std::string& reason = {});
    std::string reason() const;

private:
    std::int64_t capacity;
    std::vector<Chunk> chunks;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<Chunk*> empty;
    std::deque<Chunk*> filled;
    bool ended = false;
    bool closed = false;
    std::string why;
};

}  // namespace opfx
