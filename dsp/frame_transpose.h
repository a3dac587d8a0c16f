// Transposes between column-major and frame-major layouts of a few strands of samples:
// columns, one strand after the other (strand i's frame n at columns[i * stride + n]), and
// rows, one frame after the other (rows[n * kStrands + i]). Strands run side by side in
// vector lanes in rows, while a strand's own samples come from and go to its delay line in
// columns. Pure data movement: 4 × 4 blocks turned in portable vector shuffles, the frames
// beyond the last whole block one by one. (Blocks of 8 × 8 in 256-bit vectors measured
// slower in the reverb's wide build than these.)
#pragma once

#include <cstring>

namespace frame_transpose_detail {

using Quad = float __attribute__((vector_size(4 * sizeof(float))));

template <typename Vector>
[[gnu::always_inline]] inline void load(Vector& v, const float* from) {
    std::memcpy(&v, from, sizeof v);
}

template <typename Vector>
[[gnu::always_inline]] inline void store(float* to, const Vector& v) {
    std::memcpy(to, &v, sizeof v);
}

// Four quads a, b, c, d turned so that quad k holds element k of each, in order.
[[gnu::always_inline]] inline void turn(Quad& a, Quad& b, Quad& c, Quad& d) {
    const Quad abLow = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const Quad abHigh = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Quad cdLow = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const Quad cdHigh = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(abLow, cdLow, 0, 1, 4, 5);
    b = __builtin_shufflevector(abLow, cdLow, 2, 3, 6, 7);
    c = __builtin_shufflevector(abHigh, cdHigh, 0, 1, 4, 5);
    d = __builtin_shufflevector(abHigh, cdHigh, 2, 3, 6, 7);
}

// One 4 × 4 block, from rows of the given stride to rows of another: element k of row j of
// the source becomes element j of row k.
[[gnu::always_inline]] inline void turnBlock(const float* from, int fromStride, float* to, int toStride) {
    Quad a, b, c, d;
    load(a, from);
    load(b, from + fromStride);
    load(c, from + 2 * fromStride);
    load(d, from + 3 * fromStride);
    turn(a, b, c, d);
    store(to, a);
    store(to + toStride, b);
    store(to + 2 * toStride, c);
    store(to + 3 * toStride, d);
}

}  // namespace frame_transpose_detail

// rows[n * kStrands + i] = columns[i * stride + n] for every strand i and frame n < frames.
// Inline in every caller, so that each build of a caller compiles it for its own vectors.
template <int kStrands>
[[gnu::always_inline]] inline void columnsToRows(const float* columns, int stride, float* rows, int frames) {
    using namespace frame_transpose_detail;
    static_assert(kStrands % 4 == 0);
    int n = 0;
    for (; n + 4 <= frames; n += 4)
        for (int i = 0; i < kStrands; i += 4)
            turnBlock(columns + i * stride + n, stride, rows + n * kStrands + i, kStrands);
    for (; n < frames; ++n)
        for (int i = 0; i < kStrands; ++i) rows[n * kStrands + i] = columns[i * stride + n];
}

// columns[i * stride + n] = rows[n * kStrands + i] for every strand i and frame n < frames.
template <int kStrands>
[[gnu::always_inline]] inline void rowsToColumns(const float* rows, float* columns, int stride, int frames) {
    using namespace frame_transpose_detail;
    static_assert(kStrands % 4 == 0);
    int n = 0;
    for (; n + 4 <= frames; n += 4)
        for (int i = 0; i < kStrands; i += 4)
            turnBlock(rows + n * kStrands + i, kStrands, columns + i * stride + n, stride);
    for (; n < frames; ++n)
        for (int i = 0; i < kStrands; ++i) columns[i * stride + n] = rows[n * kStrands + i];
}
