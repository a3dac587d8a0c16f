// OpAudioPart: base of every audio part. It knows the sample rate it runs at and the
// per-sample constants derived from it, carries the bypass flag that filters set, and can
// dump its state to the DiagnosticConsole.
//
//   samplingRate  Hz, 44100 after construction
//   samplePeriod  seconds per sample, 1 / samplingRate (32-bit float)
//   msPerSample   milliseconds per sample, 1000 / samplingRate (32-bit float)
//   bypass        0 = the part processes, -1 = the part passes its input through
//
// Subclasses recompute their coefficients in update(), which setSampleRate() reaches.
#pragma once

#include <type_traits>

#include "dsp/revision.h"

struct PlainPartDestructor {
protected:
    ~PlainPartDestructor() = default;
};

struct VirtualPartDestructor {
    virtual ~VirtualPartDestructor() = default;
};

using PartDestructor =
    std::conditional_t<kVirtualPartDestructor, VirtualPartDestructor, PlainPartDestructor>;

class OpAudioPart : public PartDestructor {
public:
    OpAudioPart();

    // The virtual operations, in the order the part family knows them.
    virtual float getSampleRate();
    virtual void setSampleRate(float hz);
    virtual void clear();
    virtual float getSamplePeriod();
    virtual float getMsPerSample();
    virtual void updateRateConstants();
    virtual void update();
    virtual void dump();

    bool isBypassed() const { return bypass != 0; }

protected:
    float samplingRate = 44100.0f;
    float samplePeriod = 0.0f;
    float msPerSample = 0.0f;
    int bypass = 0;
};
