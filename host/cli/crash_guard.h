// Keeps a half-written output from being left behind: when the process is
// interrupted or a plug-in crashes it, the pending temporary file is removed
// and one line is written to standard error. A crash exits with status 2.
#pragma once

namespace opfx {

void installCrashGuard();
// The temporary file to remove if the process dies now; null for none.
void setPendingFile(const char* path);

}  // namespace opfx
