// Runs commands of this program (opfx render ...) as child processes, several
// at once, each with its standard output, standard error and progress lines
// captured through pipes. A child that crashes or hangs takes only its own
// file with it; children are stopped when the batch itself goes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace opfx {

struct JobOutcome {
    bool run = false;       // started at all (not when the batch stopped first)
    int exitStatus = -1;    // when it exited
    int signal = 0;         // when a signal ended it
    bool processing = false;  // it reached processing (sent progress) before it ended
    std::string out;        // its standard output
    std::string err;        // its standard error
    bool succeeded() const { return run && exitStatus == 0; }
};

class JobObserver {
public:
    virtual ~JobObserver() = default;
    virtual void started(std::size_t job) = 0;
    virtual void progressed(std::size_t job, double fraction) = 0;
    virtual void finished(std::size_t job, const JobOutcome& outcome) = 0;
    // Called about ten times a second while jobs run.
    virtual void tick() = 0;
};

// Runs the jobs (arguments after the program name), at most `parallel` at a
// time, and gives their outcomes in order. Until one job has reached
// processing or succeeded, they run one at a time: a job that ends with exit
// status 1 before processing made a mistake on the command line that every
// other job would repeat, so no further job is started then.
std::vector<JobOutcome> runJobs(const std::vector<std::vector<std::string>>& jobs, int parallel,
                                JobObserver& observer);

}  // namespace opfx
