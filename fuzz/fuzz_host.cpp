// A hostile host for one plug-in library, as a libFuzzer target. Each input is a
// sequence of host calls on up to three instances: every dispatcher opcode with
// any index, value, pointer and float, parameters set to any float, programs,
// names of any length, any sample rate and block size, processing of any frame
// count over buffers of exactly that size with any samples, suspend/resume and
// close, in any order. Every call must come back without a sanitizer report;
// every text the plug-in writes must end within the host's buffer with nothing
// touched after its terminator; a program name read back must be a prefix of the
// one the host set; an index outside the parameters must read 0; and processing
// must not allocate after an instance's first block.
//
// The library is named by the environment variable OPFX_FUZZ_PLUGIN.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/aeffect.h"
#include "fuzz/allocation_watch.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/host_text.h"
#include "fuzz/signal_fill.h"
#include "host/lib/plugin.h"

namespace {

using robustness::AllocationWatch;
using robustness::FuzzInput;
using robustness::HostString;
using robustness::HostText;

constexpr int kSlots = 3;
constexpr std::int32_t kMaxFrames = 4096;
constexpr std::int32_t kMaxChannels = 16;
constexpr std::int32_t kMaxSweptParameters = 256;
// Samples one input may process in all, so that no single input runs for long.
constexpr long kSampleBudget = 1L << 20;

// Set once by LLVMFuzzerInitialize and kept for the whole process, because each session creates
// its instances through it.
std::shared_ptr<host::PluginLibrary> library;
std::string pluginName;

// Aborts instead of exiting, because libFuzzer treats the abort signal as a crash and keeps the
// input that led to it.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "\n==opfx-fuzz== %s: %s\n", pluginName.c_str(), what.c_str());
    std::fflush(stderr);
    std::abort();
}

// OPFX_FUZZ_TRACE=1 prints every host call, to read what a reproducer does.
bool tracing = false;

template <typename... Args>
void trace(const char* format, Args... args) {
    if (tracing) std::fprintf(stderr, format, args...);
}

// Records the host holds right now; a plug-in calls back with one of them, or
// with its own new record while its entry is still running.
AEffect* liveRecords[kSlots] = {};
bool inEntry = false;

// Empty slots hold null, so a null effect would count as live here; hostCallback tests for null
// first.
bool isLive(const AEffect* effect) {
    for (const AEffect* record : liveRecords)
        if (record == effect) return true;
    return false;
}

