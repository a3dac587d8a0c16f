// The two builds of a loop that runs independent strands in vector lanes: the baseline one,
// which every processor of the architecture runs, and on x86-64 one for the 256-bit vector
// extensions (AVX2), for the processors that have them. An instance picks one when it is
// created: the wider one where the processor has it, unless the environment variable
// OPFX_VECTOR_VARIANT says "baseline". Both builds do the same operations in the same order
// and neither contracts a multiply and an add into one, so their results are the same bits.
//
// A loop may have a third build, for the 512-bit extensions (AVX-512F), which it runs in
// place of the wide one where the processor has them, unless OPFX_VECTOR_VARIANT says "wide":
// that holds it to its 256-bit build, for processors that lower their clock for 512-bit work.
#pragma once

#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#define OPFX_WIDE_VARIANT __attribute__((target("avx2")))
#else
#define OPFX_WIDE_VARIANT
#endif

enum class VectorVariant { baseline, wide };

// Whether this processor runs the wider build.
inline bool wideVariantRuns() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return true;  // the same code as the baseline build
#endif
}

inline VectorVariant chosenVectorVariant() {
    const char* forced = std::getenv("OPFX_VECTOR_VARIANT");
    if (forced != nullptr && std::strcmp(forced, "baseline") == 0) return VectorVariant::baseline;
    return wideVariantRuns() ? VectorVariant::wide : VectorVariant::baseline;
}

// Whether a loop with a 512-bit build may run it in place of its wide build.
inline bool widestVariantAllowed() {
    const char* forced = std::getenv("OPFX_VECTOR_VARIANT");
    return forced == nullptr || std::strcmp(forced, "wide") != 0;
}
