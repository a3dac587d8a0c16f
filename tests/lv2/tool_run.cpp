/*
 * Runs shell command lines through popen, collecting output until the pipe ends and then the exit
 * status. haveTool asks the shell through the same path, with the name quoted by shellWord.
 */
#include "tests/lv2/tool_run.h"

#include <sys/wait.h>

#include <cstdio>

ToolRun runTool(const std::string& commandLine) {
    ToolRun run{-1, {}};
    FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.output.append(chunk, got);
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

bool haveTool(const std::string& name) { return runTool("command -v " + shellWord(name)).status == 0; }

std::string shellWord(const std::string& word) {
    std::string quoted = "'";
    // A single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
