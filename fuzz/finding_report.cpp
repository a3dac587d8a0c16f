/*
 * Gathers the cases of a check and prints them condensed. add merges cases that agree in severity,
 * subject and outcome; print then groups a finding's rates under each value, and valuesAndRates
 * joins the values whose rate lists are equal. Printing leaves the findings as they are, so it can
 * be repeated or followed by more cases.
 */
#include "fuzz/finding_report.h"

#include <algorithm>
#include <cstdio>

namespace robustness {
namespace {

const char* tag(Severity severity) {
    switch (severity) {
        case Severity::failure: return "FAIL";
        case Severity::warning: return "warning";
        case Severity::note: return "note";
    }
    return "";
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

// "NaN, +Inf at 6000, 44100 Hz; -1e30 at 6000 Hz", or "at 6000, 44100 Hz" without values.
std::string valuesAndRates(const std::vector<std::string>& values, const std::vector<std::vector<std::string>>& rates) {
    std::string text;
    std::vector<bool> written(values.size(), false);
    for (std::size_t v = 0; v < values.size(); ++v) {
        if (written[v]) continue;
        std::vector<std::string> same;
        // Rate lists are compared whole, order included: NaN and +Inf both seen at 6000, 44100
        // share one group, but a value seen at 44100, 6000 gets its own.
        for (std::size_t w = v; w < values.size(); ++w)
            if (!written[w] && rates[w] == rates[v]) {
                same.push_back(values[w]);
                written[w] = true;
            }
        const std::string valueText = joined(same);
        text += (text.empty() ? "" : "; ") + valueText + (valueText.empty() ? "at " : " at ") + joined(rates[v]) + " Hz";
    }
    return text;
}

}  // namespace

void FindingReport::add(Severity severity, const std::string& subject, const std::string& what, const std::string& value,
                        const std::string& rate) {
    auto same = std::find_if(findings.begin(), findings.end(), [&](const Finding& finding) {
        return finding.severity == severity && finding.subject == subject && finding.what == what;
    });
    // A new finding starts without cases and gets its first one on the next line, so no stored
    // finding is empty; print relies on that when it reads values.front().
    if (same == findings.end()) same = findings.insert(findings.end(), Finding{severity, subject, what, {}});
    same->cases.push_back({value, rate});
}

// Adds up cases, not printed lines: one finding seen with two values at three rates each counts 6.
int FindingReport::count(Severity severity) const {
    int total = 0;
    for (const Finding& finding : findings)
        if (finding.severity == severity) total += static_cast<int>(finding.cases.size());
    return total;
}

void FindingReport::print(bool withNotes) const {
    for (const Severity severity : {Severity::failure, Severity::warning, Severity::note})
        for (const Finding& finding : findings) {
            if (finding.severity != severity || (severity == Severity::note && !withNotes)) continue;
            // The two lists run in parallel: rates[i] holds the rates of values[i], with the
            // values in the order they were first seen.
            std::vector<std::string> values;
            std::vector<std::vector<std::string>> rates;
            for (const Case& one : finding.cases) {
                const auto at = std::find(values.begin(), values.end(), one.value);
                if (at == values.end()) {
                    values.push_back(one.value);
                    rates.push_back({one.rate});
                } else {
                    rates[static_cast<std::size_t>(at - values.begin())].push_back(one.rate);
                }
            }
            // The first value decides the separator: " = " before a value, a comma before a bare
            // "at 6000 Hz".
            const bool valued = !values.front().empty();
            std::printf("  [%s] %s%s%s: %s\n", tag(severity), finding.subject.c_str(), valued ? " = " : ", ",
                        valuesAndRates(values, rates).c_str(), finding.what.c_str());
        }
}

}  // namespace robustness
