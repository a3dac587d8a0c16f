/*
 * Runs each job by forking and executing this same program, and follows the children from a single
 * loop. Each round starts what is allowed, waits briefly on the pipes, then empties them, reaps
 * ended children and tells the observer. Two flags steer the starting: one lifts the limit of a
 * single job at a time, the other ends starting for good while running children are still seen to
 * their end. Results are kept by job number, so the order in which children finish does not
 * matter.
 */
#include "host/cli/batch_jobs.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/cli/command_error.h"
#include "host/cli/progress_bar.h"

namespace opfx {
namespace {

constexpr int kTickMs = 100;
constexpr int kProgressDescriptor = 3;  // in the child
constexpr std::size_t kMostCaptured = 1 << 20;  // of each stream; a summary is a few kilobytes

struct Pipe {
    int read = -1;
    int write = -1;
};

// Close-on-exec keeps the ends of one child's pipes from leaking into another. Only the read end
// is non-blocking, since the loop must not hang on a quiet child, while the child writes as to an
// ordinary pipe.
Pipe makePipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw processingError(std::string("cannot make a pipe: ") + strerror(errno));
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    return {ends[0], ends[1]};
}

// What a child is started with, made before it is started: after fork it only
// rearranges descriptors and calls exec.
class ChildCommand {
public:
    // The pointers aim into the strings held here, so they are taken only after the program name
    // is inserted, which may move the strings, and the object is not copyable. An inherited
    // variable of the same name is dropped; comparing up to and including the = spares longer
    // names that begin alike.
    explicit ChildCommand(const std::vector<std::string>& args)
        : texts(args), variable(std::string(kProgressDescriptorVariable) + "=" + std::to_string(kProgressDescriptor)) {
        texts.insert(texts.begin(), "opfx");
        for (std::string& text : texts) argv.push_back(text.data());
        argv.push_back(nullptr);
        const std::size_t nameLength = variable.find('=') + 1;
        for (char** each = environ; *each; ++each)
            if (std::strncmp(*each, variable.c_str(), nameLength) != 0) envp.push_back(*each);
        envp.push_back(variable.data());
        envp.push_back(nullptr);
    }
    ChildCommand(const ChildCommand&) = delete;
    ChildCommand& operator=(const ChildCommand&) = delete;

    char* const* arguments() const { return argv.data(); }
    char* const* environment() const { return envp.data(); }

private:
    std::vector<std::string> texts;
    std::string variable;  // where the render sends its progress
    std::vector<char*> argv;
    std::vector<char*> envp;
};

[[noreturn]] void runChild(const ChildCommand& command, pid_t batch, int nothing, const Pipe& out, const Pipe& err,
                           const Pipe& progress) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the batch died before the prctl call, no signal will come, but the parent's id has
    // changed by then.
    if (getppid() != batch) _exit(exitFailure);
    // The signal mask survives exec, and a blocked SIGTERM would not stop the child.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(nothing, STDIN_FILENO);
    dup2(out.write, STDOUT_FILENO);
    dup2(err.write, STDERR_FILENO);
    // This number may already belong to the null device or another pipe end, so it is overwritten
    // only after those are copied.
    dup2(progress.write, kProgressDescriptor);
    closefrom(kProgressDescriptor + 1);
    execve("/proc/self/exe", command.arguments(), command.environment());
    // Reached only when execve fails. Standard error is the pipe by now, so the message ends up in
    // the job's outcome; _exit skips the exit handlers and buffers copied from the batch.
    constexpr char kMessage[] = "opfx: cannot start a render\n";
    if (write(STDERR_FILENO, kMessage, sizeof kMessage - 1) < 0) _exit(exitFailure);
    _exit(exitFailure);
}

// One running child and what it has said so far.
struct Child {
    std::size_t job;
    pid_t pid;
    int out;
    int err;
    int progress;
    std::string progressText;  // an unfinished line
};

