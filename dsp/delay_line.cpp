#include "dsp/delay_line.h"

#include <algorithm>
#include <new>

#include "dsp/diagnostic_console.h"
#include "dsp/dump_text.h"
#include "dsp/prime_table.h"

DelayLine::DelayLine() { setBufferLength(28800); }

void DelayLine::clear() { std::fill_n(buffer.get(), bufferLength, 0.0f); }

void DelayLine::dump() {
    OpAudioPart::dump();
    writeDumpField("delayInMilliSecs", delayInMilliSecs);
    DiagnosticConsole::writeText("\t");
    writeDumpField("delayInSamples", delayInSamples);
    DiagnosticConsole::writeText("\n");
    writeDumpField("delayLinePos", delayLinePos);
    DiagnosticConsole::writeText("\t");
    writeDumpField("currentSamplePos", currentSamplePos);
    DiagnosticConsole::writeText("\n");
}

namespace {

// The smallest power of two above samples, at least the shortest line and at most longest.
int powerOfTwoAbove(int samples, int longest) {
    int length = DelayLine::kMinBufferLength;
    while (length <= samples && length < longest) length *= 2;
    return length;
}

// A line of length samples and the two spare ones it has always been allocated with, all 0.0.
std::unique_ptr<float[]> zeroedLine(int length) {
    return std::unique_ptr<float[]>(new (std::nothrow) float[static_cast<std::size_t>(length) + 2]());
}

// The longest line a reserve sets aside: 2^22 samples, almost 3 s at 1.4 MHz.
constexpr int kLongestReserve = 1 << 22;

}  // namespace

void DelayLine::setBufferLength(int samples) {
    // A line with a reserve keeps its memory: a longer request (a setting outside its range)
    // is held to the reserved length, and its delay wraps around the line.
    const int length = powerOfTwoAbove(samples, reserved ? allocatedLength : longestLength());
    if (length > bufferLength) {
        if (length > allocatedLength) {
            std::unique_ptr<float[]> grown = zeroedLine(length);
            if (!grown) {
                if (!buffer) throw std::bad_alloc();
                return;  // keep the line as it is; a longer delay then wraps around it
            }
            buffer = std::move(grown);
            allocatedLength = length;
        } else {
            std::fill_n(buffer.get(), static_cast<std::size_t>(length) + 2, 0.0f);
        }
        bufferLength = length;
    }
    mask = length - 1;
    if constexpr (!kBufferLengthKeepsAllocation) {
        bufferLength = length;
    }
}

void DelayLine::reserve(int samples) {
    const int length = powerOfTwoAbove(samples, kLongestReserve);
    if (length <= allocatedLength) {
        reserved = true;
        return;
    }
    std::unique_ptr<float[]> larger = zeroedLine(length);
    if (!larger) return;  // the line keeps what it has and grows when asked, as without a reserve
    if (buffer) std::copy_n(buffer.get(), static_cast<std::size_t>(allocatedLength) + 2, larger.get());
    buffer = std::move(larger);
    allocatedLength = length;
    reserved = true;
}

void DelayLine::setDelayInSamples(int samples) {
    // A delay as long as the buffer would read the sample just written, a delay of
    // none, so the line grows for it as for any longer one.
    if (samples >= bufferLength) {
        setBufferLength(samples);
    }
    delayInSamples = samples;
    currentSamplePos = -1;
    delayLinePos = static_cast<int>((0u - static_cast<unsigned>(samples)) & static_cast<unsigned>(mask)) - 1;
}

void DelayLine::setDelayInMs(float ms) {
    delayInMilliSecs = ms;
    // The quotient is taken in double, by the 32-bit msPerSample, then truncated: whole
    // milliseconds often land one sample short (10 ms at 44100 Hz gives 440).
    setDelayInSamples(truncatedSampleCount(static_cast<double>(ms) / static_cast<double>(getMsPerSample())));
}

void DelayLine::roundDelayToPrime() { setDelayInSamples(primeAtOrAbove(delayInSamples)); }
