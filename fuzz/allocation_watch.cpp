/*
 * Counts allocations per thread: the hook raises a running total while a watch on that thread is
 * armed, and a watch reports how far the total has moved since it began. The hooks must be
 * installed first, or the counts stay at 0.
 */
#include "fuzz/allocation_watch.h"

// The sanitizer runtime's allocator interface; declared here because not every
// compiler ships its header.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                              void (*freeHook)(const volatile void*));
std::size_t __sanitizer_get_current_allocated_bytes();
}

namespace robustness {
namespace {

// A depth and not a flag, so that an inner watch ending does not stop the count of an outer one.
thread_local int armedWatches = 0;
thread_local long allocationCount = 0;

void onAllocation(const volatile void*, std::size_t) {
    if (armedWatches > 0) ++allocationCount;
}

void onRelease(const volatile void*) {}

}  // namespace

bool installAllocationHooks() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease) != 0;
    return installed;
}

std::size_t liveHeapBytes() { return __sanitizer_get_current_allocated_bytes(); }

AllocationWatch::AllocationWatch() : startCount(allocationCount) { ++armedWatches; }
AllocationWatch::~AllocationWatch() { --armedWatches; }
long AllocationWatch::allocations() const { return allocationCount - startCount; }

}  // namespace robustness
