// The power spectrum of a frame of real samples, by FFTW. The plan for one
// frame size is made once and reused for every frame of that size.
#pragma once

#include <cstddef>
#include <vector>

namespace plot {

class RealSpectrum {
public:
    explicit RealSpectrum(std::size_t frameSize);
    ~RealSpectrum();
    RealSpectrum(const RealSpectrum&) = delete;
    RealSpectrum& operator=(const RealSpectrum&) = delete;

    std::size_t frameSize() const { return size; }
    // Bins 0 to frameSize / 2, bin k at k × sampleRate / frameSize.
    std::size_t bins() const { return size / 2 + 1; }

    // The frame to fill before `transform`; frameSize samples.
    double* frame() { return input; }

    // |X_k|² of the frame as it stands, one value per bin. The frame's contents
    // are kept.
    void transform(std::vector<double>& powers);

private:
    std::size_t size;
    double* input;
    void* output;  // fftw_complex[bins]
    void* plan;    // fftw_plan
};

// The smallest power of two that is at least n (and at least 2).
std::size_t powerOfTwoAtLeast(std::size_t n);

}  // namespace plot
