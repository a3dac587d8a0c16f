// Counts the heap allocations a plug-in makes on the calling thread while a
// watch is armed. Works through the allocation hooks of the sanitizer runtime
// the robustness hosts are linked with, so it sees malloc and operator new alike.
#pragma once

#include <cstddef>

namespace robustness {

// Installs the hooks once per process; false when the runtime refused them.
bool installAllocationHooks();

// Live heap bytes as the sanitizer allocator counts them.
std::size_t liveHeapBytes();

// Counts allocations on this thread from construction to destruction.
class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    long allocations() const;

private:
    long startCount;
};

}  // namespace robustness
