#include "dsp/wave_lfo.h"

#include <algorithm>

#include "dsp/revision.h"

WaveLfo::WaveLfo() {
    if constexpr (kSharedWaveTable) {
        table = sharedWaveTable();
    } else {
        ownTable = std::make_unique<float[]>(kWaveTableSize);
        fillWaveTable(ownTable.get());
        table = ownTable.get();
    }
    selectShape(SINE);
    setRate(1.0f);
    reset();
    update();
}

void WaveLfo::reset() {
    position = 0.0;
    update();
}

void WaveLfo::update() {
    step = static_cast<double>(rate) * samplePeriod * kTableLengthF;
    phaseOffset = static_cast<float>(static_cast<double>(phase) * kTableLengthF / 360.0);
}

float WaveLfo::getRate() { return rate; }

void WaveLfo::setRate(float hz) {
    // Written so that a NaN rate also becomes the minimum.
    rate = hz >= 0.001f ? hz : 0.001f;
    update();
}

float WaveLfo::getPhaseDegrees() {
    return static_cast<float>(std::fmod(position * 360.0 / kTableLengthF, 360.0));
}

void WaveLfo::selectShape(int index) {
    // The effects never ask for a shape outside 0 to 3; a wrong index must still not read
    // outside the table.
    shape = std::clamp(index, static_cast<int>(SINE), static_cast<int>(EXP2));
    shapeTable = table + shape * kWaveShapeStride;
}

void WaveLfo::setPhase(float degrees) {
    phase = degrees;
    update();
}
