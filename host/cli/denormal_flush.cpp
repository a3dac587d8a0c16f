/*
 * Reads the processor's floating-point control register, adds the flush bits and writes it back
 * for the object's lifetime, with one trio of helpers chosen at compile time. The saved mode
 * passes from constructor to destructor, so nested objects must end in reverse order.
 */
#include "host/cli/denormal_flush.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
constexpr unsigned kFlushToZero = 0x8000;    // results
constexpr unsigned kDenormalsAreZero = 0x0040;  // operands
unsigned long long readMode() { return _mm_getcsr(); }
void writeMode(unsigned long long mode) { _mm_setcsr(static_cast<unsigned>(mode)); }
unsigned long long flushing(unsigned long long mode) { return mode | kFlushToZero | kDenormalsAreZero; }
#elif defined(__aarch64__)
constexpr unsigned long long kFlushToZero = 1ull << 24;  // FPCR.FZ: results and operands
unsigned long long readMode() {
    unsigned long long mode;
    __asm__ volatile("mrs %0, fpcr" : "=r"(mode));
    return mode;
}
void writeMode(unsigned long long mode) { __asm__ volatile("msr fpcr, %0" : : "r"(mode)); }
unsigned long long flushing(unsigned long long mode) { return mode | kFlushToZero; }
#else
// Reading gives 0 and writing does nothing, so the class needs no conditions of its own.
unsigned long long readMode() { return 0; }
void writeMode(unsigned long long) {}
unsigned long long flushing(unsigned long long mode) { return mode; }
#endif

}  // namespace

DenormalFlush::DenormalFlush(bool activeIn) : active(activeIn) {
    if (!active) return;
    saved = readMode();
    writeMode(flushing(saved));
}

DenormalFlush::~DenormalFlush() {
    // Puts back the whole saved word, undoing other mode changes made meanwhile.
    if (active) writeMode(saved);
}
