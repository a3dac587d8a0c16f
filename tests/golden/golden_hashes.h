// The table of expected output hashes, one row per golden case.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace golden {

// The hashes of both processing calls. They differ where the effect writes a
// negative zero: the replacing call stores it, the accumulating call adds it to a
// cleared output and leaves a positive zero.
struct ExpectedHash {
    const char* caseName;  // <plug-in>_<setting>_<sample rate>
    std::uint64_t process;
    std::uint64_t processReplacing;
};

std::span<const ExpectedHash> expectedHashes();

std::optional<ExpectedHash> expectedHash(std::string_view caseName);

}  // namespace golden
