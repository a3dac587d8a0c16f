/*
 * Forks a child for each file, several at a time, and gathers what each one writes to its pipe.
 * The parent starts children while slots are free, sleeps in poll, then reads the pipes and
 * settles the children that have ended or passed their deadline. A child sends one tag byte
 * followed by the description or an error text; if it ends without that, its exit status explains
 * the failure. Outcomes are stored by file index, so the order in which children finish does not
 * matter.
 */
#include "host/cli/isolated_scan.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>

namespace opfx {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kRead = 'R';
constexpr char kFailed = 'F';
constexpr int kWaitStepMs = 10;  // how often an exiting child is looked at after it closed its pipe
// drain stops reading once this much is held; the last read may take it over by less than one
// buffer.
constexpr std::size_t kMostReceived = 1 << 20;

// A pipe may accept only part of the text, so the rest is offered again. An interrupted write is
// retried; after another error the remainder is dropped.
void writeAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0 && errno != EINTR) return;
        if (put > 0) done += static_cast<std::size_t>(put);
    }
}

[[noreturn]] void runChild(const fs::path& file, const std::function<std::string(const fs::path&)>& describe,
                           int resultFd) {
    setpgid(0, 0);  // so that whatever the plug-in starts is stopped with it
    // With the default action a fault ends the child by that signal, which endedWithout can then
    // name.
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(fault, SIG_DFL);
    // The plug-in's own messages would break the listing: they go to a file in memory.
    const int discard = memfd_create("plugin-output", MFD_CLOEXEC);
    if (discard >= 0) {
        dup2(discard, STDOUT_FILENO);
        dup2(discard, STDERR_FILENO);
    }
    std::string message;
    try {
        message = kRead + describe(file);
    } catch (const std::exception& e) {
        message = kFailed + std::string(e.what());
    }
    writeAll(resultFd, message);
    // Skips exit handlers and static destructors, including the plug-in's, which could still crash
    // or hang after the answer was sent.
    _exit(0);
}

struct Child {
    std::size_t index;
    pid_t pid;
    int fd;  // -1 once the child closed its end
    std::string received;
    // Counted from this child's own start, so time spent waiting for a slot is not charged to it.
    Clock::time_point deadline;
};

std::string endedWithout(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return "crashed while being read (signal " + std::to_string(signal) + ", " + strsignal(signal) + ")";
    }
    return "ended while being read without describing itself (exit status " + std::to_string(WEXITSTATUS(status)) +
           ")";
}

class Scan {
public:
    Scan(const std::vector<fs::path>& filesIn, const std::function<std::string(const fs::path&)>& describeIn,
         double timeoutSeconds)
        : files(filesIn),
          describe(describeIn),
          limit(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds))),
          limitText(secondsText(timeoutSeconds)),
          outcomes(filesIn.size()),
          parallel(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16)) {}

    std::vector<ScanOutcome> run() {
        std::size_t next = 0;
        // Goes on after the last start until every running child is settled.
        while (next < files.size() || !running.empty()) {
            while (static_cast<int>(running.size()) < parallel && next < files.size()) start(next++);
            waitForAny();
            collect();
        }
        return std::move(outcomes);
    }

private:
    static std::string secondsText(double seconds) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", seconds);
        return text;
    }

    void fail(std::size_t index, const std::string& why) {
        outcomes[index] = {false, files[index].string() + ": " + why};
    }

    void start(std::size_t index) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return fail(index, std::string("cannot make a pipe: ") + strerror(errno));
        // Empties the buffers first, or the child would inherit pending output and could print it
        // a second time.
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid < 0) {
            close(ends[0]);
            close(ends[1]);
            return fail(index, std::string("cannot start a process to read it: ") + strerror(errno));
        }
        if (pid == 0) {
            close(ends[0]);
            runChild(files[index], describe, ends[1]);
        }
        // The parent must drop its write end before the next fork: while any process holds one,
        // the pipe never reports its end.
        close(ends[1]);
        running.push_back({index, pid, ends[0], {}, Clock::now() + limit});
    }

    void waitForAny() {
        std::vector<pollfd> watched;
        auto soonest = Clock::time_point::max();
        bool exiting = false;
        for (const Child& child : running) {
            soonest = std::min(soonest, child.deadline);
            if (child.fd >= 0) watched.push_back({child.fd, POLLIN, 0});
            else exiting = true;
        }
        // Rounded up, since waking a fraction of a millisecond early would make the loop spin
        // until the deadline.
        const auto untilDeadline = std::chrono::ceil<std::chrono::milliseconds>(soonest - Clock::now()).count();
        int timeout = static_cast<int>(std::clamp<long long>(untilDeadline, 0, 60'000));
        // A child that has closed its pipe has nothing left to poll, so its exit is checked for at
        // short intervals.
        if (exiting) timeout = std::min(timeout, kWaitStepMs);
        poll(watched.data(), watched.size(), timeout);
    }

    // Reads what arrived, and settles every child that has ended or run out of time.
    void collect() {
        for (auto it = running.begin(); it != running.end();) {
            Child& child = *it;
            if (child.fd >= 0) drain(child);
            int status = 0;
            // The exit is asked for only after the pipe has ended, so no part of the answer is
            // lost.
            const bool ended = child.fd < 0 && waitpid(child.pid, &status, WNOHANG) == child.pid;
            if (ended) {
                settle(child, status);
            } else if (Clock::now() >= child.deadline) {
                // The group includes whatever the plug-in started; the second kill covers a child
                // that has not made its group yet.
                kill(-child.pid, SIGKILL);
                kill(child.pid, SIGKILL);
                waitpid(child.pid, &status, 0);
                if (child.fd >= 0) close(child.fd);
                fail(child.index, "gave no answer within " + limitText + " s and was stopped");
            } else {
                ++it;
                continue;
            }
            it = running.erase(it);
        }
    }

    static void drain(Child& child) {
        char buffer[4096];
        // At most 64 reads of 4096 bytes, 256 KiB a round, so one talkative child cannot hold up
        // the others.
        for (int reads = 0; reads < 64 && child.received.size() < kMostReceived; ++reads) {
            pollfd ready{child.fd, POLLIN, 0};
            // A zero timeout makes sure the read below does not block.
            if (poll(&ready, 1, 0) <= 0) return;
            const ssize_t got = read(child.fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                close(child.fd);
                child.fd = -1;
                return;
            }
            child.received.append(buffer, static_cast<std::size_t>(got));
        }
    }

    void settle(const Child& child, int status) {
        const std::string& got = child.received;
        // A tagged answer counts whatever the exit status, even if the child crashed after sending
        // it.
        if (!got.empty() && got.front() == kRead) outcomes[child.index] = {true, got.substr(1)};
        else if (!got.empty() && got.front() == kFailed) outcomes[child.index] = {false, got.substr(1)};
        else fail(child.index, endedWithout(status));
    }

    // Held by reference: the caller's list and function must outlive the scan, as they do in
    // scanIsolated.
    const std::vector<fs::path>& files;
    const std::function<std::string(const fs::path&)>& describe;
    Clock::duration limit;
    std::string limitText;
    std::vector<ScanOutcome> outcomes;
    std::vector<Child> running;
    int parallel;
};

}  // namespace

std::vector<ScanOutcome> scanIsolated(const std::vector<fs::path>& files,
                                      const std::function<std::string(const fs::path&)>& describe,
                                      double timeoutSeconds) {
    return Scan(files, describe, timeoutSeconds).run();
}

}  // namespace opfx
