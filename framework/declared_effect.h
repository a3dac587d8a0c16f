// DeclaredEffect: an effect whose parameters are declared once, in a table of rows
// (parameter_declaration.h), with a program record of its own. From the table it answers
// the host's parameter and program operations:
//   setParameter   stores the value in the current record and publishes it; what the
//                  setting changes is the effect's applyParameter, on the processing side
//   getParameter   the published value
//   setProgram     makes the program current and pushes its values in the push order,
//                  which lists each parameter where the effect pushes it (an index may come
//                  twice where a value is pushed twice)
//   names, labels  the rows' texts; indices outside the table leave the text untouched
//   displays       the row's rule applied to its shown number
//   program names  the record's name field, truncated to its size
//   descriptions   the rows' facts, for the effect's other faces
// The effect supplies the table, the push order, the factory record, applyParameter and its
// processing loop; it overrides an operation only where it behaves otherwise.
#pragma once

#include <cstdint>
#include <span>

#include "framework/display.h"
#include "framework/effect_base.h"
#include "framework/parameter_declaration.h"
#include "framework/program_store.h"

template <typename Program>
class DeclaredEffect : public EffectBase {
public:
    using Declaration = ParameterDeclaration<Program>;

    DeclaredEffect(audioMasterCallback host, std::int32_t programCount, std::span<const Declaration> table,
                   std::span<const std::int32_t> order, const Program& factory, FrameworkBuild framework)
        : EffectBase(host, programCount, static_cast<std::int32_t>(table.size()), framework),
          programs(programCount, factory),
          parameters(table),
          pushOrder(order) {}

    void setParameter(std::int32_t index, float value) override {
        if (!isParameter(index)) return;
        programs[curProgram].*parameters[static_cast<std::size_t>(index)].field = value;
        publishParameter(index, value);
    }

    float getParameter(std::int32_t index) override { return isParameter(index) ? parameterValue(index) : 0.0f; }

    void setProgram(std::int32_t program) override {
        curProgram = program;
        for (std::int32_t index : pushOrder)
            setParameter(index, programs[program].*parameters[static_cast<std::size_t>(index)].field);
    }

    void setProgramName(char* name) override { copyTruncated(programs[curProgram].name, name); }
    void getProgramName(char* name) override { copyText(name, programs[curProgram].name); }

    void getParameterName(std::int32_t index, char* text) override {
        if (isParameter(index)) copyText(text, row(index).name);
    }
    void getParameterLabel(std::int32_t index, char* label) override {
        if (isParameter(index)) copyText(label, row(index).label);
    }
    void getParameterDisplay(std::int32_t index, char* text) override {
        if (!isParameter(index)) return;
        // One reading of the value for both the off test and the number, so that a value
        // published meanwhile from another thread cannot mix the two.
        const float v = parameterValue(index);
        writeDisplay(row(index), v, row(index).shown(v, sampleRate), text);
    }

    bool describeParameter(std::int32_t index, ParameterFacts& facts) const override {
        if (!isParameter(index)) return false;
        facts = row(index).facts();
        return true;
    }

protected:
    bool isParameter(std::int32_t index) const { return index >= 0 && index < numParams; }
    const Declaration& row(std::int32_t index) const { return parameters[static_cast<std::size_t>(index)]; }

    ProgramStore<Program> programs;

private:
    std::span<const Declaration> parameters;
    std::span<const std::int32_t> pushOrder;
};
