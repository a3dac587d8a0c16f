#include "host/cli/plugin_text.h"

#include <array>
#include <cstdio>

#include "framework/aeffect.h"

namespace opfx {
namespace {

struct FlagWord {
    std::int32_t flag;
    const char* word;
};

constexpr std::array<FlagWord, 5> kFlagWords{{
    {effFlagsHasEditor, "has-editor"},
    {effFlagsHasClip, "has-clip"},
    {effFlagsHasVu, "has-vu"},
    {effFlagsCanMono, "can-mono"},
    {effFlagsCanReplacing, "can-replacing"},
}};

// Code points of the bytes 0x80 to 0x9F; 0 where the character set has none.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

void appendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void appendWord(std::string& words, const char* word) {
    if (!words.empty()) words += ' ';
    words += word;
}

}  // namespace

std::string flagWords(std::int32_t flags) {
    std::string words;
    std::int32_t known = 0;
    for (const auto& [flag, word] : kFlagWords) {
        known |= flag;
        if (flags & flag) appendWord(words, word);
    }
    if (const std::int32_t other = flags & ~known) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "other-0x%X", static_cast<unsigned>(other));
        appendWord(words, hex);
    }
    return words.empty() ? "none" : words;
}

std::string utf8FromWindows1252(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        char32_t code = byte;
        if (byte >= 0x80 && byte < 0xA0) code = kHighControls[byte - 0x80] ? kHighControls[byte - 0x80] : 0xFFFD;
        appendUtf8(code, out);
    }
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string nameKey(std::string_view name) {
    std::string key;
    for (const char c : trimmed(name)) {
        if (isBlank(c)) {
            if (!key.empty() && key.back() == ' ') continue;
            key += ' ';
        } else {
            key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return key;
}

std::string shownText(std::string_view text) { return utf8FromWindows1252(trimmed(text)); }

}  // namespace opfx