class Runner {
public:
    Runner(const std::vector<std::vector<std::string>>& jobsIn, int parallelIn, JobObserver& observerIn)
        : jobs(jobsIn),
          parallel(std::max(parallelIn, 1)),
          observer(observerIn),
          outcomes(jobsIn.size()),
          nothing(open("/dev/null", O_RDONLY | O_CLOEXEC)) {}
    ~Runner() { close(nothing); }
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    std::vector<JobOutcome> run() {
        std::size_t next = 0;
        while ((next < jobs.size() && !stopped) || !running.empty()) {
            const int allowed = confirmed ? parallel : 1;
            while (!stopped && next < jobs.size() && static_cast<int>(running.size()) < allowed) start(next++);
            waitForAny();
            collect();
            observer.tick();
        }
        return std::move(outcomes);
    }

private:
    void start(std::size_t job) {
        const ChildCommand command(jobs[job]);
        const Pipe out = makePipe();
        const Pipe err = makePipe();
        const Pipe progress = makePipe();
        std::fflush(nullptr);
        const pid_t batch = getpid();
        const pid_t pid = fork();
        if (pid == 0) runChild(command, batch, nothing, out, err, progress);
        // A write end left open here would keep read from ever reporting the end of the stream.
        for (const Pipe& each : {out, err, progress}) close(each.write);
        if (pid < 0) {
            for (const Pipe& each : {out, err, progress}) close(each.read);
            throw processingError(std::string("cannot start a render: ") + strerror(errno));
        }
        outcomes[job].run = true;
        observer.started(job);
        running.push_back({job, pid, out.read, err.read, progress.read, {}});
    }

    void waitForAny() {
        std::vector<pollfd> watched;
        for (const Child& child : running) {
            for (const int fd : {child.out, child.err, child.progress})
                if (fd >= 0) watched.push_back({fd, POLLIN, 0});
        }
        // The result is not needed, because collect tries every child anyway. With no pipe open
        // this is a plain sleep, so a child that closed its output early is still checked each
        // tick.
        poll(watched.data(), watched.size(), kTickMs);
    }

    // Reads what is there; false once the other end is closed.
    static bool drain(int& fd, std::string& into) {
        if (fd < 0) return false;
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) {
                // Text beyond the limit is still read and dropped, or the child would block on a
                // full pipe.
                if (into.size() < kMostCaptured) into.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && errno == EAGAIN) return true;
            close(fd);
            fd = -1;
            return false;
        }
    }

    // Only the newest whole line counts. From "0.25\n0.5\n0.7" the last line break is at 8 and the
    // one before at 4, so 0.5 is reported and "0.7" stays for the next read. A line that is not a
    // number reports 0 but still marks the job as processing.
    void readProgress(Child& child) {
        std::string& text = child.progressText;
        drain(child.progress, text);
        const std::size_t end = text.rfind('\n');
        if (end == std::string::npos) return;
        const std::size_t previous = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
        const std::size_t begin = previous == std::string::npos ? 0 : previous + 1;
        double fraction = 0.0;
        std::from_chars(text.data() + begin, text.data() + end, fraction);
        text.erase(0, end + 1);
        outcomes[child.job].processing = confirmed = true;
        observer.progressed(child.job, std::clamp(fraction, 0.0, 1.0));
    }

    void collect() {
        for (auto it = running.begin(); it != running.end();) {
            Child& child = *it;
            JobOutcome& outcome = outcomes[child.job];
            drain(child.out, outcome.out);
            drain(child.err, outcome.err);
            readProgress(child);
            int status = 0;
            if (waitpid(child.pid, &status, WNOHANG) != child.pid) {
                ++it;
                continue;
            }
            // What it wrote before it ended is in the pipes.
            drain(child.out, outcome.out);
            drain(child.err, outcome.err);
            readProgress(child);
            // A pipe can still be open if some other process holds its write end, as drain then
            // saw no end.
            for (const int fd : {child.out, child.err, child.progress})
                if (fd >= 0) close(fd);
            if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
            else outcome.signal = WTERMSIG(status);
            // Success has to be noted before the usage test, since a job may succeed without
            // sending progress. A job that crashes early sets neither flag, so the next one again
            // runs alone.
            if (outcome.succeeded()) confirmed = true;
            if (!confirmed && outcome.exitStatus == exitUsage) stopped = true;
            observer.finished(child.job, outcome);
            it = running.erase(it);
        }
    }

    const std::vector<std::vector<std::string>>& jobs;
    int parallel;
    JobObserver& observer;
    std::vector<JobOutcome> outcomes;
    std::vector<Child> running;
    bool confirmed = false;  // a job got as far as processing
    bool stopped = false;
    int nothing;  // the children's standard input
};

}  // namespace

std::vector<JobOutcome> runJobs(const std::vector<std::vector<std::string>>& jobs, int parallel,
                                JobObserver& observer) {
    return Runner(jobs, parallel, observer).run();
}

}  // namespace opfx
