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

void DelayLine::setBufferLength(int samples) {
    int length = kMinBufferLength;
    while (length <= samples && length < kMaxBufferLength) {
        length *= 2;
    }
    if (length > bufferLength) {
        // Two spare samples beyond the power of two, as the line has always been allocated.
        std::unique_ptr<float[]> grown(new (std::nothrow) float[static_cast<std::size_t>(length) + 2]());
        if (!grown) {
            if (!buffer) {
                throw std::bad_alloc();
            }
            return;  // keep the line as it is; a longer delay then wraps around it
        }
        buffer = std::move(grown);
        bufferLength = length;
    }
    mask = length - 1;
    if constexpr (!kBufferLengthKeepsAllocation) {
        bufferLength = length;
    }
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
