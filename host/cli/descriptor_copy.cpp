/*
 * Rewinds the source, then moves it in 64 KiB blocks until a read gives 0 bytes; the target is
 * written from its current offset.
 */
#include "host/cli/descriptor_copy.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace opfx {

int copyFromStart(int from, int to) {
    if (lseek(from, 0, SEEK_SET) != 0) return errno;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        // A write may take fewer bytes than offered, so the rest goes again from done.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return errno;
            done += put;
        }
    }
}

}  // namespace opfx
