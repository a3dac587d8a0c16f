// A VST library built for current hosts against the same effect's default library: it
// announces processReplacing, says every parameter can be automated, names the effect,
// vendor and product, gives its tail and names every parameter uniquely, and otherwise
// answers and sounds exactly as the default library does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "host/lib/later_interface.h"
#include "host/lib/plugin.h"
#include "tests/support/plugin_fixture.h"

namespace {

using testing_support::pluginPath;
using testing_support::testPluginPath;

using host::effCanBeAutomated;
using host::effGetTailSize;

// One effect to compare, with its parameter names in index order.
struct Case {
    // Serves both to find the two libraries and as the effect and product name expected from the
    // current one.
    const char* deliverable;
    std::vector<std::string> names;
};

const Case kCases[] = {
    {"paraeq",
     {"Mid 1 Freq", "Mid 1 Gain", "Mid 1 Width", "Mid 2 Freq", "Mid 2 Gain", "Mid 2 Width", "Lo Gain", "Lo Freq",
      "Lo Slope", "Hi Gain", "Hi Freq", "Hi Slope", "Master"}},
    {"simplechorus",
     {"Delay", "Depth", "Rate", "FeedBack", "Cutoff", "Lo Cut", "LFO", "PreDelay", "Output", "Dry:Wet", "Master"}},
};

// GoogleTest builds a new fixture for each test and case, so parameter changes in one test don't
// reach the next through these instances.
class CurrentHosts : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        current = host::Plugin::load(testPluginPath(std::string("current_hosts_") + GetParam().deliverable));
        plain = host::Plugin::load(pluginPath(GetParam().deliverable));
    }
    std::unique_ptr<host::Plugin> current;
    std::unique_ptr<host::Plugin> plain;
};

TEST_P(CurrentHosts, AnswersTheLaterQueries) {
    EXPECT_TRUE(current->announcesReplacing());
    // The two libraries may differ in this flag alone; any other flag gained or lost fails the
    // check.
    EXPECT_EQ(current->flags(), plain->flags() | effFlagsCanReplacing);
    EXPECT_EQ(current->effectName(), GetParam().deliverable);
    EXPECT_EQ(current->productName(), GetParam().deliverable);
    EXPECT_EQ(current->vendorName(), "opfx");
    // The catalogue's tail in frames at the default 44.1 kHz; 1 stands for none.
    const catalogue::Entry* entry = catalogue::byDeliverable(GetParam().deliverable);
    ASSERT_NE(entry, nullptr);
    // Rounded up, so a tail that ends within a frame includes that frame: 0.5 s gives 22050, while
    // no tail gives 0 and is expected as 1 below.
    const auto tailFrames = static_cast<std::intptr_t>(std::ceil(entry->tailSeconds * 44100.0));
    EXPECT_EQ(current->dispatch(effGetTailSize), tailFrames > 0 ? tailFrames : 1);
    for (std::int32_t index = 0; index < current->numParams(); ++index)
        EXPECT_EQ(current->dispatch(effCanBeAutomated, index), 1) << index;
    // The index just past the last parameter must be turned down, which catches an answer of 1
    // given without a range check.
    EXPECT_EQ(current->dispatch(effCanBeAutomated, current->numParams()), 0);
    EXPECT_EQ(current->textOverruns(), 0);
}

TEST_P(CurrentHosts, NamesEveryParameterUniquely) {
    std::vector<std::string> names;
    for (std::int32_t index = 0; index < current->numParams(); ++index) names.push_back(current->parameterName(index));
    EXPECT_EQ(names, GetParam().names);
    // A set drops duplicates, so equal sizes mean that no name occurs twice. As the names already
    // match the table, this also guards the table against a repeated entry.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(current->textOverruns(), 0);
}

TEST_P(CurrentHosts, OtherwiseAnswersAndSoundsAsTheDefaultLibrary) {
    // Both counts must agree before going on, since the loop below uses one library's count to
    // index the other.
    ASSERT_EQ(current->uniqueId(), plain->uniqueId());
    ASSERT_EQ(current->numParams(), plain->numParams());
    for (std::int32_t index = 0; index < current->numParams(); ++index) {
        EXPECT_EQ(current->parameterLabel(index), plain->parameterLabel(index));
        EXPECT_EQ(current->parameterDisplay(index), plain->parameterDisplay(index));
    }
    // Both instances get the same noise. Its 4000 frames are no multiple of the block size: seven
    // blocks of 512 leave 416 frames over, so a partial block is covered too.
    const host::AudioBuffers input = testing_support::noise(plain->numInputs(), 4000);
    host::AudioBuffers fromCurrent(current->numOutputs(), input.frames());
    host::AudioBuffers fromPlain(plain->numOutputs(), input.frames());
    // The same calls in the same order on both, with the rate and the parameter set before resume,
    // so that any difference in sound comes from the libraries.
    for (auto* plugin : {current.get(), plain.get()}) {
        plugin->setSampleRate(44100.0f);
        plugin->setParameter(0, 0.3f);
        plugin->resume();
    }
    // Each library runs a different call. Accumulating adds to what the buffer holds, so the two
    // results can only agree if the output buffer starts at zero.
    current->runBlocks(host::ProcessCall::replacing, input, fromCurrent, 512);
    plain->runBlocks(host::ProcessCall::accumulating, input, fromPlain, 512);
    // Compared exactly, with no tolerance.
    EXPECT_TRUE(fromCurrent == fromPlain);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// each deliverable must keep to that and appear once in the table.
std::string nameOf(const testing::TestParamInfo<Case>& tested) { return tested.param.deliverable; }

INSTANTIATE_TEST_SUITE_P(Deliverables, CurrentHosts, testing::ValuesIn(kCases), nameOf);

}  // namespace
