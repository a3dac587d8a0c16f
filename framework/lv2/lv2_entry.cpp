// The LV2 face of an effect: the library's one export, lv2_descriptor, and the instance
// that drives the effect through the same calls a host of the VST record makes.
//   instantiate   constructs the effect, opens it and sets the sample rate
//   activate      power on (resume); deactivate: power off (suspend)
//   run           takes every control port that changed since the last block to the
//                 effect's setParameter, lets the effect apply them, then processes
//                 the block with processReplacing, which reads each sample's inputs
//                 before storing its outputs, so in-place buffers are safe
//   cleanup       closes and destroys the effect
// No host feature is needed. run allocates nothing and takes no lock: LV2 calls an
// instance's run on one thread, never at the same time as its other calls.
#include <lv2/core/lv2.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/effect_base.h"
#include "framework/lv2/port_law.h"
#include "framework/lv2/port_layout.h"

namespace {

using lv2face::PortLayout;

struct Instance {
    AEffect* record = nullptr;
    EffectBase* effect = nullptr;
    float sampleRate = 44100.0f;
    PortLayout layout{};
    std::vector<ParameterFacts> facts;
    std::vector<const float*> controls;
    // The port value each parameter last took, so that an unchanged port costs nothing.
    // It starts at the described default, so ports left there keep the factory program.
    std::vector<float> taken;
    std::vector<float*> inputs;
    std::vector<float*> outputs;

    ~Instance() {
        if (record) record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
    }
};

std::intptr_t dispatch(Instance& instance, std::int32_t opcode, std::intptr_t value, float opt) {
    return instance.record->dispatcher(instance.record, opcode, 0, value, nullptr, opt);
}

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const*) {
    try {
        auto instance = std::make_unique<Instance>();
        instance->effect = createEffectInstance(nullptr);
        if (!instance->effect) return nullptr;
        instance->record = instance->effect->getAeffect();
        instance->effect->beginHosting();
        instance->sampleRate = static_cast<float>(rate);
        const AEffect& record = *instance->record;
        instance->layout = {record.numInputs, record.numOutputs, record.numParams};
        for (std::int32_t index = 0; index < record.numParams; ++index) {
            ParameterFacts facts{};
            if (!instance->effect->describeParameter(index, facts)) return nullptr;
            instance->facts.push_back(facts);
            const float v = instance->effect->getParameter(index);
            instance->taken.push_back(static_cast<float>(lv2face::portValueOf(facts, v, lv2face::kDescriptionRate)));
        }
        instance->controls.assign(static_cast<std::size_t>(record.numParams), nullptr);
        instance->inputs.assign(static_cast<std::size_t>(record.numInputs), nullptr);
        instance->outputs.assign(static_cast<std::size_t>(record.numOutputs), nullptr);
        dispatch(*instance, effOpen, 0, 0.0f);
        dispatch(*instance, effSetSampleRate, 0, instance->sampleRate);
        return instance.release();
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, std::uint32_t port, void* data) {
    Instance& instance = *static_cast<Instance*>(handle);
    const PortLayout& layout = instance.layout;
    float* buffer = static_cast<float*>(data);
    if (port < layout.firstOutput()) instance.inputs[port] = buffer;
    else if (port < layout.firstControl()) instance.outputs[port - layout.firstOutput()] = buffer;
    else if (port < layout.count()) instance.controls[port - layout.firstControl()] = buffer;
}

void activate(LV2_Handle handle) { dispatch(*static_cast<Instance*>(handle), effMainsChanged, 1, 0.0f); }
void deactivate(LV2_Handle handle) { dispatch(*static_cast<Instance*>(handle), effMainsChanged, 0, 0.0f); }

void run(LV2_Handle handle, std::uint32_t sampleCount) {
    Instance& instance = *static_cast<Instance*>(handle);
    for (std::size_t index = 0; index < instance.controls.size(); ++index) {
        const float* port = instance.controls[index];
        if (!port || !std::isfinite(*port) || *port == instance.taken[index]) continue;
        instance.taken[index] = *port;
        instance.effect->setParameter(static_cast<std::int32_t>(index),
                                      lv2face::normalisedOf(instance.facts[index], *port, instance.sampleRate));
    }
    instance.effect->deliverSettings();
    if (sampleCount == 0) return;
    for (float* buffer : instance.inputs)
        if (!buffer) return;
    for (float* buffer : instance.outputs)
        if (!buffer) return;
    instance.effect->processReplacing(instance.inputs.data(), instance.outputs.data(),
                                      static_cast<std::int32_t>(sampleCount));
}

void cleanup(LV2_Handle handle) { delete static_cast<Instance*>(handle); }

const void* extensionData(const char*) { return nullptr; }

const LV2_Descriptor kDescriptor = {OPFX_LV2_URI, instantiate, connectPort, activate, run, deactivate, cleanup,
                                    extensionData};

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
    return index == 0 ? &kDescriptor : nullptr;
}
