// Parameter moves and program changes must not allocate: a host makes them
// while its audio thread runs, and an effect applies what they change at the
// start of its next processing call. After an instance is set up (sample rate,
// block size, power on, its first block), every setParameter, setProgram and
// processing call below is watched and must make no heap allocation:
//   - every parameter to 0, 0.5 and 1 in turn, processing after each move;
//   - every parameter to 1 from the last to the first, so each reaches its
//     longest delay or largest size while the others are at theirs, then all to 0;
//   - moves of random parameters to 0, 0.5 or 1 between blocks of either size;
//   - every program in turn.
// All of it at 44.1 kHz and again after a change to 192 kHz; the rate change
// itself (suspend, new rate, resume) may allocate and is not watched. Reports
// which plug-in allocated in which call. Each plug-in runs in a child process of
// its own.
//
//   opfx_settings_allocation_check [plug-in files or folders...]
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fuzz/allocation_watch.h"
#include "fuzz/audio_probe.h"
#include "fuzz/isolated_run.h"
#include "fuzz/plugin_folder.h"
#include "fuzz/report_text.h"
#include "host/lib/plugin.h"

namespace {

constexpr float kRates[] = {44100.0f, 192000.0f};
constexpr std::int32_t kMaxFrames = 4096;
constexpr std::int32_t kShortBlock = 512;
constexpr float kValues[] = {0.0f, 0.5f, 1.0f};
constexpr int kReportedCalls = 12;  // per plug-in; the rest only counted
constexpr double kTimeLimit = 600.0;

class WatchedSession {
public:
    explicit WatchedSession(const std::shared_ptr<host::PluginLibrary>& library)
        : plugin(library, host::HostOptions{}),
          input(plugin.numInputs(), kMaxFrames),
          output(plugin.numOutputs(), kMaxFrames),
          noise(11) {
        for (std::int32_t i = 0; i < plugin.numParams(); ++i) names.push_back(robustness::trimmed(plugin.parameterName(i)));
    }

    // Not watched: the host's set-up, the instance's first block, a rate change.
    void setUp(float rate, bool first) {
        rateLabel = robustness::rateText(rate) + " Hz";
        if (!first) plugin.suspend();
        plugin.setSampleRate(rate);
        if (first) plugin.setBlockSize(kMaxFrames);
        plugin.resume();
        if (first) processBlock(kShortBlock);
    }

    void run() {
        const std::int32_t params = plugin.numParams();
        for (std::int32_t i = 0; i < params; ++i)
            for (const float value : kValues) moveAndProcess(i, value, kShortBlock);
        for (std::int32_t i = params - 1; i >= 0; --i) moveAndProcess(i, 1.0f, kMaxFrames);
        for (std::int32_t i = 0; i < params; ++i) moveAndProcess(i, 0.0f, kShortBlock);
        std::mt19937 random(5);
        for (std::int32_t k = 0; params > 0 && k < 4 * params; ++k) {
            const auto index = static_cast<std::int32_t>(random() % static_cast<unsigned>(params));
            const float value = kValues[random() % std::size(kValues)];
            moveAndProcess(index, value, random() % 2 ? kMaxFrames : kShortBlock);
        }
        for (std::int32_t p = 0; p < plugin.numPrograms(); ++p) {
            watch([&] { plugin.setProgram(p); }, [&] { return "setProgram(" + std::to_string(p) + ")"; });
            const auto after = [&] { return "after setProgram(" + std::to_string(p) + ")"; };
            watchedBlock(kMaxFrames, after);
            watchedBlock(kShortBlock, after);
        }
    }

    bool print(const std::string& name) const {
        for (std::size_t k = 0; k < found.size() && k < kReportedCalls; ++k) std::printf("  %s\n", found[k].c_str());
        if (found.size() > kReportedCalls) std::printf("  ... and %zu more\n", found.size() - kReportedCalls);
        std::printf("  %s: %ld watched calls, %ld allocated%s\n", name.c_str(), watchedCalls, allocatingCalls,
                    found.empty() ? "" : " - FAIL");
        return found.empty();
    }

    void close() { plugin.suspend(); }

private:
    void processBlock(std::int32_t frames) { robustness::runAnnouncedCall(plugin, input, output, frames); }

    // Runs one call with the allocation watch armed; the description is made
    // only afterwards, since making it allocates.
    template <typename Call, typename Describe>
    void watch(Call&& call, Describe&& describe) {
        long allocations = 0;
        {
            robustness::AllocationWatch armed;
            call();
            allocations = armed.allocations();
        }
        ++watchedCalls;
        if (allocations == 0) return;
        ++allocatingCalls;
        std::string finding = rateLabel + ": " + describe() + " made " + std::to_string(allocations) + " allocation(s)";
        if (std::find(found.begin(), found.end(), finding) == found.end()) found.push_back(std::move(finding));
    }

    template <typename After>
    void watchedBlock(std::int32_t frames, After&& after) {
        const char* call = plugin.announcesReplacing() ? "processReplacing" : "process";
        watch([&] { processBlock(frames); },
              [&] { return std::string(call) + " of " + std::to_string(frames) + " frames " + after(); });
    }

    void moveAndProcess(std::int32_t index, float value, std::int32_t frames) {
        const auto move = [&] {
            char number[16];
            std::snprintf(number, sizeof number, "%g", static_cast<double>(value));
            return "setParameter(" + std::to_string(index) + " \"" + names[static_cast<std::size_t>(index)] + "\", " +
                   number + ")";
        };
        watch([&] { plugin.setParameter(index, value); }, move);
        noise.fill(input, frames);
        watchedBlock(frames, [&] { return "after " + move(); });
    }

    host::Plugin plugin;
    host::AudioBuffers input;
    host::AudioBuffers output;
    robustness::NoiseSource noise;
    std::vector<std::string> names;
    std::string rateLabel;
    std::vector<std::string> found;  // each different finding once
    long watchedCalls = 0;
    long allocatingCalls = 0;
};

bool checkPlugin(const robustness::PluginFile& file) {
    const auto library = host::PluginLibrary::open(file.path);
    WatchedSession session(library);
    bool first = true;
    for (const float rate : kRates) {
        session.setUp(rate, first);
        session.run();
        first = false;
    }
    session.close();
    return session.print(file.name);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const auto files = robustness::findPlugins(std::vector<std::string>(argv + 1, argv + argc), OPFX_PLUGIN_DIR);
        if (files.empty()) throw std::runtime_error("no plug-ins found");
        if (!robustness::installAllocationHooks()) throw std::runtime_error("the sanitizer runtime refused the allocation hooks");
        return robustness::checkEachIsolated("opfx-settings-allocation", files, kTimeLimit,
                                             [](const robustness::PluginFile& file) { return checkPlugin(file); });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "opfx-settings-allocation: %s\n", error.what());
        return 2;
    }
}
