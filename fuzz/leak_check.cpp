// Opens and closes every plug-in many times, each instance through a whole host
// session with program and sample-rate changes, and checks that nothing stays
// behind: the live heap is the same after the cycles as before them, resident
// memory stays flat, and loading and unloading a library leaves the heap as it
// was. The leak sanitizer then checks at exit that nothing became unreachable.
//
//   opfx_leak_check [--cycles N] [--reloads N] [plug-in files or folders...]
//
// Without plug-ins named, every .so in the build's plug-in folder.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/allocation_watch.h"
#include "fuzz/plugin_folder.h"
#include "fuzz/plugin_workout.h"
#include "host/lib/plugin.h"

// Freed blocks are reused at once instead of being held back, so that resident
// memory shows what the plug-ins keep rather than the sanitizer's quarantine.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0:detect_leaks=1"; }

namespace {

constexpr long kResidentSlackBytes = 8L << 20;
constexpr int kWarmUpCycles = 3;

struct Settings {
    int cycles = 200;
    int reloads = 20;
    std::vector<std::string> places;
};

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

int failures = 0;

void fail(const std::string& plugin, const std::string& what) {
    std::fprintf(stderr, "opfx-leaks: %s: %s\n", plugin.c_str(), what.c_str());
    ++failures;
}

void cycle(const std::shared_ptr<host::PluginLibrary>& library, const std::string& name, unsigned variant) {
    host::Plugin plugin(library, host::HostOptions{});
    for (const std::string& fault : robustness::workOut(plugin, variant, 4)) fail(name, fault);
}

// The live heap after the warm-up cycles and after all cycles must be the same.
void checkInstanceCycles(const robustness::PluginFile& file, int cycles) {
    const auto library = host::PluginLibrary::open(file.path);
    for (int i = 0; i < kWarmUpCycles; ++i) cycle(library, file.name, static_cast<unsigned>(i));
    const std::size_t heapBefore = robustness::liveHeapBytes();
    const long residentBefore = residentBytes();
    for (int i = 0; i < cycles; ++i) cycle(library, file.name, static_cast<unsigned>(i));
    const std::size_t heapAfter = robustness::liveHeapBytes();
    const long residentAfter = residentBytes();
    if (heapAfter != heapBefore)
        fail(file.name, std::to_string(static_cast<long long>(heapAfter) - static_cast<long long>(heapBefore)) +
                            " bytes more live heap after " + std::to_string(cycles) + " open/close cycles");
    if (residentAfter - residentBefore > kResidentSlackBytes)
        fail(file.name, "resident memory grew by " + std::to_string((residentAfter - residentBefore) >> 10) +
                            " KiB over " + std::to_string(cycles) + " open/close cycles");
    std::printf("%s: %d open/close cycles, live heap %+lld bytes, resident %+ld KiB\n", file.name.c_str(), cycles,
                static_cast<long long>(heapAfter) - static_cast<long long>(heapBefore),
                (residentAfter - residentBefore) >> 10);
}

void reload(const robustness::PluginFile& file, unsigned variant) {
    const auto library = host::PluginLibrary::open(file.path);
    cycle(library, file.name, variant);
}

// Loading a library, using it and unloading it again leaves the heap as it was,
// except for the C library's list of exit functions: it does not reuse the
// 32-byte entries that the static destructors (and the fuzzer's coverage set-up)
// of an unloaded library leave in the middle of the list, so it grows by a few
// entries per load, in blocks of 1040 bytes. A buffer leaked per load is larger.
void checkReloads(const robustness::PluginFile& file, int reloads) {
    constexpr long long kExitListBytesPerLoad = 512;
    const std::size_t before = robustness::liveHeapBytes();
    for (int i = 0; i < reloads; ++i) reload(file, static_cast<unsigned>(i));
    const long long growth = static_cast<long long>(robustness::liveHeapBytes()) - static_cast<long long>(before);
    if (growth > kExitListBytesPerLoad * reloads)
        fail(file.name, std::to_string(growth) + " bytes more live heap after " + std::to_string(reloads) +
                            " library load/unload cycles");
    std::printf("%s: %d load/unload cycles, live heap %+lld bytes\n", file.name.c_str(), reloads, growth);
}

Settings parse(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--cycles" || argument == "--reloads") && i + 1 < argc)
            (argument == "--cycles" ? settings.cycles : settings.reloads) = std::max(1, std::atoi(argv[++i]));
        else settings.places.push_back(argument);
    }
    return settings;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Settings settings = parse(argc, argv);
        const auto files = robustness::findPlugins(settings.places, OPFX_PLUGIN_DIR);
        if (files.empty()) throw std::runtime_error("no plug-ins found");
        if (!robustness::installAllocationHooks()) throw std::runtime_error("the sanitizer runtime refused the allocation hooks");
        for (const auto& file : files) checkInstanceCycles(file, settings.cycles);
        for (int i = 0; i < kWarmUpCycles; ++i)
            for (const auto& file : files) reload(file, static_cast<unsigned>(i));
        for (const auto& file : files) checkReloads(file, settings.reloads);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "opfx-leaks: %s\n", error.what());
        return 2;
    }
    return failures > 0 ? 1 : 0;
}
