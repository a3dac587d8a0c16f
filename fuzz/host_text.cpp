/*
 * Fills a buffer with a known pattern and, after a plug-in has written its text, looks for bytes
 * that lost the pattern. Call reset() before each checked call, or the tail of a longer earlier
 * text counts as a stray write.
 */
#include "fuzz/host_text.h"

#include <cstring>

namespace robustness {
namespace {

constexpr unsigned char kGuard = 0xA5;
constexpr std::size_t kTotal = HostText::capacity + HostText::guardBytes;

}  // namespace

HostText::HostText() : bytes(new unsigned char[kTotal]) { reset(); }

void HostText::reset() {
    std::memset(bytes.get(), kGuard, kTotal);
    bytes[0] = 0;
}

std::string HostText::fault() const {
    const auto* begin = bytes.get();
    // Searches only the 256 bytes of capacity, so a terminator inside the guard counts as missing.
    const auto* end = static_cast<const unsigned char*>(std::memchr(begin, 0, capacity));
    if (!end) return "text not terminated within the host's " + std::to_string(capacity) + "-byte buffer";
    std::size_t changed = 0;
    std::size_t last = 0;
    // After "abc" the terminator is at offset 3, so offsets 4 to 319 must still hold 0xA5.
    for (const auto* p = end + 1; p < begin + kTotal; ++p) {
        if (*p != kGuard) {
            ++changed;
            last = static_cast<std::size_t>(p - begin);
        }
    }
    if (changed == 0) return {};
    return "wrote " + std::to_string(changed) + " byte(s) after the terminator at offset " +
           std::to_string(end - begin) + " (the last at offset " + std::to_string(last) + ")";
}

std::string HostText::text() const { return std::string(reinterpret_cast<const char*>(bytes.get())); }

HostString::HostString(const std::string& content) : block(new char[content.size() + 1]) {
    // Empty content copies nothing and leaves a one-byte block holding just the terminator.
    std::memcpy(block.get(), content.data(), content.size());
    block[content.size()] = 0;
}

}  // namespace robustness
