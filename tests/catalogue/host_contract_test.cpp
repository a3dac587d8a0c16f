// What every catalogued plug-in owes a host, whatever it does to the sound, so that a new
// effect is held to it by its catalogue entry alone: the processing contract (any block
// size, both calls, in place), every program selectable and renamable within its name
// field, and every text written within its buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "tests/support/plugin_fixture.h"

namespace {

std::vector<std::string> deliverables() {
    std::vector<std::string> names;
    for (const catalogue::Entry& entry : catalogue::entries()) names.emplace_back(entry.deliverable);
    return names;
}

class HostContract : public testing::TestWithParam<std::string> {};

TEST_P(HostContract, ProcessingGivesTheSameWhateverTheBlocksAndCalls) {
    testing_support::expectProcessingContract(GetParam(), testing_support::noise(2, 4096, 17));
}

TEST_P(HostContract, ProgramsAndTextsStayWithinTheirBuffers) {
    auto plugin = testing_support::openPlugin(GetParam());
    const std::string longName(60, 'n');
    for (std::int32_t program = 0; program < plugin->numPrograms(); ++program) {
        plugin->setProgram(program);
        ASSERT_EQ(plugin->program(), program);
        plugin->setProgramName(longName);
        const std::string kept = plugin->programName();
        EXPECT_LT(kept.size(), longName.size()) << "program " << program << ": the name field holds less";
        EXPECT_EQ(kept, longName.substr(0, kept.size())) << "program " << program;
    }
    for (std::int32_t index = 0; index < plugin->numParams(); ++index) {
        for (float value : {0.0f, 0.5f, 1.0f}) {
            plugin->setParameter(index, value);
            EXPECT_FALSE(plugin->parameterName(index).empty()) << "parameter " << index;
            plugin->parameterLabel(index);
            plugin->parameterDisplay(index);
        }
    }
    EXPECT_EQ(plugin->textOverruns(), 0);
}

std::string deliverableName(const testing::TestParamInfo<std::string>& param) { return param.param; }

INSTANTIATE_TEST_SUITE_P(Deliverables, HostContract, testing::ValuesIn(deliverables()), deliverableName);

}  // namespace
