// Catalogue parameter names resolve against what a loaded plug-in reports:
// blanks at the ends and runs of inner blanks do not matter, NAME#K picks the
// K-th of several parameters of one name, and anything else fails loudly.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "catalogue/parameter_names.h"
#include "tests/support/plugin_fixture.h"

namespace {

struct Case {
    const char* plugin;
    const char* parameter;
    std::optional<std::int32_t> index;  // none: it must not resolve
};

TEST(ParameterNames, ResolveToTheIndexOrFail) {
    const Case cases[] = {
        {"toneeq", "Master", 5},         {"toneeq", "  Master ", 5},  {"toneeq", "Lo", 3},
        {"toneeq", "Mid#1", 0},          {"toneeq", "Mid#3", 2},      {"paraeq", "Mid2#2", 4},
        {"paraeq", "Hi#3", 11},          {"widechorus", "Delay A", 0},  // reported as "Delay  A"
        {"widechorus", "Lo Cut", 8},     {"toneeq", "Mid", std::nullopt},  // three parameters have it
        {"toneeq", "Mid#4", std::nullopt}, {"toneeq", "Mid#0", std::nullopt},
        {"toneeq", "Lo#2", std::nullopt},  {"toneeq", "master", std::nullopt},
        {"toneeq", "Treble", std::nullopt}, {"toneeq", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto plugin = testing_support::openPlugin(c.plugin);
        const std::string what = std::string(c.plugin) + " '" + c.parameter + "'";
        if (c.index) {
            EXPECT_EQ(catalogue::parameterIndex(*plugin, c.parameter), *c.index) << what;
        } else {
            EXPECT_THROW(catalogue::parameterIndex(*plugin, c.parameter), catalogue::UnresolvedName) << what;
        }
    }
}

TEST(ParameterNames, SettingsKeepTheirOrderAndValues) {
    const auto plugin = testing_support::openPlugin("paraeq");
    const auto resolved = catalogue::resolve(*plugin, {{"Master", 0.25f}, {"Mid#2", 0.8f}});
    ASSERT_EQ(resolved.size(), 2u);
    EXPECT_EQ(resolved[0], (std::pair<std::int32_t, float>{12, 0.25f}));
    EXPECT_EQ(resolved[1], (std::pair<std::int32_t, float>{1, 0.8f}));
}

TEST(ParameterNames, AFailureNamesThePluginAndTheParameter) {
    const auto plugin = testing_support::openPlugin("toneeq");
    try {
        catalogue::parameterIndex(*plugin, "Mid");
        FAIL() << "resolved an ambiguous name";
    } catch (const catalogue::UnresolvedName& e) {
        EXPECT_STREQ(e.what(), "toneeq.so: catalogue parameter 'Mid' names 3 parameters; write Mid#1 to Mid#3");
    }
}

}  // namespace
