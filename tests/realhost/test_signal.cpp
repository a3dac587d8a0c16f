/*
 * Builds the signal from five sections laid end to end, with borders at fractions of the whole
 * length, so a longer signal stretches them. Each channel has its own tone and noise seed, which
 * keeps channels apart while repeated calls give the same samples.
 */
#include "tests/realhost/test_signal.h"

#include <cmath>
#include <numbers>

namespace realhost {
namespace {

// A small deterministic noise source in -1..1.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed) {}
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    std::uint32_t state;
};

}  // namespace

host::AudioBuffers testSignal(std::int32_t channels, std::int32_t frames, double sampleRate) {
    host::AudioBuffers signal(channels, frames);
    const double twoPi = 2.0 * std::numbers::pi;
    const double length = frames / sampleRate;
    for (std::int32_t c = 0; c < channels; ++c) {
        Noise noise(12345u + static_cast<std::uint32_t>(c));
        const double toneHz = 220.0 * (c + 1);
        for (std::int32_t n = 0; n < frames; ++n) {
            const double t = n / sampleRate;
            const double at = t / length;  // position in the material, 0..1
            double x;
            if (at < 0.3) {
                // The phase of 0.5 puts the first sample near 0.24, more than the 0.05 of noise
                // can cancel.
                x = 0.5 * std::sin(twoPi * toneHz * t + 0.5) + 0.05 * noise.next();
            } else if (at < 0.5) {
                x = 0.003 * std::sin(twoPi * toneHz * t + 0.5);
            } else if (at < 0.55) {
                x = 0.9 * noise.next();
            } else if (at < 0.8) {
                const double sweepStart = 0.55 * length;
                const double rate = std::log(5000.0 / 100.0) / (0.25 * length);  // 100 Hz to 5 kHz
                // The phase is the integral of a frequency that grows exponentially from 100 Hz;
                // after a quarter of the length the exponential has reached 50, hence 5 kHz.
                x = 0.3 * std::sin(twoPi * 100.0 * (std::exp(rate * (t - sweepStart)) - 1.0) / rate);
            } else {
                x = 0.6 * std::exp(-12.0 * (t - 0.8 * length)) * noise.next();
            }
            signal.at(c, n) = static_cast<float>(x);
        }
    }
    return signal;
}

}  // namespace realhost
