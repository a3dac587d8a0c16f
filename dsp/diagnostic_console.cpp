/*
 * Writes text verbatim to standard error; callers supply tabs and newlines.
 */
#include "dsp/diagnostic_console.h"

#include <cstdio>

void DiagnosticConsole::writeText(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}
