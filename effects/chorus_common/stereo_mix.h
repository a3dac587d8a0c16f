// Output mix of a two-voice chorus: each wet voice has a level and a linear pan position,
// and the dry input is balanced against the wet voices. The master gain g is contained in
// the wet gains and applied once more to the effect's whole sum, so the wet signal is
// scaled by g² and the dry signal by g.
#pragma once

namespace chorus {

struct StereoVoiceMix {
    float dry = 0.0f;
    float aToLeft = 0.0f;
    float aToRight = 0.0f;
    float bToLeft = 0.0f;
    float bToRight = 0.0f;
};

// g: master gain; wet: the Dry:Wet value (share of wet signal); outA, outB: voice levels;
// panA, panB: 0.0 full left to 1.0 full right.
inline StereoVoiceMix stereoVoiceMix(float g, float wet, float outA, float panA, float outB, float panB) {
    const double wetGain = static_cast<double>(g) * wet;
    StereoVoiceMix mix;
    mix.dry = static_cast<float>(1.0 - wet);
    mix.aToLeft = static_cast<float>(wetGain * outA * (1.0 - panA));
    mix.aToRight = static_cast<float>(wetGain * outA * panA);
    mix.bToLeft = static_cast<float>(wetGain * outB * (1.0 - panB));
    mix.bToRight = static_cast<float>(wetGain * outB * panB);
    return mix;
}

// The mix's gains for a block, in the double precision the frames are summed in.
struct BlockMix {
    double g, dry, aToLeft, aToRight, bToLeft, bToRight;

    BlockMix(float master, const StereoVoiceMix& mix)
        : g(master), dry(mix.dry), aToLeft(mix.aToLeft), aToRight(mix.aToRight), bToLeft(mix.bToLeft),
          bToRight(mix.bToRight) {}

    // One frame of the voices' outputs yA and yB and the dry inputs: voice B's share, voice
    // A's and the dry input added in that order, then scaled by the master gain.
    template <typename Mode>
    void store(float yA, float yB, float xLeft, float xRight, float& left, float& right) const {
        const double sL = bToLeft * yB;
        const double sR = bToRight * yB;
        Mode::store(left, static_cast<float>(g * (sL + aToLeft * yA + dry * xLeft)));
        Mode::store(right, static_cast<float>(g * (sR + aToRight * yA + dry * xRight)));
    }
};

}  // namespace chorus
