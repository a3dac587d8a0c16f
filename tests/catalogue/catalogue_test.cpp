// Every plug-in in the build's plug-in folder has a catalogue entry, and every
// entry agrees with what its loaded plug-in reports: unique ID, channels, and
// parameter names that resolve for its heavy settings and its showcase.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/parameter_names.h"
#include "framework/aeffect.h"
#include "tests/support/plugin_fixture.h"

namespace {

namespace fs = std::filesystem;

// Starts from the files on disk because the parameterized tests below start from the catalogue
// entries: a plug-in without an entry would give them no case to run, and so no failure.
TEST(Catalogue, EveryBuiltPluginHasAnEntry) {
    int built = 0;
    for (const auto& file : fs::directory_iterator(OPFX_PLUGIN_DIR)) {
        if (file.path().extension() != ".so") continue;
        ++built;
        EXPECT_NE(catalogue::byDeliverable(file.path().stem().string()), nullptr)
            << file.path().filename() << " has no catalogue entry: add effects/" << file.path().stem().string()
            << "/catalogue.cmake (see cmake/catalogue.cmake)";
    }
    // The loop checks nothing in a folder without .so files, so the count keeps such a run from
    // passing.
    EXPECT_GT(built, 0) << "no plug-ins in " << OPFX_PLUGIN_DIR;
}

std::vector<std::string> deliverables() {
    std::vector<std::string> names;
    for (const catalogue::Entry& entry : catalogue::entries()) names.emplace_back(entry.deliverable);
    return names;
}

class CatalogueEntry : public testing::TestWithParam<std::string> {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests may use entry and plugin
    // without checking them again.
    void SetUp() override {
        entry = catalogue::byDeliverable(GetParam());
        ASSERT_NE(entry, nullptr);
        plugin = testing_support::openPlugin(GetParam());
    }

    // The settings resolve, and to distinct parameters.
    void expectResolves(const std::vector<catalogue::Setting>& settings, const std::string& what) {
        // An unresolved name becomes a non-fatal failure, so the caller goes on to its remaining
        // lists; the rest of this list is not checked.
        try {
            std::set<std::int32_t> indices;
            for (const auto& [index, value] : catalogue::resolve(*plugin, settings)) indices.insert(index);
            // The set merges equal indices: two settings that both resolve to index 0 leave one
            // index against two settings. An empty list passes as 0 against 0.
            EXPECT_EQ(indices.size(), settings.size()) << what << " sets one parameter twice";
        } catch (const catalogue::UnresolvedName& e) {
            ADD_FAILURE() << what << ": " << e.what();
        }
    }

    const catalogue::Entry* entry = nullptr;
    std::unique_ptr<host::Plugin> plugin;
};

TEST_P(CatalogueEntry, IsWhatThePluginReports) {
    EXPECT_EQ(plugin->uniqueIdText(), entry->uniqueId);
    EXPECT_EQ(plugin->numInputs(), entry->inputs);
    EXPECT_EQ(plugin->numOutputs(), entry->outputs);
    EXPECT_FALSE(entry->effect.empty());
    EXPECT_FALSE(entry->plot.empty());
}

TEST_P(CatalogueEntry, NamesParametersThePluginHas) {
    for (const catalogue::HeavySetting& heavy : entry->heavy)
        expectResolves(heavy.values, "heavy setting " + std::string(heavy.label));
    expectResolves(entry->showcase, "showcase");
}

TEST_P(CatalogueEntry, IsFoundByItsUniqueIdWithWhatAHostLooksUpByIt) {
    // Searches by the ID the plug-in reports and compares fields, not pointers, so entries sharing
    // an ID pass only if their tail and plot agree.
    const catalogue::Entry* byId = catalogue::byUniqueId(plugin->uniqueId());
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->tailSeconds, entry->tailSeconds);
    EXPECT_EQ(byId->plot, entry->plot);
}

// The deliverable becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Deliverables, CatalogueEntry, testing::ValuesIn(deliverables()),
                         [](const testing::TestParamInfo<std::string>& param) { return param.param; });

TEST(Catalogue, KnowsNoOtherPlugin) {
    EXPECT_EQ(catalogue::byDeliverable("nosuchplugin"), nullptr);
    EXPECT_EQ(catalogue::byUniqueId(fourCharCode("Zz9z")), nullptr);
}

}  // namespace
