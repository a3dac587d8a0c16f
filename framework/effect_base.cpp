/*
 * Connects a host's C-style record to a C++ effect object and carries parameter changes from
 * control calls to processing. The constructor fills the record with the entry functions and a
 * pointer back to the object; each entry recovers the object from that pointer and calls a virtual
 * operation. Control entries hold a recursive lock, and the values published under it go into an
 * atomic array and then a mailbox. Processing entries empty that mailbox through applyParameter
 * before they run the audio. Opcodes sent while processing is stopped skip the wait, and effClose
 * ends by deleting the object.
 */
#include "framework/effect_base.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The constructor stores an EffectBase pointer in the object field, so the cast back must name
// exactly that type, not a derived class.
EffectBase* effectOf(AEffect* effect) {
    return effect ? static_cast<EffectBase*>(effect->object) : nullptr;
}

// The opcodes a host sends only while it does not process: they may touch what the
// processing call uses, so published settings are applied at once within them.
bool comesWhileNotProcessing(std::int32_t opcode) {
    // effSetProgram falls to the default: a program may change during processing, so its values
    // wait in the mailbox.
    switch (opcode) {
        case effOpen:
        case effClose:
        case effSetSampleRate:
        case effSetBlockSize:
        case effMainsChanged: return true;
        default: return false;
    }
}

// The five entry points stored in the record. Each forwards to the virtual
// operation of the object the record belongs to.
std::intptr_t dispatchEntry(AEffect* record, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                            void* ptr, float opt) {
    EffectBase* effect = effectOf(record);
    if (!effect) return 0;
    std::intptr_t result = 0;
    {
        // The lock is recursive because the host may call another entry on the same thread from
        // inside a host callback. Its scope ends before the deletion below, since the mutex is a
        // member of the object being deleted.
        const std::lock_guard<std::recursive_mutex> hold(effect->controlLock());
        result = comesWhileNotProcessing(opcode) ? effect->dispatchWhileNotProcessing(opcode, index, value, ptr, opt)
                                                 : effect->dispatcher(opcode, index, value, ptr, opt);
    }
    // The effect's close has already run in the dispatcher. The record lies inside the object, so
    // the host's pointer is dead once this returns.
    if (opcode == effClose) {
        delete effect;
        return 1;
    }
    return result;
}

// A host may call with an empty block, or none at all; nothing is read or written then.
bool isRunnableBlock(float** inputs, float** outputs, std::int32_t sampleFrames) {
    return sampleFrames > 0 && inputs && outputs;
}

// The processing calls take no lock: they first apply what the control side published.
void processEntry(AEffect* record, float** inputs, float** outputs, std::int32_t sampleFrames) {
    EffectBase* effect = effectOf(record);
    if (!effect || !isRunnableBlock(inputs, outputs, sampleFrames)) return;
    effect->deliverSettings();
    effect->process(inputs, outputs, sampleFrames);
}

// The record points here whether or not the effect sets effFlagsCanReplacing. The base operation
// writes no output, so an effect that sets the flag must override it.
void processReplacingEntry(AEffect* record, float** inputs, float** outputs, std::int32_t sampleFrames) {
    EffectBase* effect = effectOf(record);
    if (!effect || !isRunnableBlock(inputs, outputs, sampleFrames)) return;
    effect->deliverSettings();
    effect->processReplacing(inputs, outputs, sampleFrames);
}

// The index is passed on unchecked; the effect's own setParameter or publishParameter has to
// reject one that is out of range.
void setParameterEntry(AEffect* record, std::int32_t index, float value) {
    EffectBase* effect = effectOf(record);
    if (!effect) return;
    const std::lock_guard<std::recursive_mutex> hold(effect->controlLock());
    effect->setParameter(index, value);
}

float getParameterEntry(AEffect* record, std::int32_t index) {
    EffectBase* effect = effectOf(record);
    if (!effect) return 0.0f;
    const std::lock_guard<std::recursive_mutex> hold(effect->controlLock());
    return effect->getParameter(index);
}

// getVu answers 1.0 for full scale; hosts read it in units of 1/32767.
std::intptr_t vuUnits(float level) {
    // Double precision holds both 32-bit limits exactly, which float does not. A level of 0.5
    // gives 16383.5 and returns 16383.
    const double units = static_cast<double>(level) * 32767.0;
    // NaN also lands here and, not being below zero, gives 0; a level that is far too low gives
    // the minimum.
    if (!(units > -2147483648.0)) return units < 0.0 ? std::numeric_limits<std::int32_t>::min() : 0;
    if (units > 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::intptr_t>(units);
}

}  // namespace

