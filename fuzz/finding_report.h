// The findings of a check on one plug-in. Cases that came out the same way are
// gathered on one line with the values and sample rates they were seen at:
//   [warning] parameter 2 "Feedback" = NaN, +Inf at 6000, 44100 Hz; -1e30 at 6000 Hz: ...
#pragma once

#include <string>
#include <vector>

namespace robustness {

enum class Severity { note, warning, failure };

class FindingReport {
public:
    // subject: what was set or fed; what: what happened; value: the value of this
    // case, or empty; rate: as rateText gives it.
    void add(Severity severity, const std::string& subject, const std::string& what, const std::string& value,
             const std::string& rate);
    void countCase() { ++cases; }

    int count(Severity severity) const;  // cases
    int caseCount() const { return cases; }
    // Every finding, failures first; notes only when asked for.
    void print(bool withNotes) const;

private:
    struct Case {
        std::string value;
        std::string rate;
    };
    struct Finding {
        Severity severity;
        std::string subject;
        std::string what;
        std::vector<Case> cases;
    };
    std::vector<Finding> findings;
    int cases = 0;
};

}  // namespace robustness
