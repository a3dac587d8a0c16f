// What went wrong when a command cannot finish, and the exit status it gives:
// the tool exits as sox does, 1 for a mistake on the command line, 2 for a
// failure while reading, loading or writing.
#pragma once

#include <stdexcept>
#include <string>

namespace opfx {

enum ExitStatus : int {
    exitSuccess = 0,
    exitUsage = 1,
    exitFailure = 2,
    exitDifferent = 3,  // diff: the files differ by more than the tolerance
};

class CommandError : public std::runtime_error {
public:
    CommandError(ExitStatus statusIn, const std::string& message) : std::runtime_error(message), code(statusIn) {}
    ExitStatus status() const { return code; }

private:
    ExitStatus code;
};

// The command line asks for something that does not exist or is out of range.
inline CommandError usageError(const std::string& message) { return CommandError(exitUsage, message); }
// A file, folder or plug-in could not be read, loaded, fed or written.
inline CommandError processingError(const std::string& message) { return CommandError(exitFailure, message); }

}  // namespace opfx
