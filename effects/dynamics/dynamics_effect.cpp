#include "effects/dynamics/dynamics_effect.h"

#include "effects/dynamics/dynamics_laws.h"
#include "framework/display.h"

DynamicsEffect::DynamicsEffect(audioMasterCallback host, FrameworkBuild framework, ParameterTable parameterTable,
                               PushOrder order, const DynamicsProgram& defaults)
    : EffectBase(host, kProgramCount, kParamCount, framework),
      programs(kProgramCount, defaults),
      parameters(parameterTable),
      pushOrder(order) {}

void DynamicsEffect::setParameter(std::int32_t index, float value) {
    if (!isParameter(index)) return;
    programs[curProgram].*parameters[index].field = value;
    publishParameter(index, value);
}

void DynamicsEffect::applyParameter(std::int32_t index, float value) {
    if (isParameter(index)) updateSetting(index, value);
}

float DynamicsEffect::getParameter(std::int32_t index) { return isParameter(index) ? parameterValue(index) : 0.0f; }

void DynamicsEffect::setProgram(std::int32_t program) {
    curProgram = program;
    const DynamicsProgram& stored = programs[program];
    for (std::int32_t index : pushOrder) setParameter(index, stored.*parameters[index].field);
}

void DynamicsEffect::setProgramName(char* name) { copyTruncated(programs[curProgram].name, name); }
void DynamicsEffect::getProgramName(char* name) { copyText(name, programs[curProgram].name); }

void DynamicsEffect::getParameterName(std::int32_t index, char* text) {
    if (isParameter(index)) copyText(text, parameters[index].name);
}

void DynamicsEffect::getParameterLabel(std::int32_t index, char* label) {
    if (isParameter(index)) copyText(label, parameters[index].label);
}

void DynamicsEffect::getParameterDisplay(std::int32_t index, char* text) {
    if (!isParameter(index)) return;
    const float shown = settingOf(index, parameterValue(index));
    switch (parameters[index].display) {
        case DynamicsDisplay::decibels: decibelText(shown, text); break;
        case DynamicsDisplay::reciprocal: fixed2Text(1.0 / shown, text); break;
        case DynamicsDisplay::settlingTime: fixed2Text(dynamics::settlingTimeMs(shown, getSampleRate()), text); break;
    }
}
