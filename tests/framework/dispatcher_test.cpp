// The dispatcher's answers and the effect base's defaults, through the record.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/framework/probe_effect.h"
#include "tests/framework/raw_host.h"

namespace {

// Gives each test its own instance of the first build. The recorded calls are static and shared by
// every RawHost, so SetUp clears them after creation; otherwise the entry's version query would be
// counted among the calls of the test.
class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        effect = host.create();
        ASSERT_NE(effect, nullptr);
        RawHost::calls.clear();
    }
    // Runs even when the assertion in SetUp fails, hence the null check. effClose also destroys
    // the instance, and the library stays loaded until the host member goes away afterwards.
    void TearDown() override {
        if (effect) RawHost::dispatch(effect, effClose);
    }
    intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) {
        return RawHost::dispatch(effect, opcode, index, value, ptr, opt);
    }

    RawHost host{"probe_first"};
    AEffect* effect = nullptr;
};

TEST_F(Dispatcher, IdentifyAndUnknownOpcodes) {
    EXPECT_EQ(dispatch(effIdentify), 0x4E764566);
    // Index, value and opt are all non-zero, so an opcode that was wrongly handled would have
    // something to act on.
    for (std::int32_t opcode : {16, 17, 18, 20, 21, 23, 24, 100, 0x7fffffff, -1})
        EXPECT_EQ(dispatch(opcode, 1, 1, nullptr, 1.0f), 0) << "opcode " << opcode;
    EXPECT_TRUE(RawHost::events().empty());
}

TEST_F(Dispatcher, EditorOpcodesWithoutEditorAnswerZero) {
    // Starts null and has to stay null: answering zero is not enough, the pointer must be left
    // untouched too.
    void* rect = nullptr;
    EXPECT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    EXPECT_EQ(dispatch(effEditOpen, 0, 0, &rect), 0);
    EXPECT_EQ(dispatch(effEditClose), 0);
    EXPECT_EQ(dispatch(effEditIdle), 0);
}

TEST_F(Dispatcher, ProgramSelectionIgnoresOutOfRange) {
    dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(dispatch(effGetProgram), 3);
    // Valid programs are 0 to 7, so 8 is the first one past the end. The low 32 bits of 1 << 40
    // are all zero: if the value were narrowed before the range check, program 0 would be selected
    // and the last query would answer 0 instead of 3.
    for (std::intptr_t bad : {std::intptr_t{probe::ProbeEffect::programCount}, std::intptr_t{-1},
                              std::intptr_t{1} << 40})
        EXPECT_EQ(dispatch(effSetProgram, 0, bad), 0);
    EXPECT_EQ(dispatch(effGetProgram), 3);
}

TEST_F(Dispatcher, VuIsScaledTo32767AndTruncated) {
    const struct {
        float level;
        // Truncation goes toward zero: 0.5 * 32767 is 16383.5 and gives 16383, while -0.5 gives
        // -16383, where rounding down would give -16384.
        intptr_t units;
    } cases[] = {{0.5f, 16383}, {1.0f, 32767}, {0.0f, 0}, {-0.5f, -16383}};
    for (const auto& c : cases) {
        effect->setParameter(effect, probe::vuParam, c.level);
        EXPECT_EQ(dispatch(effGetVu), c.units) << c.level;
    }
}

TEST_F(Dispatcher, MainsChangedSuspendsOnZeroResumesOtherwise) {
    dispatch(effMainsChanged, 0, 0);
    dispatch(effMainsChanged, 0, 1);
    // A value other than 0 and 1 shows that the test is for non-zero, not for equality with 1.
    dispatch(effMainsChanged, 0, 2);
    EXPECT_EQ(RawHost::events(),
              (std::vector<std::int32_t>{probe::suspended, probe::resumed, probe::resumed}));
}