// Answers 2400 to the version query, without which the entry creates nothing, and 0 to every other
// opcode. A null record is let through, since a plug-in may ask for the version before it has one.
std::intptr_t hostCallback(AEffect* effect, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float) {
    if (effect && !inEntry && !isLive(effect))
        fail("host call " + std::to_string(opcode) + " with a record the host does not hold");
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The state of one slot; a null record marks it as closed. open resets the names and the
// processing history together with the record, so nothing learnt about a closed instance is held
// against its successor.
struct Instance {
    AEffect* record = nullptr;
    int slot = 0;
    bool processedOnce = false;
    std::map<std::int32_t, std::string> namesSet;  // program → the name the host gave it
};

// Plays one fuzz input as a series of host calls. run takes steps until the input is used up; each
// step picks a slot and an action, opens the slot if the action needs an instance, and checks the
// record afterwards. The sample budget is shared by all slots. The destructor closes what is still
// open, so no instance is carried into the next input.
class Session {
public:
    Session(const std::uint8_t* data, std::size_t size) : in(data, size) {
        for (int i = 0; i < kSlots; ++i) slots[i].slot = i;
    }
    ~Session() {
        for (Instance& instance : slots) close(instance);
    }

    void run() {
        while (!in.atEnd()) step();
    }

private:
    void step() {
        const std::uint8_t op = in.byte();
        // One byte holds both choices: 0x59 has the high half 5, and 5 % 3 is slot 2, while the
        // low half 9 selects process.
        Instance& instance = slots[(op >> 4) % kSlots];
        const int action = op & 0x0F;
        // Tested before the open below, so closing an empty slot does nothing instead of creating
        // an instance first. Action 12 closes and goes on to the open, which puts a new instance
        // in the slot.
        if (action == 11) return close(instance);
        if (action == 12) close(instance);
        if (!instance.record) open(instance);
        AEffect* record = instance.record;
        switch (action) {
            case 0: rawDispatch(instance); break;
            case 1: {
                // Drawn in a statement of its own because C++ leaves the evaluation order of
                // arguments open; the index must leave the input before the value, or the same
                // bytes could replay differently under another compiler.
                const std::int32_t index = in.index(record->numParams);
                setParameter(instance, index, in.value());
                break;
            }
            case 2: getParameter(instance, in.index(record->numParams)); break;
            case 3: dispatch(instance, effSetProgram, 0, in.dispatcherValue(record->numPrograms)); break;
            case 4: setProgramName(instance, in.text()); break;
            case 5: {
                // Relies on the four text opcodes being numbered in a row from effGetProgramName.
                const std::int32_t opcode = effGetProgramName + in.byte() % 4;
                readText(instance, opcode, in.index(record->numParams));
                break;
            }
            case 6: dispatch(instance, effSetSampleRate, 0, 0, nullptr, in.sampleRate()); break;
            case 7: dispatch(instance, effSetBlockSize, 0, in.dispatcherValue(kMaxFrames)); break;
            // An even byte sends 0, which suspends; an odd one draws the value from the input.
            case 8: dispatch(instance, effMainsChanged, 0, in.byte() % 2 ? in.dispatcherValue(2) : 0); break;
            case 9: processBlocks(instance, false); break;
            case 10: processBlocks(instance, true); break;
            case 12: break;  // reopened above
            case 13: sweepParameters(instance, in.value()); break;
            case 14: readAllTexts(instance); break;
            default: queries(instance); break;
        }
        // The slot can be empty by now, since rawDispatch closes it when it draws effClose.
        if (instance.record) checkRecord(*instance.record);
    }

    // Creates an instance through the library's entry. inEntry is raised just for that call, while
    // the new record is not yet known to the host. The record must be listed in liveRecords before
    // effOpen is sent, because a callback made during that dispatch is checked against the list
    // again.
    void open(Instance& instance) {
        inEntry = true;
        AEffect* record = library->callEntry(hostCallback);
        inEntry = false;
        if (!record) fail("the entry answered no effect to a host that answers the version query");
        checkRecord(*record);
        instance.record = record;
        instance.processedOnce = false;
        instance.namesSet.clear();
        liveRecords[instance.slot] = record;
        trace("[%d] new instance\n", instance.slot);
        dispatch(instance, effOpen);
    }

    // Sends effClose while the record is still listed, so that callbacks made during the close are
    // accepted, and then forgets the pointer. The record must not be read once effClose has
    // returned. An empty slot is left alone, so callers need not test for one.
    void close(Instance& instance) {
        if (!instance.record) return;
        AEffect* record = instance.record;
        const std::intptr_t answer = record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
        trace("[%d] close\n", instance.slot);
        instance.record = nullptr;
        liveRecords[instance.slot] = nullptr;
        if (answer != 1) fail("effClose answered " + std::to_string(answer) + " instead of 1");
    }

    // Runs on each new record and after each step that leaves the slot open. Other methods build
    // on these limits: processBlocks sizes its buffers by the channel counts, and the sweeps count
    // up to numParams.
    static void checkRecord(const AEffect& record) {
        if (record.magic != kEffectMagic) fail("the record lost its magic number");
        if (record.numInputs < 0 || record.numInputs > kMaxChannels || record.numOutputs < 0 ||
            record.numOutputs > kMaxChannels)
            fail("implausible channel counts " + std::to_string(record.numInputs) + " → " +
                 std::to_string(record.numOutputs));
        if (record.numParams < 0 || record.numPrograms < 0) fail("negative parameter or program count");
    }

    // The way to the dispatcher for every opcode but effClose, which close sends itself because
    // the record is gone afterwards. The trace line includes the answer, so it is written once the
    // call has returned.
    std::intptr_t dispatch(Instance& instance, std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f) {
        const std::intptr_t answer = instance.record->dispatcher(instance.record, opcode, index, value, ptr, opt);
        trace("[%d] dispatcher(%d, %d, %lld, %s, %g) -> %lld\n", instance.slot, opcode, index,
              static_cast<long long>(value), ptr ? "text" : "null", static_cast<double>(opt),
              static_cast<long long>(answer));
        return answer;
    }

    std::int32_t currentProgram(Instance& instance) {
        return static_cast<std::int32_t>(dispatch(instance, effGetProgram));
    }

    void checkText(const HostText& text, std::int32_t opcode, std::int32_t index) {
        const std::string fault = text.fault();
        if (!fault.empty())
            fail("dispatcher opcode " + std::to_string(opcode) + ", index " + std::to_string(index) + ": " + fault);
    }

    // A program name read back is what the host set, cut to the plug-in's field.
    void checkProgramName(Instance& instance, std::int32_t program, const std::string& name) {
        const auto set = instance.namesSet.find(program);
        if (set == instance.namesSet.end()) return;
        // compare takes at most name.size() bytes of the name that was set. With "Warm Pad" set,
        // reading "Warm" or an empty text passes, while "Wart" and the longer "Warm Pad 2" fail.
        if (set->second.compare(0, name.size(), name) != 0)
            fail("program " + std::to_string(program) + " reads back a name of " + std::to_string(name.size()) +
                 " bytes that is no prefix of the " + std::to_string(set->second.size()) + " bytes the host set");
    }

    // Files the name under the program the plug-in reports as current, not under the number last
    // sent with effSetProgram, which may have been out of range.
    void setProgramName(Instance& instance, const std::string& name) {
        HostString hostString(name);
        dispatch(instance, effSetProgramName, 0, 0, hostString.data());
        instance.namesSet[currentProgram(instance)] = name;
    }

    // Asks for the current program before the text, so that a name is checked against the program
    // it was read from. The session has a single text buffer, which is why it is reset before each
    // call.
    void readText(Instance& instance, std::int32_t opcode, std::int32_t index) {
        const std::int32_t program = currentProgram(instance);
        hostText.reset();
        dispatch(instance, opcode, index, 0, hostText.data());
        checkText(hostText, opcode, index);
        trace("    text '%s'\n", hostText.text().c_str());
        if (opcode == effGetProgramName) checkProgramName(instance, program, hostText.text());
    }

    void rawDispatch(Instance& instance) {
        const std::uint8_t selector = in.byte();
        // Selectors below 0xF0 give the opcodes 0 to 25: 200 % 26 is 18. The top sixteen draw a
        // full 32-bit number, so unknown and negative opcodes are tried too.
        const auto opcode = selector < 0xF0 ? static_cast<std::int32_t>(selector % 26) : static_cast<std::int32_t>(in.u32());
        const std::int32_t index = in.index(instance.record->numParams);
        const std::intptr_t value = in.dispatcherValue(instance.record->numPrograms);
        const float opt = in.value();
        const std::uint8_t pointer = in.byte() % 4;
        // Goes through close so that the slot is emptied as well; a plain dispatch would leave it
        // holding a record that has been closed.
        if (opcode == effClose) return close(instance);
        // Pointer 0 sends null and records no name. Otherwise the plug-in gets the host's text
        // buffer, except that effSetProgramName with 2 or 3 gets a name drawn from the input.
        if (pointer == 0) {
            dispatch(instance, opcode, index, value, nullptr, opt);
        } else if (opcode == effSetProgramName && pointer >= 2) {
            const std::string name = in.text();
            HostString nameText(name);
            dispatch(instance, opcode, index, value, nameText.data(), opt);
            instance.namesSet[currentProgram(instance)] = name;
        } else {
            const std::int32_t program = currentProgram(instance);
            hostText.reset();
            dispatch(instance, opcode, index, value, hostText.data(), opt);
            checkText(hostText, opcode, index);
            // Here the buffer itself served as the name, so its text is what later readings are
            // compared with.
            if (opcode == effSetProgramName) instance.namesSet[currentProgram(instance)] = hostText.text();
            if (opcode == effGetProgramName) checkProgramName(instance, program, hostText.text());
        }
    }

    void setParameter(Instance& instance, std::int32_t index, float value) {
        instance.record->setParameter(instance.record, index, value);
        trace("[%d] setParameter(%d, %g)\n", instance.slot, index, static_cast<double>(value));
    }

    // An index outside the plug-in's parameters reads 0.
    void getParameter(Instance& instance, std::int32_t index) {
        AEffect* record = instance.record;
        const float value = record->getParameter(record, index);
        trace("[%d] getParameter(%d) -> %g\n", instance.slot, index, static_cast<double>(value));
        // A NaN compares unequal to 0 and so fails as well, while -0.0 passes.
        if ((index < 0 || index >= record->numParams) && value != 0.0f)
            fail("getParameter of index " + std::to_string(index) + " outside the plug-in's " +
                 std::to_string(record->numParams) + " parameters answered " + std::to_string(value));
    }

    // Sets the whole range before reading a display, so each text is formatted with the swept
    // parameters all at the same value. The cap keeps a plug-in with a huge parameter count from
    // making one step run long.
    void sweepParameters(Instance& instance, float value) {
        AEffect* record = instance.record;
        const std::int32_t count = std::min(record->numParams, kMaxSweptParameters);
        for (std::int32_t i = 0; i < count; ++i) setParameter(instance, i, value);
        for (std::int32_t i = 0; i < count; ++i) readText(instance, effGetParamDisplay, i);
    }

    void readAllTexts(Instance& instance) {
        const std::int32_t count = std::min(instance.record->numParams, kMaxSweptParameters);
        for (std::int32_t i = 0; i < count; ++i)
            for (std::int32_t opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay})
                readText(instance, opcode, i);
        readText(instance, effGetProgramName, 0);
    }

    // The answer to effGetVu is not judged; that call just has to come back. The identity and the
    // current program are checked.
    void queries(Instance& instance) {
        dispatch(instance, effGetVu);
        const std::intptr_t identity = dispatch(instance, effIdentify);
        if (identity != fourCharCode("NvEf")) fail("effIdentify answered " + std::to_string(identity));
        const std::int32_t program = currentProgram(instance);
        // A plug-in without programs must still answer 0, hence the lower limit of 1 on the count.
        if (program < 0 || program >= std::max(instance.record->numPrograms, 1))
            fail("current program " + std::to_string(program) + " outside the plug-in's " +
                 std::to_string(instance.record->numPrograms) + " programs");
    }

    // One or more processing calls over the same freshly made buffers.
    void processBlocks(Instance& instance, bool replacing) {
        const std::int32_t frames = in.frames(kMaxFrames);
        const int blocks = 1 + in.byte() % 16;
        const std::uint8_t layout = in.byte();
        // Bit 0 lets the inputs share the outputs' buffers, and bit 1 starts the outputs from
        // drawn samples instead of silence; a layout of 3 does both.
        const bool inPlace = layout & 1;
        AEffect* record = instance.record;
        // A negative count gives buffers without samples, but the plug-in still receives the count
        // as drawn and must then touch nothing.
        const auto length = static_cast<std::size_t>(std::max(frames, 0));
        robustness::ChannelBlock outputs(record->numOutputs, length);
        robustness::ChannelBlock inputs(record->numInputs, length);
        if (inPlace) inputs.shareFrom(outputs);
        // The outputs are filled first: in place, the input signal then lands on top and is what
        // the plug-in reads.
        robustness::fillSignal(in, outputs, layout & 2 ? robustness::SignalKind::fromInput : robustness::SignalKind::silence);
        robustness::fillSignal(in, inputs, robustness::SignalKind::fromInput);
        trace("[%d] %d x %s(%d frames%s)\n", instance.slot, blocks, replacing ? "processReplacing" : "process", frames,
              inPlace ? ", in place" : "");
        // The buffers are not refilled between blocks, so in place each block works on what the
        // one before it wrote. Blocks without frames cost no budget, but there are at most 16 of
        // them.
        for (int block = 0; block < blocks && sampleBudget > 0; ++block) {
            // A block of 4096 frames on two outputs costs 8192, so 128 of them use up the budget
            // of 1048576. The budget is tested before a block, so the last one may take it below
            // zero.
            sampleBudget -= static_cast<long>(length) * std::max(record->numOutputs, 1);
            // Armed after the buffers are made, and read before the failure message is built, so
            // the host's own allocations are not blamed on the plug-in.
            AllocationWatch watch;
            if (replacing) record->processReplacing(record, inputs.pointers(), outputs.pointers(), frames);
            else record->process(record, inputs.pointers(), outputs.pointers(), frames);
            if (instance.processedOnce && watch.allocations() > 0)
                fail(std::string(replacing ? "processReplacing" : "process") + " of " + std::to_string(frames) +
                     " frames allocated heap memory after the instance's first block");
            // A call without frames does not count as the first block, so a plug-in may still
            // allocate when the first samples arrive.
            if (frames > 0) instance.processedOnce = true;
        }
    }

    FuzzInput in;
    Instance slots[kSlots];
    HostText hostText;
    long sampleBudget = kSampleBudget;
};

}  // namespace

