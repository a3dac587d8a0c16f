// Golden hashes: the output of every plug-in, driven through its loaded library as
// a host drives it, pinned bit for bit so that reworking the processing code
// cannot change a result unnoticed.
//
// One case per plug-in, setting and sample rate. Each case renders the fixed
// input (golden_signal.h) through fresh instances with both processing calls (the
// accumulating one into cleared outputs) in blocks of 1, 61 and 512 frames; each
// call's three outputs must hash to that call's entry in the case's row of the
// table (golden_hashes.cpp), which also holds every plug-in to giving the same
// output in any block size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "tests/golden/golden_hashes.h"
#include "tests/golden/golden_settings.h"
#include "tests/golden/golden_signal.h"
#include "tests/golden/output_hash.h"
#include "tests/support/plugin_fixture.h"

namespace {

using golden::hashText;

constexpr int kSampleRates[] = {44100, 96000};
constexpr std::int32_t kBlockSizes[] = {1, 61, 512};
constexpr host::ProcessCall kCalls[] = {host::ProcessCall::accumulating, host::ProcessCall::replacing};

struct GoldenCase {
    const golden::GoldenSetting* setting;
    int sampleRate;
    std::string name;
};

void PrintTo(const GoldenCase& golden, std::ostream* out) { *out << golden.name; }

std::vector<GoldenCase> goldenCases() {
    std::vector<GoldenCase> cases;
    for (const golden::GoldenSetting& setting : golden::goldenSettings())
        for (int rate : kSampleRates)
            cases.push_back({&setting, rate,
                             std::string(setting.plugin) + "_" + setting.label + "_" + std::to_string(rate)});
    return cases;
}

// OPFX_GOLDEN_PRINT=1: print the table instead of comparing against it.
bool printingTable() {
    const char* value = std::getenv("OPFX_GOLDEN_PRINT");
    return value != nullptr && std::string_view(value) == "1";
}

// Collects the rows while printing and writes them out, in case order, once every
// case has run.
class TablePrinter : public ::testing::Environment {
public:
    static void record(const std::string& name, std::uint64_t process, std::uint64_t processReplacing) {
        rows().push_back({name, process, processReplacing});
    }

    void TearDown() override {
        if (!printingTable()) return;
        std::cout << "constexpr ExpectedHash kTable[] = {\n";
        for (const GoldenCase& golden : goldenCases()) {
            const auto found =
                std::find_if(rows().begin(), rows().end(), [&](const Row& row) { return row.name == golden.name; });
            if (found != rows().end())
                std::cout << "    {\"" << found->name << "\", " << hashText(found->process) << "ULL, "
                          << hashText(found->processReplacing) << "ULL},\n";
        }
        std::cout << "};\n";
    }

private:
    struct Row {
        std::string name;
        std::uint64_t process;
        std::uint64_t processReplacing;
    };
    static std::vector<Row>& rows() {
        static std::vector<Row> collected;
        return collected;
    }
};

[[maybe_unused]] ::testing::Environment* const kPrinter = ::testing::AddGlobalTestEnvironment(new TablePrinter);

// The order a host brings an instance up in: rate and block size first (a rate
// change re-selects a program), then the setting's parameters; render resumes it.
testing_support::Setup setupOf(const GoldenCase& golden, std::int32_t blockFrames) {
    return [&golden, blockFrames](host::Plugin& plugin) {
        plugin.setSampleRate(static_cast<float>(golden.sampleRate));
        plugin.setBlockSize(blockFrames);
        for (const auto& [index, value] : golden.setting->values) plugin.setParameter(index, value);
    };
}

std::string runText(host::ProcessCall call, std::int32_t blockFrames) {
    return std::string(call == host::ProcessCall::replacing ? "processReplacing" : "process") + " in blocks of " +
           std::to_string(blockFrames);
}

class GoldenHash : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenHash, OutputMatchesTheTable) {
    const GoldenCase& golden = GetParam();
    {
        const auto plugin = testing_support::openPlugin(golden.setting->plugin);
        for (const auto& [index, value] : golden.setting->values)
            ASSERT_LT(index, plugin->numParams()) << golden.name << ": the setting names no parameter";
    }
    const bool printing = printingTable();
    const std::optional<golden::ExpectedHash> expected = golden::expectedHash(golden.name);
    if (!printing) {
        ASSERT_TRUE(expected) << golden.name << " has no row in the table: regenerate it with OPFX_GOLDEN_PRINT=1";
    }