TEST_F(Dispatcher, DefaultTextOperationsWriteEmptyTexts) {
    // effGetParamDisplay is left out because the probe overrides the display; these three still
    // reach the base's defaults.
    for (std::int32_t opcode : {effGetParamLabel, effGetParamName, effGetProgramName}) {
        char text[16];
        std::memset(text, 'x', sizeof text);
        dispatch(opcode, 0, 0, text);
        EXPECT_EQ(text[0], 0) << "opcode " << opcode;
        EXPECT_EQ(text[1], 'x') << "wrote past the terminator";
    }
}

TEST_F(Dispatcher, NullTextPointersAreIgnored) {
    // For the display opcode, index 0 leads to floatToText in the probe, which passes the pointer
    // on unchecked, so a null has to be caught before or after that step.
    for (std::int32_t opcode :
         {effSetProgramName, effGetProgramName, effGetParamLabel, effGetParamDisplay, effGetParamName})
        EXPECT_EQ(dispatch(opcode, 0, 0, nullptr), 0);
}

TEST_F(Dispatcher, BlockSizeAndBadSampleRates) {
    dispatch(effSetBlockSize, 0, 256);
    // Rates that are not positive and finite change nothing and select no program.
    dispatch(effSetProgram, 0, 2);
    // Drops what was recorded so far, so that the list stays empty only if none of the bad rates
    // reaches sampleRateChanged.
    RawHost::calls.clear();
    for (float bad : {0.0f, -44100.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        dispatch(effSetSampleRate, 0, 0, nullptr, bad);
    EXPECT_TRUE(RawHost::events().empty());
    // An accepted rate makes this build select program 0, so still reading 2 proves that the rates
    // were dropped before the reselection.
    EXPECT_EQ(dispatch(effGetProgram), 2);
}

TEST_F(Dispatcher, EmptyBlocksReadAndWriteNothing) {
    float sample = 1.0f;
    // The same sample is input and output, so accumulating even one frame would turn 1.0 into 2.0.
    float* channel = &sample;
    for (std::int32_t frames : {0, -1, -512}) {
        effect->process(effect, &channel, &channel, frames);
        effect->processReplacing(effect, &channel, &channel, frames);
    }
    // The frame count is valid here but the channel arrays are null. The probe's own loop would
    // dereference them, so the call has to be stopped before it gets there.
    effect->process(effect, nullptr, nullptr, 16);
    EXPECT_EQ(sample, 1.0f);
}

TEST_F(Dispatcher, HostsOwnReservedFieldIsNeverRead) {
    effect->resvd1 = static_cast<std::intptr_t>(0x5a5a5a5a5a5a5a5a);  // as a host stores its own pointer
    dispatch(effOpen);
    dispatch(effSetProgram, 0, 1);
    dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    // Answers 0 and not 1 because the rate change before it makes the first build go back to
    // program 0.
    EXPECT_EQ(dispatch(effGetProgram), 0);
}

TEST_F(Dispatcher, AutomationNoticeFollowsTheNewValue) {
    effect->setParameter(effect, probe::automateParam, 0.625f);
    // Setting automateParam calls setParameterAutomated for valueParam, so exactly one notice is
    // due, and it carries the index of valueParam. The callback reads the parameter back while the
    // notice is being delivered, which is how parameterAtCall shows that the value was stored
    // first.
    ASSERT_EQ(RawHost::calls.size(), 1u);
    const HostCall& notice = RawHost::calls[0];
    EXPECT_EQ(notice.opcode, audioMasterAutomate);
    EXPECT_EQ(notice.effect, effect);
    EXPECT_EQ(notice.index, probe::valueParam);
    EXPECT_EQ(notice.opt, 0.625f);
    EXPECT_EQ(notice.parameterAtCall, 0.625f) << "the host must read the new value when notified";
}

// After a sample-rate change the first build selects program 0, the later build
// keeps the current program; either way the selection re-applies stored values.
struct RateCase {
    const char* probe;
    std::int32_t programAfter;
};

class SampleRateReselection : public ::testing::TestWithParam<RateCase> {};

TEST_P(SampleRateReselection, SelectsTheBuildsProgram) {
    RawHost host(GetParam().probe);
    AEffect* e = host.create();
    RawHost::dispatch(e, effSetProgram, 0, 5);
    // Stored in program 5 only. Program 0 keeps its initial 0.0, so the value read after the rate
    // change tells which program is selected.
    e->setParameter(e, probe::valueParam, 0.5f);
    RawHost::calls.clear();
    RawHost::dispatch(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    // The probe does not report program selections, so one event is expected in both builds.
    EXPECT_EQ(RawHost::events(), std::vector<std::int32_t>{probe::rateChanged});
    EXPECT_EQ(RawHost::dispatch(e, effGetProgram), GetParam().programAfter);
    EXPECT_EQ(e->getParameter(e, probe::valueParam), GetParam().programAfter == 5 ? 0.5f : 0.0f);
    // The display of the period follows the new rate: 48000 / 100 samples.
    e->setParameter(e, probe::valueParam, 100.0f);
    char text[32];
    // Display index 2 selects hzToText in the probe, which divides the sample rate by the value.
    RawHost::dispatch(e, effGetParamDisplay, 2, 0, text);
    EXPECT_STREQ(text, "480.0000");
    RawHost::dispatch(e, effClose);
}

INSTANTIATE_TEST_SUITE_P(Builds, SampleRateReselection,
                         ::testing::Values(RateCase{"probe_first", 0}, RateCase{"probe_later", 5}));

// Without a host callback no call is made and the fallbacks answer.
class WithoutHost : public probe::ProbeEffect {
public:
    // The using declarations below make the base's host queries callable from the test.
    WithoutHost() : ProbeEffect(nullptr, FrameworkBuild::first) {}
    using EffectBase::getHostUniqueId;
    using EffectBase::getHostVersion;
    using EffectBase::hostIdle;
    using EffectBase::isInputConnected;
    using EffectBase::isOutputConnected;
};

TEST(HostCalls, FallbacksWithoutCallback) {
    WithoutHost effect;
    EXPECT_EQ(effect.getHostVersion(), 1);
    EXPECT_EQ(effect.getHostUniqueId(), 0);
    // With nobody to ask, pins count as connected.
    EXPECT_TRUE(effect.isInputConnected(0));
    EXPECT_TRUE(effect.isOutputConnected(1));
    effect.hostIdle();
    effect.setParameter(probe::automateParam, 0.5f);  // automation without a host still sets the value
    EXPECT_EQ(effect.getParameter(probe::valueParam), 0.5f);
}

TEST(HostCalls, QueriesCarryTheirArguments) {
    RawHost host("probe_first");
    // Built directly in the test instead of through a library entry, so its base members can be
    // called without a record in between.
    class Asking : public probe::ProbeEffect {
    public:
        using ProbeEffect::ProbeEffect;
        using EffectBase::getHostVersion;
        using EffectBase::isOutputConnected;
    } effect(&RawHost::callback, FrameworkBuild::first);
    // RawHost's constructor has already cleared the list and set the version answer to 2400, so
    // the answer 0 must be set after it.
    RawHost::calls.clear();
    RawHost::versionAnswer = 0;
    EXPECT_EQ(effect.getHostVersion(), 1) << "a host answering 0 counts as version 1";
    // The callback answers 0 to everything but the version query, so a 0 from the host means that
    // the pin is connected.
    EXPECT_TRUE(effect.isOutputConnected(3));
    ASSERT_EQ(RawHost::calls.size(), 2u);
    EXPECT_EQ(RawHost::calls[1].opcode, audioMasterPinConnected);
    EXPECT_EQ(RawHost::calls[1].index, 3);
    EXPECT_EQ(RawHost::calls[1].value, 1) << "outputs are asked with value 1";
    EXPECT_EQ(RawHost::calls[1].effect, effect.getAeffect());
}

}  // namespace
