/*
 * Builds a stereo effect from its declaration and turns normalised values into loop settings: the
 * layout picks the setting, its law gives the value.
 */
#include "effects/dynamics/dynamics_effect.h"

#include <cstddef>

#include "effects/dynamics/deferred_gains.h"
#include "effects/dynamics/dynamics_laws.h"

// The declaration is held by reference, so it must outlive the effect.
DynamicsEffect::DynamicsEffect(audioMasterCallback host, const dynamics::EffectDeclaration& declared)
    : DeclaredEffect(host, kProgramCount, declared.parameters, declared.pushOrder, declared.defaults,
                     FrameworkBuild::first),
      declaration(declared) {
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueId(declared.uniqueId);
    setCanReplacing(true);
    setCanMono(true);
    setProgram(0);
}

void DynamicsEffect::applyParameter(std::int32_t index, float v) {
    const dynamics::Laws& laws = declaration.laws;
    // The lookup is unchecked: index must be 0 to 4.
    switch (declaration.layout[static_cast<std::size_t>(index)]) {
        case dynamics::Setting::attack: settings.attackCoeff = laws.attack(v); break;
        case dynamics::Setting::release: settings.releaseCoeff = laws.release(v); break;
        case dynamics::Setting::threshold:
            settings.threshold = laws.threshold(v);
            // Refreshed with the threshold so the pair stays reciprocal: 0.25 stores 4.
            settings.inverseThreshold = static_cast<float>(1.0 / settings.threshold);
            break;
        case dynamics::Setting::ratio:
            settings.ratio = laws.ratio(v);
            // Depends on the ratio alone, so its bound is worked out here, not per block.
            settings.gainPower = dynamics::GainPower::ofRatio(settings.ratio);
            break;
        case dynamics::Setting::master: settings.masterGain = dynamics::masterGainOf(v); break;
    }
}
