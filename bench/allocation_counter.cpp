/*
 * Replaces the C allocation functions for the whole process. Each one forwards to the C library's
 * own entry point and hands the result to note, which adds the requested size to a global total
 * while the counting flag is set. Constructing a counter zeroes the total and sets the flag, and
 * destroying it clears the flag. Both are shared by the process, so two counters alive together
 * would disturb each other.
 */
#include "bench/allocation_counter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> counted{0};

void* note(void* pointer, std::size_t size) {
    // Failed requests add nothing. Nothing is ever subtracted, and a realloc adds its whole new
    // size, so the total is bytes requested, not bytes held.
    if (pointer && counting.load(std::memory_order_relaxed)) counted.fetch_add(size, std::memory_order_relaxed);
    return pointer;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return note(__libc_malloc(size), size); }
// If count * size overflows, calloc returns null and note ignores the wrapped product.
void* calloc(std::size_t count, std::size_t size) { return note(__libc_calloc(count, size), count * size); }
void* realloc(void* pointer, std::size_t size) { return note(__libc_realloc(pointer, size), size); }
void* aligned_alloc(std::size_t alignment, std::size_t size) { return note(__libc_memalign(alignment, size), size); }
void* memalign(std::size_t alignment, std::size_t size) { return note(__libc_memalign(alignment, size), size); }

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer) return ENOMEM;
    *result = note(pointer, size);
    return 0;
}

}  // extern "C"

namespace bench {

AllocationCounter::AllocationCounter() {
    counted = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter() { counting = false; }

std::size_t AllocationCounter::bytes() const { return counted.load(); }

}  // namespace bench
