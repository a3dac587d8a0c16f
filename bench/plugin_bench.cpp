// In-process benchmarks of every built plug-in, driven through the host library
// exactly as a host drives them: cost per sample frame for three block sizes with
// the default program and a heavy setting, silence after sound, memory per
// instance at two sample rates, parameter and program changes, and one to
// eight instances on as many threads.
//
//   opfx_bench [--plugins DIR] [--only NAME] [--table FILE] [--sox FILE] [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_report.h"
#include "bench/bench_settings.h"
#include "host/lib/plugin.h"

namespace {

constexpr float kSampleRate = 44100.0f;
constexpr std::int32_t kSignalFrames = 44100;

struct Subject {
    std::string name;
    std::string path;
};

// One instance at 44.1 kHz with its mains on, the test signal laid out on its
// inputs, and output buffers for one block.
class Rig {
public:
    Rig(const Subject& subject, const bench::Setting& setting, std::int32_t blockFrames)
        : plugin(host::Plugin::load(subject.path)),
          block(blockFrames),
          input(bench::testSignal(plugin->numInputs(), kSignalFrames)),
          output(plugin->numOutputs(), blockFrames),
          silence(plugin->numInputs(), blockFrames) {
        plugin->setSampleRate(kSampleRate);
        plugin->setBlockSize(blockFrames);
        for (const auto& [index, value] : setting) plugin->setParameter(index, value);
        plugin->resume();
        call = plugin->announcesReplacing() ? host::ProcessCall::replacing : host::ProcessCall::accumulating;
    }

    void soundBlock() {
        if (position + block > kSignalFrames) position = 0;
        plugin->run(call, input.pointers(position), output.pointers(), block);
        position += block;
    }

    void silentBlock() { plugin->run(call, silence.pointers(), output.pointers(), block); }

    std::unique_ptr<host::Plugin> plugin;
    std::int32_t block;

private:
    host::AudioBuffers input, output, silence;
    host::ProcessCall call = host::ProcessCall::replacing;
    std::int32_t position = 0;
};

void setFrameCounters(benchmark::State& state, std::int32_t framesPerIteration) {
    const double frames = static_cast<double>(state.iterations()) * framesPerIteration;
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
    state.counters["s_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert | benchmark::Counter::kAvgThreads);
    state.counters["x_realtime"] =
        benchmark::Counter(frames / kSampleRate, benchmark::Counter::kIsRate | benchmark::Counter::kAvgThreads);
}

void processSound(benchmark::State& state, Subject subject, bench::Setting setting) {
    Rig rig(subject, setting, static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) rig.soundBlock();
    setFrameCounters(state, rig.block);
}

// Sound first, then a long silence before timing, so recursive states have decayed
// as far as they will: a denormal slowdown would show here.
void processSilenceAfterSound(benchmark::State& state, Subject subject) {
    Rig rig(subject, {}, 512);
    for (int i = 0; i < kSignalFrames / 512; ++i) rig.soundBlock();
    for (int i = 0; i < 60 * kSignalFrames / 512; ++i) rig.silentBlock();
    for (auto _ : state) rig.silentBlock();
    setFrameCounters(state, rig.block);
}

void changeParameters(benchmark::State& state, Subject subject) {
    Rig rig(subject, {}, 512);
    const std::int32_t count = std::max(1, rig.plugin->numParams());
    std::int32_t index = 0;
    float value = 0.25f;
    for (auto _ : state) {
        rig.plugin->setParameter(index, value);
        if (++index == count) {
            index = 0;
            value = value == 0.25f ? 0.75f : 0.25f;
        }
    }
}

void changePrograms(benchmark::State& state, Subject subject) {
    Rig rig(subject, {}, 512);
    const std::int32_t other = rig.plugin->numPrograms() > 1 ? 1 : 0;
    std::int32_t program = 0;
    for (auto _ : state) {
        program = program == 0 ? other : 0;
        rig.plugin->setProgram(program);
    }
}

// The bytes an instance allocates from its creation until it runs at the rate:
// delay lines are sized when the sample rate is set.
double bytesAtRate(const std::shared_ptr<host::PluginLibrary>& library, float sampleRate) {
    bench::AllocationCounter counter;
    host::Plugin measured(library, {});
    measured.setSampleRate(sampleRate);
    measured.setBlockSize(512);
    measured.resume();
    return static_cast<double>(counter.bytes());
}

// Creation and closing of an instance; reports the bytes one takes at 44.1 and 192 kHz.
void createInstance(benchmark::State& state, Subject subject) {
    auto library = host::PluginLibrary::open(subject.path);
    state.counters["bytes_44100"] = bytesAtRate(library, 44100.0f);
    state.counters["bytes_192000"] = bytesAtRate(library, 192000.0f);
    for (auto _ : state) host::Plugin instance(library, {});
}

std::vector<Subject> findPlugins(const std::string& folder, const std::string& only) {
    std::vector<Subject> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".so") continue;
        const std::string name = entry.path().stem().string();
        if (only.empty() || name == only) found.push_back({name, entry.path().string()});
    }
    std::sort(found.begin(), found.end(), [](const Subject& a, const Subject& b) { return a.name < b.name; });
    return found;
}

void registerAll(const std::vector<Subject>& subjects) {
    for (const Subject& s : subjects) {
        benchmark::RegisterBenchmark((s.name + "/process/default").c_str(), processSound, s, bench::Setting{})
            ->Arg(64)->Arg(512)->Arg(4096);
        for (const auto& heavy : bench::heavySettings(*host::Plugin::load(s.path), s.name))
            benchmark::RegisterBenchmark((s.name + "/process/" + heavy.label).c_str(), processSound, s, heavy.values)
                ->Arg(64)->Arg(512)->Arg(4096);
        benchmark::RegisterBenchmark((s.name + "/silence").c_str(), processSilenceAfterSound, s);
        benchmark::RegisterBenchmark((s.name + "/instances").c_str(), processSound, s, bench::Setting{})
            ->Arg(512)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();
        benchmark::RegisterBenchmark((s.name + "/parameter").c_str(), changeParameters, s);
        benchmark::RegisterBenchmark((s.name + "/program").c_str(), changePrograms, s);
        benchmark::RegisterBenchmark((s.name + "/create").c_str(), createInstance, s);
    }
}

// Takes our own options out of argv, leaving Google Benchmark's.
std::string takeOption(int& argc, char** argv, const char* name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) != 0) continue;
        std::string value = argv[i + 1];
        for (int j = i; j + 2 < argc + 1; ++j) argv[j] = argv[j + 2];
        argc -= 2;
        return value;
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = takeOption(argc, argv, "--plugins", OPFX_PLUGIN_DIR);
    const std::string only = takeOption(argc, argv, "--only", "");
    const std::string tablePath = takeOption(argc, argv, "--table", "");
    const std::string soxPath = takeOption(argc, argv, "--sox", "");
    const std::vector<Subject> subjects = findPlugins(folder, only);
    if (subjects.empty()) {
        std::cerr << "opfx_bench: no plug-ins found in " << folder << "\n";
        return 1;
    }
    try {
        registerAll(subjects);
    } catch (const std::exception& e) {
        std::cerr << "opfx_bench: " << e.what() << "\n";
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    bench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!tablePath.empty()) bench::writeTable(reporter.results(), soxPath, tablePath);
    return 0;
}
