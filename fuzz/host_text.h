// Text buffers as a host hands them to a plug-in: a fixed capacity followed by
// guard bytes, in one heap block of exactly that size so the address sanitizer
// also sees any write beyond the guard. After the call, the text must be
// terminated within the capacity and nothing after the terminator may change.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace robustness {

class HostText {
public:
    static constexpr std::size_t capacity = 256;
    static constexpr std::size_t guardBytes = 64;

    HostText();

    // An empty, terminated text followed by guard bytes.
    void reset();
    char* data() { return reinterpret_cast<char*>(bytes.get()); }

    // Empty when the plug-in kept to the buffer, otherwise what it did wrong.
    std::string fault() const;
    // The text up to its terminator (call only when fault() is empty).
    std::string text() const;

private:
    std::unique_ptr<unsigned char[]> bytes;
};

// A terminated text of exactly the given content in a heap block of exactly its
// size, as a host passes a name it owns.
class HostString {
public:
    explicit HostString(const std::string& content);
    char* data() { return block.get(); }

private:
    std::unique_ptr<char[]> block;
};

}  // namespace robustness
