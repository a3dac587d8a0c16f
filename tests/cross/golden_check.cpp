// The golden hashes checked by a plain program, for builds that have no test
// framework (a cross build run under an emulator): renders each golden case's
// input through fresh instances of the built plug-ins, as a host does, with both
// processing calls in blocks of 512 frames, and compares each output's hash with
// the case's row of the golden table. Prints every difference; exits 1 when there
// is any.
//
//   opfx_golden_check PLUGIN_FOLDER
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "host/lib/plugin.h"
#include "tests/golden/golden_hashes.h"
#include "tests/golden/golden_settings.h"
#include "tests/golden/golden_signal.h"
#include "tests/golden/output_hash.h"

namespace {

// The rates of the golden cases, and the block size of a common host.
constexpr int kSampleRates[] = {44100, 96000};
constexpr std::int32_t kBlockFrames = 512;

host::AudioBuffers render(const std::filesystem::path& library, const golden::GoldenSetting& setting, int sampleRate,
                          const host::AudioBuffers& input, host::ProcessCall call) {
    const auto plugin = host::Plugin::load(library.string());
    plugin->setSampleRate(static_cast<float>(sampleRate));
    plugin->setBlockSize(kBlockFrames);
    for (const auto& [index, value] : setting.values) plugin->setParameter(index, value);
    plugin->resume();
    host::AudioBuffers fitted(plugin->numInputs(), input.frames());
    for (std::int32_t c = 0; c < plugin->numInputs(); ++c) fitted.channel(c) = input.channel(c % input.channels());
    host::AudioBuffers output(plugin->numOutputs(), input.frames());
    plugin->runBlocks(call, fitted, output, kBlockFrames);
    return output;
}

// Answers how many of the case's two outputs differ from its row.
int checkCase(const std::filesystem::path& folder, const golden::GoldenSetting& setting, int sampleRate) {
    const std::string name = std::string(setting.plugin) + "_" + setting.label + "_" + std::to_string(sampleRate);
    const auto expected = golden::expectedHash(name);
    if (!expected) {
        std::printf("%s: no row in the golden table\n", name.c_str());
        return 1;
    }
    const host::AudioBuffers input = golden::goldenInput(sampleRate);
    const auto library = folder / (std::string(setting.plugin) + ".so");
    int differing = 0;
    for (const auto call : {host::ProcessCall::accumulating, host::ProcessCall::replacing}) {
        const bool replacing = call == host::ProcessCall::replacing;
        const std::uint64_t want = replacing ? expected->processReplacing : expected->process;
        const std::uint64_t got = golden::outputHash(render(library, setting, sampleRate, input, call));
        if (got == want) continue;
        ++differing;
        std::printf("%s: %s gives %s, the table holds %s\n", name.c_str(), replacing ? "processReplacing" : "process",
                    golden::hashText(got).c_str(), golden::hashText(want).c_str());
    }
    return differing;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: opfx_golden_check PLUGIN_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    int cases = 0;
    int differing = 0;
    try {
        for (const golden::GoldenSetting& setting : golden::goldenSettings())
            for (const int rate : kSampleRates) {
                differing += checkCase(folder, setting, rate);
                ++cases;
            }
    } catch (const std::exception& error) {
        std::printf("golden check: %s\n", error.what());
        return 1;
    }
    const auto rows = static_cast<int>(golden::expectedHashes().size());
    if (rows != cases) std::printf("golden check: the table has %d rows for %d cases\n", rows, cases);
    std::printf("golden check: %d cases, %d outputs differ from the table\n", cases, differing);
    return differing == 0 && rows == cases ? 0 : 1;
}
