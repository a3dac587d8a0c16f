// Running a command-line tool from a test: its exit status and what it printed.
#pragma once

#include <string>

struct ToolRun {
    int status;          // the exit status; -1 when it could not run or was killed
    std::string output;  // standard output and standard error together
};

// Runs a shell command line.
ToolRun runTool(const std::string& commandLine);

// Whether a program of that name is on the PATH.
bool haveTool(const std::string& name);

// A word for a shell command line, quoted.
std::string shellWord(const std::string& word);
