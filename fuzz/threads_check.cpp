// Many instances of every plug-in created, driven and closed on several threads
// at once, for the thread sanitizer to watch. Each round loads every library
// afresh, so whatever a library builds on its first instance (the shared wave
// table) is built while other threads construct instances of it too.
//
//   opfx_threads_check [--threads N] [--rounds N] [--instances N] [plug-in files or folders...]
//
// Without plug-ins named, every .so in the build's plug-in folder. Exits non-zero
// on a session fault; the thread sanitizer sets its own exit code for a race.
#include <atomic>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/allocation_watch.h"
#include "fuzz/plugin_folder.h"
#include "fuzz/plugin_workout.h"
#include "host/lib/plugin.h"

namespace {

struct Settings {
    int threads = 4;
    int rounds = 3;
    int instances = 3;  // alive at once per thread and plug-in
    int blocks = 6;
    std::vector<std::string> places;
};

std::mutex reportLock;
std::atomic<int> faultCount{0};

void report(const std::string& plugin, const std::string& what) {
    const std::lock_guard<std::mutex> hold(reportLock);
    std::fprintf(stderr, "opfx-threads: %s: %s\n", plugin.c_str(), what.c_str());
    ++faultCount;
}

using Libraries = std::vector<std::shared_ptr<host::PluginLibrary>>;

// Several instances alive at once on this thread, each through a whole session.
void driveInstances(const std::shared_ptr<host::PluginLibrary>& library, const std::string& name, unsigned variant,
                    int instances, int blocks) {
    try {
        std::vector<std::unique_ptr<host::Plugin>> open;
        for (int i = 0; i < instances; ++i) open.push_back(std::make_unique<host::Plugin>(library, host::HostOptions{}));
        for (std::size_t i = 0; i < open.size(); ++i)
            for (const std::string& fault : robustness::workOut(*open[i], variant + static_cast<unsigned>(i), blocks))
                report(name, fault);
    } catch (const std::exception& error) {
        report(name, error.what());
    }
}

void worker(int index, const Settings& settings, const std::vector<robustness::PluginFile>& files,
            const Libraries& libraries, std::barrier<>& together) {
    const auto count = files.size();
    // Every thread on the same plug-in at once, starting at the same moment.
    for (std::size_t p = 0; p < count; ++p) {
        together.arrive_and_wait();
        driveInstances(libraries[p], files[p].name, static_cast<unsigned>(index * 7), settings.instances, settings.blocks);
    }
    // Then all plug-ins mixed, each thread in its own order.
    together.arrive_and_wait();
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t p = (k + static_cast<std::size_t>(index)) % count;
        driveInstances(libraries[p], files[p].name, static_cast<unsigned>(index + 3), 1, settings.blocks);
    }
}

Settings parse(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto number = [&](int& into) {
            if (i + 1 >= argc) throw std::runtime_error(argument + " needs a number");
            into = std::max(1, std::atoi(argv[++i]));
        };
        if (argument == "--threads") number(settings.threads);
        else if (argument == "--rounds") number(settings.rounds);
        else if (argument == "--instances") number(settings.instances);
        else if (argument == "--blocks") number(settings.blocks);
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
        for (int round = 0; round < settings.rounds; ++round) {
            Libraries libraries;
            for (const auto& file : files) libraries.push_back(host::PluginLibrary::open(file.path));
            std::barrier together(settings.threads);
            std::vector<std::thread> threads;
            for (int t = 0; t < settings.threads; ++t)
                threads.emplace_back(worker, t, std::cref(settings), std::cref(files), std::cref(libraries), std::ref(together));
            for (auto& thread : threads) thread.join();
        }
        for (const auto& file : files)
            std::printf("%s: %d threads × %d rounds\n", file.name.c_str(), settings.threads, settings.rounds);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "opfx-threads: %s\n", error.what());
        return 2;
    }
    if (faultCount > 0) {
        std::fprintf(stderr, "opfx-threads: %d fault(s)\n", faultCount.load());
        return 1;
    }
    return 0;
}
