// The one progress line of a batch on standard error, drawn only when it is a
// terminal: how far the whole batch is (each file weighed by its size), how
// many files are done, failed and running, elapsed and remaining time.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace opfx {

class BatchProgress {
public:
    BatchProgress(std::vector<std::uintmax_t> bytes, bool shown);
    void started();
    void progressed(std::size_t file, double fraction);
    void finished(std::size_t file, bool succeeded);
    // Redraws, at most ten times a second once the batch has run for a moment.
    void draw();
    // Takes the line away, before other text goes to standard error or at the end.
    void erase();

private:
    using Clock = std::chrono::steady_clock;

    std::vector<double> weights;  // of each file, adding up to 1
    std::vector<double> fractions;
    std::size_t done = 0;
    std::size_t failed = 0;
    std::size_t running = 0;
    bool shown;
    bool drawn = false;
    Clock::time_point start = Clock::now();
    Clock::time_point lastDrawn;
};

}  // namespace opfx
