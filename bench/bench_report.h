// Collects benchmark results as they are reported and turns them into the
// per-plug-in table of the benchmark report.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

struct Result {
    double nanosecondsPerIteration = 0.0;     // real time
    std::map<std::string, double> counters;   // finished values
};

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    const std::map<std::string, Result>& results() const { return collected; }

private:
    std::map<std::string, Result> collected;
};

// Writes the report table (Markdown) to tablePath and standard output. soxPath,
// if not empty, names a file of "<plug-in> <ratio>" lines from the whole-file
// comparison with sox.
void writeTable(const std::map<std::string, Result>& results, const std::string& soxPath, const std::string& tablePath);

}  // namespace bench
