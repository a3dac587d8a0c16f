// Copies everything from one open file to another, from the first file's
// start, for outputs that are finished elsewhere and then passed on.
#pragma once

namespace opfx {

// Answers 0, or the errno of the read or write that failed.
int copyFromStart(int from, int to);

}  // namespace opfx
