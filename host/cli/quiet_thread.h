// A helper thread that leaves the terminating signals (interrupts, --timeout,
// the watchdog) to the main thread, whose handlers remove an unfinished output
// and report; the signals the helper's own work raises (faults, a file over the
// size limit) still reach their handlers from the helper, as they would have
// from the main thread.
#pragma once

#include <functional>
#include <thread>

namespace opfx {

std::thread quietThread(std::function<void()> work);

}  // namespace opfx
