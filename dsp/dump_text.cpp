/*
 * Formats each value on the stack and prints it without a separator, which callers add.
 */
#include "dsp/dump_text.h"

#include <cstdio>

#include "dsp/diagnostic_console.h"

namespace {

// Every dump line is shorter than this.
constexpr int kDumpTextSize = 64;

}  // namespace

void writeDumpField(const char* label, float value) {
    char text[kDumpTextSize];
    // A label over 20 characters widens the column; snprintf bounds the write.
    std::snprintf(text, sizeof text, "[%-20s] = %f", label, static_cast<double>(value));
    DiagnosticConsole::writeText(text);
}

void writeDumpField(const char* label, int value) {
    char text[kDumpTextSize];
    std::snprintf(text, sizeof text, "[%-20s] = %d", label, value);
    DiagnosticConsole::writeText(text);
}
