// Stereo-linked feed-forward compressor whose ratio reaches 20:1, so that its
// upper range limits. A seven-sample RMS of the mean rectified level of both
// channels is smoothed into an envelope; above the threshold the gain is
// (envelope / threshold)^(ratio − 1); the gain is averaged over seven samples and
// applied with the make-up gain to both channels alike.
//
// Parameters (normalised 0.0 to 1.0):
//   0 Attack     envelope coefficient while above the threshold (0, or 0.9 to 0.9999), shown in ms
//   1 Release    envelope coefficient while at or below (0.999 to 0.9999), shown in ms
//   2 Threshold  0.0001 to 1.0 linear (−80.00 to 0.00 dB), cube law
//   3 Ratio      output slope above the threshold, 1:1 down to 20:1
//   4 Master     make-up gain 1.0 to 16.0 (0.00 to 24.08 dB)
// State: the squares of the last seven detector inputs (kept through suspend
// while finite), the envelope, whether it was above the threshold, and the last
// seven weighted gains. A block that leaves the envelope non-finite or below zero
// clears the detector (level history, envelope, flag). All work is done in the
// replacing call; the accumulating call adds the same result.
#pragma once

#include <cstdint>

#include "effects/dynamics/dynamics_effect.h"
#include "effects/dynamics/dynamics_program.h"
#include "effects/leveler/seven_sample_history.h"
#include "framework/output_mode.h"

using CompressorProgram = DynamicsProgram;

class Compressor final : public OneLoopEffect<Compressor, DynamicsEffect> {
public:
    explicit Compressor(audioMasterCallback host);

    void suspend() override;

private:
    friend OneLoopEffect;
    template <typename Output>
    void run(float** inputs, float** outputs, std::int32_t sampleFrames);
    void clearLostState();

    SevenSampleHistory levelHistory;
    float envelope = 0.0f;
    bool aboveThreshold = true;
    SevenSampleHistory gainHistory;
};
