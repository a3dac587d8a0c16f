// The skeleton of a dynamics effect: a stereo effect that can run replacing and in
// mono, with 32 programs of the DynamicsProgram record and the five parameters of its
// declaration (dynamics_parameters.h), whose laws make its settings. The effect adds its
// signal state, its suspend and its loop.
#pragma once

#include <cstdint>

#include "effects/dynamics/dynamics_parameters.h"
#include "effects/dynamics/dynamics_program.h"
#include "effects/dynamics/dynamics_settings.h"
#include "framework/declared_effect.h"

class DynamicsEffect : public DeclaredEffect<DynamicsProgram> {
public:
    static constexpr std::int32_t kProgramCount = 32;

    // Every program starts as the declared defaults, and program 0 is selected: no
    // setting lives outside this class, so all of them exist by now.
    DynamicsEffect(audioMasterCallback host, const dynamics::EffectDeclaration& declared);

    void applyParameter(std::int32_t index, float v) final;

protected:
    dynamics::Settings settings;

private:
    const dynamics::EffectDeclaration& declaration;
};