EffectBase::EffectBase(audioMasterCallback audioMasterIn, std::int32_t numProgramsIn, std::int32_t numParamsIn,
                       FrameworkBuild buildIn)
    : audioMaster(audioMasterIn),
      numPrograms(numProgramsIn),
      numParams(numParamsIn),
      build(buildIn),
      published(std::make_unique<std::atomic<float>[]>(numParamsIn > 0 ? static_cast<std::size_t>(numParamsIn) : 0)) {
    // Clearing must come before the assignments below. It leaves the flags, the reserved fields
    // and the delay at zero until a setter changes them.
    std::memset(&aeffect, 0, sizeof aeffect);
    aeffect.magic = kEffectMagic;
    aeffect.dispatcher = dispatchEntry;
    aeffect.process = processEntry;
    aeffect.setParameter = setParameterEntry;
    aeffect.getParameter = getParameterEntry;
    aeffect.numPrograms = numPrograms;
    aeffect.numParams = numParams;
    aeffect.numInputs = 1;
    aeffect.numOutputs = 2;
    aeffect.ioRatio = 1.0f;
    aeffect.object = this;
    aeffect.uniqueID = fourCharCode("NoEf");
    aeffect.version = 1;
    aeffect.processReplacing = processReplacingEntry;
}

EffectBase::~EffectBase() = default;

void EffectBase::setParameter(std::int32_t, float) {}
float EffectBase::getParameter(std::int32_t) { return 0.0f; }

// The value is stored before the host is told, so a host that reads the parameter back inside the
// callback gets the new one.
void EffectBase::setParameterAutomated(std::int32_t index, float value) {
    setParameter(index, value);
    if (audioMaster) audioMaster(&aeffect, audioMasterAutomate, index, 0, nullptr, value);
}

void EffectBase::processReplacing(float**, float**, std::int32_t) {}

std::intptr_t EffectBase::dispatcher(std::int32_t opCode, std::int32_t index, std::intptr_t value, void* ptr,
                                     float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opCode) {
        case effOpen: open(); break;
        case effClose: close(); break;
        case effSetProgram:
            // The range is tested at pointer width, before narrowing: 4294967296 would otherwise
            // become program 0. DeclaredEffect indexes its records with this number unchecked and
            // relies on the test.
            if (value >= 0 && value < numPrograms) setProgram(static_cast<std::int32_t>(value));
            break;
        case effGetProgram: return getProgram();
        case effSetProgramName: if (text) setProgramName(text); break;
        case effGetProgramName: if (text) getProgramName(text); break;
        case effGetParamLabel: if (text) getParameterLabel(index, text); break;
        case effGetParamDisplay: if (text) getParameterDisplay(index, text); break;
        case effGetParamName: if (text) getParameterName(index, text); break;
        case effGetVu: return vuUnits(getVu());
        case effSetSampleRate:
            // Only a positive, finite rate means anything; any other is ignored.
            if (std::isfinite(opt) && opt > 0.0f) setSampleRate(opt);
            break;
        case effSetBlockSize: setBlockSize(static_cast<std::int32_t>(value)); break;
        case effMainsChanged:
            if (value == 0) suspend();
            else resume();
            break;
        case effEditGetRect: return editor ? editor->getRect(static_cast<void**>(ptr)) : 0;
        case effEditOpen: return editor ? editor->open(ptr) : 0;
        case effEditClose: if (editor) editor->close(); break;
        case effEditIdle: if (editor) editor->idle(); break;
        case effIdentify: return fourCharCode("NvEf");
        // Editor opcodes for drawing, mouse, key, top and sleep also end here and answer 0 without
        // reaching the editor.
        default: break;
    }
    return 0;
}

void EffectBase::open() {}
void EffectBase::close() {}
std::int32_t EffectBase::getProgram() { return curProgram; }
void EffectBase::setProgram(std::int32_t program) { curProgram = program; }
void EffectBase::setProgramName(char* name) { *name = 0; }
// The default text queries write just a terminator, so the host reads an empty text rather than
// what its buffer held before.
void EffectBase::getProgramName(char* name) { *name = 0; }
void EffectBase::getParameterLabel(std::int32_t, char* label) { *label = 0; }
void EffectBase::getParameterDisplay(std::int32_t, char* text) { *text = 0; }
void EffectBase::getParameterName(std::int32_t, char* text) { *text = 0; }
float EffectBase::getVu() { return 0.0f; }

// The rate and the sampleRateChanged hook come first, so that values pushed by setProgram are
// applied against the new rate. With program 3 current, the first build ends on program 0 and the
// later one pushes program 3 again.
void EffectBase::setSampleRate(float newRate) {
    sampleRate = newRate;
    sampleRateChanged();
    setProgram(selectsFirstProgramAfterRateChange(build) ? 0 : getProgram());
}

