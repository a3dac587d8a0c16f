#include "host/cli/demo_signal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace opfx {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kBeatSeconds = 0.5;  // 120 beats a minute
constexpr double kPeak = 0.7071;      // -3 dBFS

// A small generator of its own, so the noise is the same with any library.
class Noise {
public:
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state = 0x2545F491u;
};

double decay(double t, double seconds) { return t >= 0.0 ? std::exp(-t / seconds) : 0.0; }

// A kick: a sine falling from 150 Hz to 50 Hz, dying away in about 0.4 s.
double kick(double t) {
    if (t < 0.0 || t > 0.6) return 0.0;
    const double phase = kTwoPi * (50.0 * t + 100.0 * 0.04 * (1.0 - std::exp(-t / 0.04)));
    return 0.9 * std::sin(phase) * decay(t, 0.12);
}

// Time since the latest event of a pattern that repeats every `period`.
double since(double t, double offset, double period) {
    const double local = t - offset;
    return local < 0.0 ? -1.0 : std::fmod(local, period);
}

// The chord: A minor with the octave, each voice a few harmonics, swelling in
// from 1.0 s and released at 3.0 s.
double chordVoice(double t, double hz) {
    double sum = 0.0;
    for (int harmonic = 1; harmonic <= 4; ++harmonic) sum += std::sin(kTwoPi * hz * harmonic * t) / harmonic;
    return sum;
}

double chordEnvelope(double t) {
    if (t < 1.0) return 0.0;
    const double attack = std::min(1.0, (t - 1.0) / 0.08);
    return t < 3.0 ? attack : attack * decay(t - 3.0, 0.15);
}

double burstEnvelope(double t, double start) {
    const double local = t - start;
    return local >= 0.0 && local < 0.15 ? std::sin(std::numbers::pi * local / 0.15) : 0.0;
}

}  // namespace

std::vector<float> demoSignal() {
    const auto frames = static_cast<std::size_t>(DemoSignal::kSeconds * DemoSignal::kSampleRate);
    std::vector<double> left(frames), right(frames);
    Noise noise;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / DemoSignal::kSampleRate;
        const double white = noise.next();
        // Drums for the first three seconds: kick on every beat, snare on the
        // second and fourth, hi-hat between the beats.
        double drums = 0.0;
        if (t < 3.0) {
            drums += kick(since(t, 0.0, kBeatSeconds));
            const double snare = since(t, kBeatSeconds, 2.0 * kBeatSeconds);
            drums += (0.5 * white + 0.3 * std::sin(kTwoPi * 190.0 * snare)) * decay(snare, 0.06);
            drums += 0.25 * white * decay(since(t, kBeatSeconds / 2.0, kBeatSeconds), 0.015);
        }
        const double envelope = 0.12 * chordEnvelope(t);
        const double low = chordVoice(t, 220.0) + chordVoice(t, 440.0);
        const double high = chordVoice(t, 261.63) + chordVoice(t, 329.63);
        const double hiss = 0.0005 * white;
        left[i] = drums + envelope * (1.2 * low + 0.8 * high) + 0.6 * white * burstEnvelope(t, 2.0) + hiss;
        right[i] = drums + envelope * (0.8 * low + 1.2 * high) + 0.6 * white * burstEnvelope(t, 3.25) + hiss;
    }

    double peak = 0.0;
    for (std::size_t i = 0; i < frames; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    const double gain = kPeak / peak;
    std::vector<float> interleaved(frames * DemoSignal::kChannels);
    for (std::size_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = static_cast<float>(gain * left[i]);
        interleaved[2 * i + 1] = static_cast<float>(gain * right[i]);
    }
    return interleaved;
}

}  // namespace opfx
