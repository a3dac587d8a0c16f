// EffectBase binds one effect object to the host's record. The host calls the
// record's five entry points; each forwards to a virtual operation below, and the
// effect overrides the operations it needs. Every operation has a default.
//
// Threads. Hosts call setParameter, program selection and the text operations from
// their interface or automation threads while their audio thread is inside a
// processing call. The entry points serialise those control calls with a lock that
// the processing calls never take. An effect whose settings processing reads keeps
// them on the processing side: its setParameter stores the value (the program record
// and publishParameter) and its applyParameter recomputes what depends on it.
// Published values reach applyParameter in order, at the start of the next processing
// call, or at once while the effect is being constructed and within the calls a host
// makes only while it does not process (sample rate, block size, power on and off,
// open and close). So one thread's sequence of calls has the same effect as if every
// change were applied when it is made.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "framework/aeffect.h"
#include "framework/effect_editor.h"
#include "framework/parameter_declaration.h"
#include "framework/settings_mailbox.h"

// The framework exists in two builds; each effect is made with one of them. Everything
// the builds do differently is decided by the two rules below, so this is the whole list.
enum class FrameworkBuild { first, later };

// After a sample-rate change the first build selects program 0; the later build selects
// the current program again.
constexpr bool selectsFirstProgramAfterRateChange(FrameworkBuild build) { return build == FrameworkBuild::first; }

// floatToText's last step to tenths: the first build divides by 10 in double precision;
// the later build multiplies by 0.1 at extended precision.
constexpr bool dividesTenthsInDouble(FrameworkBuild build) { return build == FrameworkBuild::first; }

class EffectBase {
public:
    EffectBase(audioMasterCallback audioMaster, std::int32_t numPrograms, std::int32_t numParams,
               FrameworkBuild build = FrameworkBuild::first);
    EffectBase(const EffectBase&) = delete;
    EffectBase& operator=(const EffectBase&) = delete;

    // Slots 0 to 43, in the order hosts and effects of this interface know them.
    virtual ~EffectBase();
    virtual void setParameter(std::int32_t index, float value);
    virtual float getParameter(std::int32_t index);
    virtual void setParameterAutomated(std::int32_t index, float value);
    virtual void process(float** inputs, float** outputs, std::int32_t sampleFrames) = 0;
    virtual void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames);
    virtual std::intptr_t dispatcher(std::int32_t opCode, std::int32_t index, std::intptr_t value, void* ptr,
                                     float opt);
    virtual void open();
    virtual void close();
    virtual std::int32_t getProgram();
    virtual void setProgram(std::int32_t program);
    virtual void setProgramName(char* name);
    virtual void getProgramName(char* name);
    virtual void getParameterLabel(std::int32_t index, char* label);
    virtual void getParameterDisplay(std::int32_t index, char* text);
    virtual void getParameterName(std::int32_t index, char* text);
    virtual float getVu();
    virtual void setSampleRate(float sampleRate);
    virtual void setBlockSize(std::int32_t blockSize);
    virtual void suspend();
    virtual void resume();
    virtual void setUniqueId(std::int32_t id);
    virtual void setNumInputs(std::int32_t count);
    virtual void setNumOutputs(std::int32_t count);
    virtual void setHasVu(bool state);
    virtual void setHasClip(bool state);
    virtual void setCanMono(bool state);
    virtual void setCanReplacing(bool state);
    virtual void setRealtimeQualities(std::int32_t value);
    virtual void setOfflineQualities(std::int32_t value);
    virtual void setInitialDelay(std::int32_t samples);
    virtual float getSampleRate();
    virtual std::int32_t getBlockSize();
    virtual std::intptr_t getHostVersion();
    virtual std::intptr_t getHostUniqueId();
    virtual void hostIdle();
    virtual bool isInputConnected(std::int32_t input);
    virtual bool isOutputConnected(std::int32_t output);
    virtual void dbToText(float gain, char* text);
    virtual void hzToText(float samples, char* text);
    virtual void msToText(float samples, char* text);
    virtual void floatToText(float value, char* text);
    virtual void longToText(std::int32_t value, char* text);
    virtual void sampleRateChanged();
    // Slot 44: recomputes what depends on one published parameter, on the processing side.
    virtual void applyParameter(std::int32_t index, float value);
    // Slot 45: what the effect declares about a parameter, for the faces of the effect
    // other than the host record; false for an index outside the range or an effect that
    // declares nothing.
    virtual bool describeParameter(std::int32_t index, ParameterFacts& facts) const;

    AEffect* getAeffect() { return &aeffect; }

    // Called by the entry once the instance belongs to a host: from then on published
    // values wait for the processing side.
    void beginHosting() { applyAtOnce = false; }

    // The entry points' side of the thread rules (see above).
    std::recursive_mutex& controlLock() { return control; }
    void deliverSettings();
    // The dispatcher for an opcode a host sends only while not processing: what was still
    // waiting is applied first, and values published within it are applied at once.
    std::intptr_t dispatchWhileNotProcessing(std::int32_t opCode, std::int32_t index, std::intptr_t value, void* ptr,
                                             float opt);

protected:
    // Stores a parameter's value where getParameter and the displays read it, and hands it
    // to applyParameter (see the thread rules above). Indices outside the effect's range
    // are ignored.
    void publishParameter(std::int32_t index, float value);
    // The value last published for a parameter; 0 for an index outside the range.
    float parameterValue(std::int32_t index) const;

    // Installs an editor; the effect base owns it from then on.
    void setEditor(std::unique_ptr<EffectEditor> newEditor) { editor = std::move(newEditor); }

    float sampleRate = 44100.0f;
    std::unique_ptr<EffectEditor> editor;
    audioMasterCallback audioMaster;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t curProgram = 0;
    std::int32_t blockSize = 1024;
    AEffect aeffect;

private:
    void setFlag(std::int32_t flag, bool state);
    std::intptr_t callHost(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt);

    const FrameworkBuild build;
    std::recursive_mutex control;
    std::unique_ptr<std::atomic<float>[]> published;
    SettingsMailbox mailbox;
    bool applyAtOnce = true;
};

// Each deliverable defines this one function: it constructs the library's effect.
EffectBase* createEffectInstance(audioMasterCallback audioMaster);
