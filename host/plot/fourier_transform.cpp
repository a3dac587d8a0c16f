#include "host/plot/fourier_transform.h"

#include <fftw3.h>

#include <new>

namespace plot {

RealSpectrum::RealSpectrum(std::size_t frameSize)
    : size(frameSize), input(fftw_alloc_real(frameSize)), output(fftw_alloc_complex(frameSize / 2 + 1)), plan(nullptr) {
    if (input == nullptr || output == nullptr) {
        fftw_free(input);
        fftw_free(output);
        throw std::bad_alloc();
    }
    // FFTW_ESTIMATE plans without trial runs, so the plan (and every result) is
    // the same from run to run and the input is left alone while planning.
    plan = fftw_plan_dft_r2c_1d(static_cast<int>(frameSize), input, static_cast<fftw_complex*>(output),
                                FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
    for (std::size_t i = 0; i < frameSize; ++i) input[i] = 0.0;
}

RealSpectrum::~RealSpectrum() {
    fftw_destroy_plan(static_cast<fftw_plan>(plan));
    fftw_free(output);
    fftw_free(input);
}

void RealSpectrum::transform(std::vector<double>& powers) {
    fftw_execute(static_cast<fftw_plan>(plan));
    const auto* bin = static_cast<const fftw_complex*>(output);
    powers.resize(bins());
    for (std::size_t k = 0; k < bins(); ++k) powers[k] = bin[k][0] * bin[k][0] + bin[k][1] * bin[k][1];
}

std::size_t powerOfTwoAtLeast(std::size_t n) {
    std::size_t p = 2;
    while (p < n) p *= 2;
    return p;
}

}  // namespace plot
