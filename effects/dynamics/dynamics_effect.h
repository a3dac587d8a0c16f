// The skeleton of a dynamics effect: a stereo effect that can run replacing and in
// mono, with 32 programs of the DynamicsProgram record and five parameters declared
// in the effect's table (dynamics_parameters.h). The effect supplies its laws (in its
// table and its applyParameter), its signal state and its loop.
#pragma once

#include <cstdint>
#include <span>

#include "effects/dynamics/dynamics_program.h"
#include "framework/declared_effect.h"

class DynamicsEffect : public DeclaredEffect<DynamicsProgram> {
public:
    static constexpr std::int32_t kProgramCount = 32;
    static constexpr std::int32_t kParamCount = 5;
    using ParameterTable = std::span<const Declaration, kParamCount>;
    using PushOrder = std::span<const std::int32_t, kParamCount>;

    // Every program starts as defaults. The effect's constructor finishes by
    // selecting program 0, once its own settings exist.
    DynamicsEffect(audioMasterCallback host, std::int32_t uniqueId, ParameterTable table, PushOrder order,
                   const DynamicsProgram& defaults)
        : DeclaredEffect(host, kProgramCount, table, order, defaults, FrameworkBuild::first) {
        setNumInputs(2);
        setNumOutputs(2);
        setUniqueId(uniqueId);
        setCanReplacing(true);
        setCanMono(true);
    }
};
