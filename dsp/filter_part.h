// FilterPart: base of the filters that take a corner frequency in Hz. Each filter computes
// its coefficients in setFrequency for the sample rate of that moment and sets itself
// bypassed when the frequency lies outside its useful range. A change of sample rate alone
// does not recompute the coefficients; the owner sets the frequency again.
#pragma once

#include "dsp/op_audio_part.h"
#include "dsp/pi.h"

class FilterPart : public OpAudioPart {
public:
    virtual void setFrequency(float hz);
};

