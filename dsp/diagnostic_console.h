// DiagnosticConsole: the process-wide text console that the parts' dump() writes to.
// Standard error stands in for the process console; each text is written at once.
#pragma once

class DiagnosticConsole {
public:
    static void writeText(const char* text);
};
