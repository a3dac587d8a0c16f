/*
 * Forks a child to run a body of code, polls it against a deadline and turns its wait status into
 * an outcome. That status carries the result back: runChild encodes the body's answer or a caught
 * exception as an exit code and describe decodes it in the parent, so the two must agree on the
 * codes. Variables the body changes stay changed in the child only. checkEachIsolated handles the
 * plug-ins one after another and gathers the names of those that did not pass.
 */
#include "fuzz/isolated_run.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

namespace robustness {
namespace {

// Exit codes of the child besides 0 for a pass. Any other code is a sanitizer's
// (address and undefined-behaviour reports end with 1, the thread sanitizer's
// races with the exit code its options name) or the runtime's.
constexpr int kCheckFailed = 3;
constexpr int kCheckError = 4;

[[noreturn]] void runChild(const std::function<bool()>& body) {
    int code = kCheckFailed;
    try {
        code = body() ? 0 : kCheckFailed;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "  error: %s\n", error.what());
        code = kCheckError;
    }
    std::fflush(nullptr);
    // A normal exit, so that the sanitizers finish their reports and set their exit codes.
    std::exit(code);
}

ChildOutcome describe(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return {ChildEnd::crashed, std::string("killed by signal ") + std::to_string(signal) + " (" + strsignal(signal) + ")"};
    }
    // A status that is neither a signal nor an exit becomes -1, which matches none of the codes
    // below and so is reported as crashed.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 0) return {ChildEnd::passed, "passed"};
    if (code == kCheckFailed) return {ChildEnd::failed, "failed"};
    if (code == kCheckError) return {ChildEnd::crashed, "stopped by an error"};
    return {ChildEnd::crashed, "ended with exit code " + std::to_string(code) + " (a sanitizer report or a crash)"};
}

}  // namespace

ChildOutcome runIsolated(const std::function<bool()>& body, double timeLimitSeconds) {
    // Text still buffered at the fork would be copied into the child and printed twice, once by
    // each process.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return {ChildEnd::crashed, std::string("cannot start a child process: ") + std::strerror(errno)};
    if (child == 0) runChild(body);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeLimitSeconds);
    int status = 0;
    while (true) {
        // WNOHANG answers 0 while the child runs. The status is asked for before the clock, so a
        // child that has already ended is reported by its own result even when the time is up.
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) return describe(status);
        if (ended < 0 && errno != EINTR) return {ChildEnd::crashed, std::string("lost the child process: ") + std::strerror(errno)};
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            // Collects the killed child, which would otherwise remain a zombie for as long as this
            // process runs.
            waitpid(child, &status, 0);
            return {ChildEnd::timedOut, "still running after " + std::to_string(static_cast<int>(timeLimitSeconds)) + " s, stopped"};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int checkEachIsolated(const char* tool, const std::vector<PluginFile>& files, double timeLimitSeconds,
                      const std::function<bool(const PluginFile&)>& check) {
    std::vector<std::string> failed;
    for (const PluginFile& file : files) {
        std::printf("%s\n", file.name.c_str());
        const ChildOutcome outcome = runIsolated([&] { return check(file); }, timeLimitSeconds);
        if (outcome.end != ChildEnd::passed) failed.push_back(file.name);
        if (outcome.end != ChildEnd::passed && outcome.end != ChildEnd::failed)
            std::printf("  %s: %s\n", file.name.c_str(), outcome.what.c_str());
    }
    // Keeps the names on stdout ahead of the closing line on stderr when both go to the same
    // place.
    std::fflush(stdout);
    if (!failed.empty()) {
        std::string names;
        for (const std::string& name : failed) names += " " + name;
        std::fprintf(stderr, "%s: %zu plug-in(s) failed:%s\n", tool, failed.size(), names.c_str());
        return 1;
    }
    std::printf("%s: every plug-in passed\n", tool);
    return 0;
}

}  // namespace robustness
