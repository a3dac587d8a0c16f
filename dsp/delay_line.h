// DelayLine: a circular sample buffer with a whole-sample delay.
//
//   bufferLength      a power of two, 128 to 262144 samples; 32768 after construction
//   delayInMilliSecs  the last delay given in milliseconds (0 until setDelayInMs)
//   delayInSamples    the current delay in whole samples
//   delayLinePos      read index; currentSamplePos: write index
//
// Every index is reduced with mask = (length in use) - 1. The line grows (and is cleared)
// only in setBufferLength, which a delay longer than bufferLength reaches. Growing within
// the memory set aside with reserve moves nothing: the owning effect reserves, when the
// sample rate is set, room for the longest delay its parameters can ask for at that rate,
// so that a parameter change never allocates or frees memory that processing uses; a
// longer request, which only a setting outside its range makes, wraps around the reserved
// line. A reserve also lifts the longest line above 262144 samples where the rate needs it. A
// change of sample rate leaves the delay in samples as it is.
//
// InterpolatingDelayLine: the same buffer read at a fractional delay, linearly interpolated
// between the two neighbouring samples. Its delay is set per sample with
// setFractionalDelay; its indices only ever advance.
//
// A processing loop runs either line through its BlockState: the buffer, mask, positions
// (and the fractional delay) as a value of their own, taken with beginBlock() before the
// loop and handed back with endBlock() after it. Held in locals, they stay in registers
// while the loop stores samples to memory; the per-sample functions of the line itself do
// the same work on its members.
#pragma once

#include <memory>

#include "dsp/finite_state.h"
#include "dsp/op_audio_part.h"
#include "dsp/sample_count.h"

class DelayLine : public OpAudioPart {
public:
    static constexpr int kMinBufferLength = 128;
    static constexpr int kMaxBufferLength = 262144;

    DelayLine();
    DelayLine(const DelayLine&) = delete;
    DelayLine& operator=(const DelayLine&) = delete;

    void clear() override;
    void dump() override;
    virtual void roundDelayToPrime();

    // The buffer in use becomes the smallest power of two above samples (128 to 262144,
    // or to the reserved length where that is longer).
    void setBufferLength(int samples);
    // Sets aside memory for a line with a delay of up to samples, keeping what the line
    // holds; never shrinks. From then on only another reserve allocates: setBufferLength
    // holds longer requests to the reserved length. A line without a reserve grows by
    // allocating, as it always has.
    void reserve(int samples);
    // The longest line setBufferLength gives.
    int longestLength() const { return allocatedLength > kMaxBufferLength ? allocatedLength : kMaxBufferLength; }
    void setDelayInSamples(int samples);
    void setDelayInMs(float ms);

    // Positions are held unsigned here: the same bits under the mask, and indices the
    // processor needs not widen.
    struct BlockState {
        float* buffer;
        unsigned mask;
        unsigned delayLinePos;
        unsigned currentSamplePos;

        float processSample(float in) {
            delayLinePos = (delayLinePos + 1u) & mask;
            currentSamplePos = (currentSamplePos + 1u) & mask;
            buffer[currentSamplePos] = in;
            return buffer[delayLinePos];
        }
    };

    BlockState beginBlock() const {
        return {buffer.get(), static_cast<unsigned>(mask), static_cast<unsigned>(delayLinePos),
                static_cast<unsigned>(currentSamplePos)};
    }
    void endBlock(const BlockState& state) {
        delayLinePos = static_cast<int>(state.delayLinePos);
        currentSamplePos = static_cast<int>(state.currentSamplePos);
    }

    float processSample(float in) {
        BlockState state = beginBlock();
        const float out = state.processSample(in);
        endBlock(state);
        return out;
    }

    // Whether every sample the line holds is finite; a scan of the whole line, for calls
    // outside the processing loop (suspend).
    bool holdsFiniteSamples() const { return allSamplesFinite(buffer.get(), static_cast<std::size_t>(allocatedLength) + 2); }

    int getBufferLength() const { return bufferLength; }
    int getMask() const { return mask; }
    float getDelayInMilliSecs() const { return delayInMilliSecs; }
    int getDelayInSamples() const { return delayInSamples; }
    int getDelayLinePos() const { return delayLinePos; }
    int getCurrentSamplePos() const { return currentSamplePos; }

protected:
    int bufferLength = 0;
    std::unique_ptr<float[]> buffer;
    int allocatedLength = 0;  // the buffer holds this many samples and two spare ones
    bool reserved = false;    // set aside by reserve: never allocated again
    float delayInMilliSecs = 0.0f;
    int delayInSamples = 0;
    int delayLinePos = 0;
    int currentSamplePos = 0;
    int mask = 0;
};