    const host::AudioBuffers input = golden::goldenInput(golden.sampleRate);
    // While printing, each call's first block size gives its hash in the row and
    // the others must agree with it.
    golden::ExpectedHash row = expected.value_or(golden::ExpectedHash{"", 0, 0});
    for (host::ProcessCall call : kCalls) {
        std::uint64_t& want = call == host::ProcessCall::replacing ? row.processReplacing : row.process;
        for (std::int32_t block : kBlockSizes) {
            const std::uint64_t hash = golden::outputHash(
                testing_support::render(golden.setting->plugin, input, call, block, setupOf(golden, block)));
            if (printing && block == kBlockSizes[0]) want = hash;
            EXPECT_EQ(hashText(hash), hashText(want))
                << golden.name << ": " << runText(call, block)
                << (printing ? " differs from " + runText(call, kBlockSizes[0]) : " differs from the table");
        }
    }
    if (printing) TablePrinter::record(golden.name, row.process, row.processReplacing);
}

std::string caseName(const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Plugins, GoldenHash, ::testing::ValuesIn(goldenCases()), caseName);

TEST(GoldenHashTable, HoldsOneRowForEveryCaseAndNoOther) {
    if (printingTable()) GTEST_SKIP() << "the table is being regenerated";
    std::set<std::string> rows;
    for (const golden::ExpectedHash& row : golden::expectedHashes())
        EXPECT_TRUE(rows.insert(row.caseName).second) << "two rows for " << row.caseName;
    std::set<std::string> cases;
    for (const GoldenCase& golden : goldenCases()) cases.insert(golden.name);
    EXPECT_EQ(rows, cases);
}

// A plug-in the catalogue knows but the settings leave out would go unpinned.
TEST(GoldenHashTable, PinsEveryCataloguedPlugin) {
    std::set<std::string_view> pinned;
    for (const golden::GoldenSetting& setting : golden::goldenSettings()) pinned.insert(setting.plugin);
    for (const catalogue::Entry& entry : catalogue::entries())
        EXPECT_TRUE(pinned.contains(entry.deliverable)) << entry.deliverable << " has no golden settings";
}

// The input does what the cases rely on: near-silence on both sides of the 1e-8
// silence threshold, exact zeros, loud and low stretches, different channels.
TEST(GoldenInput, StraddlesTheSilenceThresholdAndHoldsExactZeros) {
    constexpr int kRate = 44100;
    const host::AudioBuffers input = golden::goldenInput(kRate);
    ASSERT_EQ(input.frames(), golden::frameAt(kRate, golden::kLengthMs));
    EXPECT_NE(input.channel(0), input.channel(1));
    for (const golden::StretchSpan& stretch : golden::kStretches) {
        SCOPED_TRACE(stretch.beginMs);
        int atOrBelowThreshold = 0;
        float peak = 0.0f;
        float least = 1.0f;
        const std::int32_t begin = golden::frameAt(kRate, stretch.beginMs);
        const std::int32_t end = golden::frameAt(kRate, stretch.endMs);
        for (std::int32_t c = 0; c < input.channels(); ++c)
            for (std::int32_t i = begin; i < end; ++i) {
                const float magnitude = std::abs(input.at(c, i));
                peak = std::max(peak, magnitude);
                least = std::min(least, magnitude);
                if (magnitude <= 1e-8f) ++atOrBelowThreshold;
            }
        const int samples = 2 * (end - begin);
        switch (stretch.kind) {
            case golden::Stretch::zeros: EXPECT_EQ(peak, 0.0f); break;
            case golden::Stretch::nearSilence:
                EXPECT_GT(least, 0.0f);
                EXPECT_LT(peak, 1.3e-7f);
                EXPECT_GT(atOrBelowThreshold, samples / 3);
                EXPECT_LT(atOrBelowThreshold, samples * 2 / 3);
                break;
            case golden::Stretch::loud:
                EXPECT_GT(peak, 0.49f);
                EXPECT_LE(peak, golden::kLoudAmplitude);
                break;
            case golden::Stretch::low:
                EXPECT_GT(peak, 0.9e-6f);
                EXPECT_LE(peak, golden::kLowAmplitude);
                break;
        }
    }
}

}  // namespace