// libFuzzer calls this once, before the first input. Trouble with the setup exits with status 2,
// while wrong behaviour of the plug-in aborts through fail, so the two can be told apart.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* path = std::getenv("OPFX_FUZZ_PLUGIN");
    if (!path || !*path) {
        std::fprintf(stderr, "opfx-fuzz: set OPFX_FUZZ_PLUGIN to the plug-in library to attack\n");
        std::exit(2);
    }
    try {
        library = host::PluginLibrary::open(path);
    } catch (const host::LoadError& error) {
        std::fprintf(stderr, "opfx-fuzz: %s\n", error.what());
        std::exit(2);
    }
    // Must be set before the entry is tried below, because fail prints it.
    pluginName = path;
    tracing = std::getenv("OPFX_FUZZ_TRACE") != nullptr;
    // Without a host callback, or from a host that answers 0 to the version query,
    // the entry creates nothing.
    if (library->callEntry(nullptr)) fail("the entry created an effect without a host callback");
    if (library->callEntry([](AEffect*, std::int32_t, std::int32_t, std::intptr_t, void*, float) -> std::intptr_t { return 0; }))
        fail("the entry created an effect for a host that answered 0 to the version query");
    // Without the hooks every AllocationWatch would read 0, and the check on allocations while
    // processing would pass without testing anything, so the run stops here.
    if (!robustness::installAllocationHooks()) {
        std::fprintf(stderr, "opfx-fuzz: the sanitizer runtime refused the allocation hooks\n");
        std::exit(2);
    }
    return 0;
}

// Returns 0 whatever the input did; findings are reported by aborting, not through the return
// value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Session session(data, size);
    session.run();
    return 0;
}