class InterpolatingDelayLine : public DelayLine {
public:
    // Where one frame reads, as its delay gives it: the whole delay, and the fraction of the
    // way from that sample to the next older one. A loop may take the taps of several frames
    // ahead of their samples, since they do not depend on the signal.
    struct Tap {
        unsigned delayInSamples;
        double fraction;
    };

    // The two samples a tap interpolates between, for a loop that interpolates elsewhere
    // (several lines side by side in vector lanes).
    struct TapSamples {
        float newer;
        float older;
    };

    struct BlockState {
        float* buffer;
        unsigned mask;
        int delayInSamples;
        unsigned delayLinePos;
        unsigned currentSamplePos;
        double wholeDelay;  // the 32-bit wholeDelay, widened
        float exactDelay;

        void setFractionalDelay(float samples) {
            // floor(d) as d - 0.5 rounded to nearest; for a whole d this may land one below,
            // and then the fraction below is 1 and the read is the same. The usual delay, of
            // less than 2^24 samples either way (NaN is not), needs no holding in range, and
            // its whole count is exactly a float.
            if (samples > -16777216.0f && samples < 16777216.0f) {
                setFractionalDelayInRange(samples);
            } else {
                delayInSamples = nearestSampleCount(static_cast<double>(samples) - 0.5);
                wholeDelay = static_cast<float>(delayInSamples);
                exactDelay = withinCountRange(samples);
            }
        }

        // setFractionalDelay for a delay known to be less than 2^24 samples either way.
        void setFractionalDelayInRange(float samples) {
            delayInSamples = nearestSampleCountInRange(static_cast<double>(samples) - 0.5);
            wholeDelay = delayInSamples;
            exactDelay = samples;
        }

        // The tap of the delay set last.
        Tap tap() const { return {static_cast<unsigned>(delayInSamples), static_cast<double>(exactDelay) - wholeDelay}; }

        float processSampleInterpolated(float in) { return processSampleAt(tap(), in); }

        // Stores in and reads at a tap taken for this frame.
        float processSampleAt(const Tap& at, float in) {
            const TapSamples read = storeAndRead(at.delayInSamples, in);
            return static_cast<float>((1.0 - at.fraction) * static_cast<double>(read.newer) +
                                      at.fraction * static_cast<double>(read.older));
        }

        // Stores in and hands back the two samples a tap of the whole delay interpolates
        // between, leaving the read and write positions as processSampleAt leaves them.
        TapSamples storeAndRead(unsigned delay, float in) {
            const unsigned write = currentSamplePos & mask;
            const unsigned newer = (write - delay) & mask;
            delayLinePos = newer;
            buffer[write] = in;
            const TapSamples read{buffer[newer], buffer[(newer - 1u) & mask]};
            currentSamplePos = (write + 1u) & mask;
            return read;
        }
    };

    BlockState beginBlock() const {
        return {buffer.get(),
                static_cast<unsigned>(mask),
                delayInSamples,
                static_cast<unsigned>(delayLinePos),
                static_cast<unsigned>(currentSamplePos),
                wholeDelay,
                exactDelay};
    }
    void endBlock(const BlockState& state) {
        delayInSamples = state.delayInSamples;
        delayLinePos = static_cast<int>(state.delayLinePos);
        currentSamplePos = static_cast<int>(state.currentSamplePos);
        wholeDelay = static_cast<float>(state.wholeDelay);
        exactDelay = state.exactDelay;
    }

    void setFractionalDelay(float samples) {
        BlockState state = beginBlock();
        state.setFractionalDelay(samples);
        endBlock(state);
    }

    float processSampleInterpolated(float in) {
        BlockState state = beginBlock();
        const float out = state.processSampleInterpolated(in);
        endBlock(state);
        return out;
    }

    float getWholeDelay() const { return wholeDelay; }
    float getExactDelay() const { return exactDelay; }

private:
    // The delay as the whole count holds it, so that the fraction stays within 0 to 1.
    // NaN becomes 0, as in the whole count.
    static float withinCountRange(float samples) {
        const float number = samples == samples ? samples : 0.0f;
        const float atLeastLowest = number < -2147483648.0f ? -2147483648.0f : number;
        return atLeastLowest > 2147483648.0f ? 2147483648.0f : atLeastLowest;
    }

    float wholeDelay = 0.0f;
    float exactDelay = 0.0f;
};
