// One instance of every plug-in driven from two threads at once, as a host
// drives it: an audio thread processes blocks of -6 dBFS noise while an
// automation thread on the same instance moves parameters (random ones, about ten
// thousand moves a second, and once every parameter to 1 and to 0), changes
// programs and reads and writes
// every text. The host's own set-up (sample rate, block size, power on) comes
// before the two threads start, on one thread; power off and close after both
// have stopped. Fails on a non-finite output sample, a block above +60 dBFS or a
// text written past its terminator; the address sanitizer reports memory used
// after it was freed, the thread sanitizer every data race. Each plug-in runs in
// a child process of its own, so one plug-in's report names that plug-in.
//
//   opfx_shared_instance_check [--seconds S] [--time-limit S] [plug-in files or folders...]
//
// --seconds is the time both threads run per plug-in and sample rate (default 1).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/audio_probe.h"
#include "fuzz/isolated_run.h"
#include "fuzz/plugin_folder.h"
#include "host/lib/plugin.h"

namespace {

constexpr float kRates[] = {44100.0f, 192000.0f};
constexpr std::int32_t kBlockFrames[] = {512, 4096};  // the audio thread alternates them
constexpr std::int32_t kMaxFrames = 4096;
// While settings jump between blocks a block may ring louder than any steady setting
// gives: the parametric equaliser, its bands stacked at full gain, reaches about
// +45 dBFS from the -6 dBFS noise on one thread alone. A setting read half-written
// blows far beyond this limit (+80 dBFS and more).
constexpr float kMovingPeakLimit = 1000.0f;  // +60 dBFS
// Bounds besides the time, so that neither thread runs on without end.
constexpr long kMaxBlocks = 1'000'000;
constexpr long kMaxAutomationCalls = 20'000'000;

struct Settings {
    double seconds = 1.0;
    double timeLimit = 0.0;  // per plug-in; 0 means worked out from seconds
    std::vector<std::string> places;
};

// Written by the audio thread only, read after it has stopped.
struct AudioOutcome {
    long blocks = 0;
    long nonFiniteBlocks = 0;
    long loudBlocks = 0;
    long firstBadBlock = -1;
    float peak = 0.0f;
};

void playAudio(host::Plugin& plugin, double seconds, std::atomic<bool>& stop, AudioOutcome& outcome) {
    host::AudioBuffers input(plugin.numInputs(), kMaxFrames);
    host::AudioBuffers output(plugin.numOutputs(), kMaxFrames);
    robustness::NoiseSource noise(7);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long block = 0;
    for (; block < kMaxBlocks && std::chrono::steady_clock::now() < deadline; ++block) {
        const std::int32_t frames = kBlockFrames[block % 2];
        noise.fill(input, frames);
        robustness::runAnnouncedCall(plugin, input, output, frames);
        const robustness::BlockLevel level = robustness::measure(output, frames);
        outcome.peak = std::max(outcome.peak, level.peak);
        if (!level.finite) ++outcome.nonFiniteBlocks;
        else if (level.peak > kMovingPeakLimit) ++outcome.loudBlocks;
        if ((!level.finite || level.tooLoud()) && outcome.firstBadBlock < 0) outcome.firstBadBlock = block;
    }
    outcome.blocks = block;
    stop.store(true, std::memory_order_release);
}

void setEveryParameter(host::Plugin& plugin, float value) {
    for (std::int32_t i = 0; i < plugin.numParams(); ++i) plugin.setParameter(i, value);
}

// Parameter and program moves come at most this often, as from a host's automation
// lane (about ten thousand a second); reads and texts between them as fast as they go.
constexpr auto kMoveInterval = std::chrono::microseconds(100);

// Every call a host's interface or automation makes while the audio runs, in a
// random order, until the audio thread has stopped; every parameter goes to 1 at
// the start and to 0 halfway through. Answers how many calls it made.
long automate(host::Plugin& plugin, unsigned seed, double seconds, const std::atomic<bool>& stop) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const std::int32_t params = plugin.numParams();
    const std::int32_t programs = plugin.numPrograms();
    const auto anyParameter = [&] { return params > 0 ? static_cast<std::int32_t>(random() % static_cast<unsigned>(params)) : 0; };
    const auto running = [&] { return !stop.load(std::memory_order_acquire); };

