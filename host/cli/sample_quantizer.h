// Float samples to integer samples of a given width: scaled by 2^(bits-1),
// optionally with TPDF dither of one LSB peak either side, rounded to nearest,
// clamped to the width's range, NaN and infinity written as 0. The results are
// left-aligned in 32 bits, as libsndfile takes integers, so it only drops
// zero bits. The dither noise comes from a fixed seed and is spent only on
// finite samples: renders repeat exactly, in chunks of any size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace opfx {

enum class Dither { none, tpdf };

class SampleQuantizer {
public:
    SampleQuantizer(int bits, Dither dither);
    void convert(const float* in, std::size_t count, std::int32_t* out);
    std::int64_t clipped() const { return clippedCount; }  // samples clamped to the range

private:
    template <bool Dithered>
    void convertWith(const float* in, std::size_t count, std::int32_t* out);
    double triangularNoise();

    int shift;
    double scale;
    double lowest;
    double highest;
    Dither dither;
    std::mt19937 noise{0x0bf5eedu};
    // Noise drawn ahead for a whole chunk; what non-finite samples left unspent
    // goes to the next chunk.
    std::vector<double> drawn;
    std::int64_t clippedCount = 0;
};

// The integer width of a libsndfile PCM subtype, or 0 for other encodings.
int pcmBits(int format);

}  // namespace opfx
