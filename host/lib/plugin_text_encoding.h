// What a plug-in's texts (names, labels, displays) hold and how a host shows them:
// older plug-ins write single-byte Windows-1252, newer ones UTF-8, both padded with
// blanks. Every tool of the host reads them through these, so a text looks the same
// in a table, a message and a plot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view text);

// Windows-1252 bytes as UTF-8; bytes without a character there become U+FFFD.
std::string utf8FromWindows1252(std::string_view text);

// Without leading and trailing blanks (spaces and tabs).
std::string_view trimmed(std::string_view text);

// A plug-in text as a host shows it: trimmed, and in UTF-8: a text that is UTF-8
// already stays as it is, any other is read as Windows-1252.
std::string shownText(std::string_view text);

// A four-character code (a unique ID, a file's magic), its bytes from the highest; a byte
// that is not printable ASCII shows as '?'.
std::string fourCharText(std::uint32_t code);

}  // namespace host