void EffectBase::setBlockSize(std::int32_t newBlockSize) { blockSize = newBlockSize; }
void EffectBase::suspend() {}
void EffectBase::resume() {}
void EffectBase::setUniqueId(std::int32_t id) { aeffect.uniqueID = id; }
void EffectBase::setNumInputs(std::int32_t count) { aeffect.numInputs = count; }
void EffectBase::setNumOutputs(std::int32_t count) { aeffect.numOutputs = count; }

// Other flags keep their state: clearing 4 from 20 leaves 16.
void EffectBase::setFlag(std::int32_t flag, bool state) {
    if (state) aeffect.flags |= flag;
    else aeffect.flags &= ~flag;
}

void EffectBase::setHasVu(bool state) { setFlag(effFlagsHasVu, state); }
void EffectBase::setHasClip(bool state) { setFlag(effFlagsHasClip, state); }
void EffectBase::setCanMono(bool state) { setFlag(effFlagsCanMono, state); }
void EffectBase::setCanReplacing(bool state) { setFlag(effFlagsCanReplacing, state); }
void EffectBase::setRealtimeQualities(std::int32_t value) { aeffect.realQualities = value; }
void EffectBase::setOfflineQualities(std::int32_t value) { aeffect.offQualities = value; }
void EffectBase::setInitialDelay(std::int32_t samples) { aeffect.initialDelay = samples; }
float EffectBase::getSampleRate() { return sampleRate; }
std::int32_t EffectBase::getBlockSize() { return blockSize; }

// Does not test the callback itself; each caller checks audioMaster first.
std::intptr_t EffectBase::callHost(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                   float opt) {
    return audioMaster(&aeffect, opcode, index, value, ptr, opt);
}

// Zero is never returned: a missing callback or an answer of 0 both count as version 1.
std::intptr_t EffectBase::getHostVersion() {
    if (!audioMaster) return 1;
    const std::intptr_t answer = callHost(audioMasterVersion, 0, 0, nullptr, 0.0f);
    return answer == 0 ? 1 : answer;
}

std::intptr_t EffectBase::getHostUniqueId() {
    return audioMaster ? callHost(audioMasterCurrentId, 0, 0, nullptr, 0.0f) : 0;
}

void EffectBase::hostIdle() {
    if (audioMaster) callHost(audioMasterIdle, 0, 0, nullptr, 0.0f);
}

// The host answers 0 for a connected pin, hence the comparison. The value argument tells inputs
// (0) from outputs (1), and without a callback every pin counts as connected.
bool EffectBase::isInputConnected(std::int32_t input) {
    return !audioMaster || callHost(audioMasterPinConnected, input, 0, nullptr, 0.0f) == 0;
}

bool EffectBase::isOutputConnected(std::int32_t output) {
    return !audioMaster || callHost(audioMasterPinConnected, output, 1, nullptr, 0.0f) == 0;
}

void EffectBase::sampleRateChanged() {}
void EffectBase::applyParameter(std::int32_t, float) {}
bool EffectBase::describeParameter(std::int32_t, ParameterFacts&) const { return false; }

void EffectBase::publishParameter(std::int32_t index, float value) {
    if (index < 0 || index >= numParams) return;
    // Stored before posting, so the latest value is in place for getParameter and for the full
    // pass in deliverSettings. Relaxed order gives readers a whole float but no ordering between
    // parameters.
    published[index].store(value, std::memory_order_relaxed);
    if (applyAtOnce) applyParameter(index, value);
    else mailbox.post(index, value);
}

float EffectBase::parameterValue(std::int32_t index) const {
    return index >= 0 && index < numParams ? published[index].load(std::memory_order_relaxed) : 0.0f;
}

std::intptr_t EffectBase::dispatchWhileNotProcessing(std::int32_t opCode, std::int32_t index, std::intptr_t value,
                                                     void* ptr, float opt) {
    // Waiting values must go first. If 0.2 were still queued while this call applied 0.8 at once,
    // the next processing call would put the older 0.2 back.
    deliverSettings();
    // The old state is restored rather than set to false, because before beginHosting, or inside a
    // nested call, it is already true.
    const bool before = applyAtOnce;
    applyAtOnce = true;
    const std::intptr_t result = dispatcher(opCode, index, value, ptr, opt);
    applyAtOnce = before;
    return result;
}

// Runs applyParameter on the calling thread. After an overflow a parameter may get the same value
// twice and in index order instead of the order of change, so applyParameter must cope with both.
void EffectBase::deliverSettings() {
    const bool lostChanges = mailbox.deliver([this](std::int32_t index, float value) { applyParameter(index, value); });
    // Changes that found the mailbox full are not lost: every parameter takes its latest value.
    if (lostChanges)
        for (std::int32_t index = 0; index < numParams; ++index) applyParameter(index, parameterValue(index));
}
