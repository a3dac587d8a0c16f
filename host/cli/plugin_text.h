// Turning what a plug-in reports into text for a terminal: its flags in words,
// and its texts (UTF-8 or single-byte Windows-1252, padded with blanks) as
// trimmed UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/lib/plugin_text_encoding.h"

namespace opfx {

// "can-mono can-replacing", "none" without flags.
std::string flagWords(std::int32_t flags);

using host::fourCharText;

// "1 program", "8 programs".
std::string countText(std::int32_t count, const std::string& noun);

// A plug-in's texts trimmed and shown in UTF-8, as every tool of the host shows them.
using host::isUtf8;
using host::shownText;
using host::trimmed;
using host::utf8FromWindows1252;

// The key under which a parameter name is matched: trimmed, inner runs of
// blanks made one blank, lower case.
std::string nameKey(std::string_view name);

}  // namespace opfx
