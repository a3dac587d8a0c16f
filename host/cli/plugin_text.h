// Turning what a plug-in reports into text for a terminal: its flags in words,
// and its texts (UTF-8 or single-byte Windows-1252, padded with blanks) as
// trimmed UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace opfx {

// "can-mono can-replacing", "none" without flags.
std::string flagWords(std::int32_t flags);

// "1 program", "8 programs".
std::string countText(std::int32_t count, const std::string& noun);

// Windows-1252 bytes as UTF-8; bytes without a character there become U+FFFD.
std::string utf8FromWindows1252(std::string_view text);

// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view text);

// Without leading and trailing blanks.
std::string_view trimmed(std::string_view text);

// The key under which a parameter name is matched: trimmed, inner runs of
// blanks made one blank, lower case.
std::string nameKey(std::string_view name);

// What a plug-in text shows in a table: trimmed, and in UTF-8: a text that
// is UTF-8 already stays as it is, any other is read as Windows-1252.
std::string shownText(std::string_view text);

}  // namespace opfx