    const auto halfway = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds / 2.0);
    setEveryParameter(plugin, 1.0f);
    long calls = params;
    bool zeroed = false;
    auto nextMove = std::chrono::steady_clock::now();
    for (; calls < kMaxAutomationCalls && running(); ++calls) {
        const auto now = std::chrono::steady_clock::now();
        if (!zeroed && now >= halfway) {
            setEveryParameter(plugin, 0.0f);
            calls += params;
            zeroed = true;
        }
        unsigned call = random() % 10;
        if (call <= 3) {
            if (now < nextMove) call = 4;  // a read instead, until the next move is due
            else nextMove = now + kMoveInterval;
        }
        switch (call) {
            case 0:
            case 1:
            case 2: plugin.setParameter(anyParameter(), unit(random)); break;
            case 3:
                if (programs > 0) plugin.setProgram(static_cast<std::int32_t>(random() % static_cast<unsigned>(programs)));
                break;
            case 4: plugin.parameter(anyParameter()); break;
            case 5: plugin.parameterDisplay(anyParameter()); break;
            case 6: plugin.parameterName(anyParameter()); break;
            case 7: plugin.parameterLabel(anyParameter()); break;
            case 8: plugin.programName(); break;
            default: plugin.setProgramName("Automation " + std::to_string(calls % 100)); break;
        }
    }
    if (!zeroed) setEveryParameter(plugin, 0.0f);
    return calls;
}

// One instance at one rate; answers whether it passed.
bool sharedSession(const std::shared_ptr<host::PluginLibrary>& library, const std::string& name, float rate,
                   double seconds) {
    host::Plugin plugin(library, host::HostOptions{});
    plugin.setSampleRate(rate);
    plugin.setBlockSize(kMaxFrames);
    plugin.resume();

    std::atomic<bool> stop{false};
    AudioOutcome audio;
    long automationCalls = 0;
    std::latch start(2);
    std::thread audioThread([&] {
        start.arrive_and_wait();
        playAudio(plugin, seconds, stop, audio);
    });
    std::thread automationThread([&] {
        start.arrive_and_wait();
        automationCalls = automate(plugin, static_cast<unsigned>(rate), seconds, stop);
    });
    audioThread.join();
    automationThread.join();
    plugin.suspend();

    const int overruns = plugin.textOverruns();
    const bool passed = audio.nonFiniteBlocks == 0 && audio.loudBlocks == 0 && overruns == 0;
    std::printf("  %s @ %.0f Hz: %ld blocks beside %ld automation calls, peak %.1f dBFS%s\n", name.c_str(),
                static_cast<double>(rate), audio.blocks, automationCalls, robustness::decibels(audio.peak),
                passed ? "" : " - FAIL");
    if (audio.nonFiniteBlocks > 0) std::printf("    %ld block(s) with non-finite output\n", audio.nonFiniteBlocks);
    if (audio.loudBlocks > 0) std::printf("    %ld block(s) above +60 dBFS\n", audio.loudBlocks);
    if (audio.firstBadBlock >= 0) std::printf("    the first of them was block %ld\n", audio.firstBadBlock);
    if (overruns > 0) std::printf("    %d text(s) written past the terminator or unterminated\n", overruns);
    return passed;
}

Settings parse(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto number = [&] {
            if (i + 1 >= argc) throw std::runtime_error(argument + " needs a number");
            return std::atof(argv[++i]);
        };
        if (argument == "--seconds") settings.seconds = std::clamp(number(), 0.01, 600.0);
        else if (argument == "--time-limit") settings.timeLimit = std::max(1.0, number());
        else settings.places.push_back(argument);
    }
    if (settings.timeLimit <= 0.0) settings.timeLimit = 120.0 + 10.0 * settings.seconds;
    return settings;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Settings settings = parse(argc, argv);
        const auto files = robustness::findPlugins(settings.places, OPFX_PLUGIN_DIR);
        if (files.empty()) throw std::runtime_error("no plug-ins found");
        return robustness::checkEachIsolated(
            "opfx-shared-instance", files, settings.timeLimit, [&](const robustness::PluginFile& file) {
                const auto library = host::PluginLibrary::open(file.path);
                bool passed = true;
                for (const float rate : kRates) passed = sharedSession(library, file.name, rate, settings.seconds) && passed;
                return passed;
            });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "opfx-shared-instance: %s\n", error.what());
        return 2;
    }
}
