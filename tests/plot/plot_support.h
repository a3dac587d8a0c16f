// Shared steps of the plot tests: opening a plug-in at a rate with some
// parameters set, as the command-line host prepares one, and reading a
// displayed number back through the host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/plot/parameter_texts.h"
#include "tests/support/plugin_fixture.h"

namespace plot_testing {

using Settings = std::vector<std::pair<std::int32_t, float>>;

// The sample rate first (it re-selects a program), then the values, then mains on.
inline std::unique_ptr<host::Plugin> prepared(const std::string& name, double sampleRate, const Settings& settings) {
    auto plugin = testing_support::openPlugin(name);
    plugin->setSampleRate(static_cast<float>(sampleRate));
    plugin->setBlockSize(512);
    for (const auto& [index, value] : settings) plugin->setParameter(index, value);
    plugin->resume();
    return plugin;
}

// The number a parameter's display shows; fails the test when it shows none.
inline double displayedNumber(host::Plugin& plugin, std::int32_t index) {
    const auto number = plot::numberIn(plugin.parameterDisplay(index));
    EXPECT_TRUE(number) << "parameter " << index << " shows '" << plugin.parameterDisplay(index) << "'";
    return number.value_or(0.0);
}

}  // namespace plot_testing
