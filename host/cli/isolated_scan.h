// Reads many plug-in files, each in a child process of its own with a time
// limit, several at once: a plug-in that crashes, hangs or exits while it is
// being read takes only its own child with it. What a child prints goes
// nowhere; what it describes comes back through a pipe.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace opfx {

struct ScanOutcome {
    bool read = false;
    std::string text;  // the description when read, else why the file could not be read
};

// Runs `describe` on each file in a child process and gives one outcome per
// file, in the order given. A description that throws is a failure with the
// exception's text.
std::vector<ScanOutcome> scanIsolated(const std::vector<std::filesystem::path>& files,
                                      const std::function<std::string(const std::filesystem::path&)>& describe,
                                      double timeoutSeconds);

}  // namespace opfx
