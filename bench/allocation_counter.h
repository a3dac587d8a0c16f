// Counts the bytes the process allocates while a counter is alive: the benchmark
// executable provides malloc and its kin itself (forwarding to the C library), so
// allocations made inside the plug-ins are seen too.
#pragma once

#include <cstddef>

namespace bench {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t bytes() const;
};

}  // namespace bench
