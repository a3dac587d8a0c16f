// The skeleton of a dynamics effect: 32 programs of the DynamicsProgram record,
// the parameter texts read from the effect's parameter table, and program
// selection in the effect's own push order. The effect supplies its laws: what a
// published value recomputes on the processing side (updateSetting) and the
// setting a display shows for a value (settingOf); it also keeps its own signal
// state and loop.
#pragma once

#include <cstdint>
#include <span>

#include "effects/dynamics/dynamics_program.h"
#include "framework/effect_base.h"
#include "framework/program_store.h"

// How a parameter's display text is made from its setting, always in "  %.2f".
enum class DynamicsDisplay {
    decibels,      // 20·log10(setting); the minus-infinity text at zero or below
    reciprocal,    // 1 / setting, a ratio shown as n:1
    settlingTime,  // settling time of a smoothing coefficient in milliseconds
};

struct DynamicsParameter {
    const char* name;
    const char* label;
    float DynamicsProgram::*field;  // where the program record keeps the value
    DynamicsDisplay display;
};

class DynamicsEffect : public EffectBase {
public:
    static constexpr std::int32_t kProgramCount = 32;
    static constexpr std::int32_t kParamCount = 5;
    using ParameterTable = std::span<const DynamicsParameter, kParamCount>;
    using PushOrder = std::span<const std::int32_t, kParamCount>;

    // Every program starts as defaults. The effect's constructor finishes by
    // selecting program 0, once its own settings exist.
    DynamicsEffect(audioMasterCallback host, FrameworkBuild framework, ParameterTable parameters,
                   PushOrder pushOrder, const DynamicsProgram& defaults);

    void setParameter(std::int32_t index, float value) override;
    void applyParameter(std::int32_t index, float value) override;
    float getParameter(std::int32_t index) override;
    void setProgram(std::int32_t program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterName(std::int32_t index, char* text) override;
    void getParameterLabel(std::int32_t index, char* label) override;
    void getParameterDisplay(std::int32_t index, char* text) override;

protected:
    // Recomputes what the parameter at index drives from its new value v.
    virtual void updateSetting(std::int32_t index, float v) = 0;
    // The setting the parameter's display shows for the normalised value v (a level, a
    // ratio, a coefficient, a gain).
    virtual float settingOf(std::int32_t index, float v) const = 0;

private:
    static bool isParameter(std::int32_t index) { return index >= 0 && index < kParamCount; }

    ProgramStore<DynamicsProgram> programs;
    const ParameterTable parameters;
    const PushOrder pushOrder;
};
