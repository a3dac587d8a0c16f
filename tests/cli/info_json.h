// `opfx info ... --json` run and parsed, for the tests that read a plug-in's settings
// as a script would.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

namespace cli_test {

// The document `opfx info ARGS --json` writes; empty (and a failed expectation) when
// the command fails.
inline nlohmann::json infoJson(const std::vector<std::string>& args) {
    std::vector<std::string> all{"info"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--json");
    const Outcome run = runOpfx(all);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.status == 0 ? nlohmann::json::parse(run.out) : nlohmann::json();
}

}  // namespace cli_test
