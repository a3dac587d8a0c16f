/*
 * Turns text bytes of uncertain encoding into printable UTF-8. shownText ties the parts together:
 * it trims first, then either copies the bytes unchanged or sends them one at a time through the
 * Windows-1252 table and the UTF-8 writer. fourCharText stands apart and works on an integer.
 * Nothing is kept between calls.
 */
#include "host/lib/plugin_text_encoding.h"

#include <array>
#include <vector>

#include <iconv.h>

namespace host {
namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where the character set has none.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Three bytes are the longest form written, so a code must lie below 0x10000; the table's entries
// and U+FFFD do. 0x20AC becomes E2 82 AC.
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

}  // namespace

bool isUtf8(std::string_view text) {
    // The C library's converter checks every sequence: overlong forms,
    // surrogates and code points past U+10FFFF are refused.
    const iconv_t converter = iconv_open("UTF-8", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    std::vector<char> in(text.begin(), text.end());
    // UTF-8 to UTF-8 never grows, so the output cannot run out of room and be mistaken for
    // malformed input.
    std::vector<char> out(text.size() + 4);
    char* from = in.data();
    std::size_t fromLeft = in.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    const std::size_t result = iconv(converter, &from, &fromLeft, &to, &toLeft);
    iconv_close(converter);
    return result != static_cast<std::size_t>(-1) && fromLeft == 0;
}

std::string utf8FromWindows1252(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE9 would otherwise turn negative and miss the
        // range test below.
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

std::string shownText(std::string_view text) {
    const std::string_view shown = trimmed(text);
    // The choice is made for the text as a whole: one malformed sequence sends all of it through
    // the Windows-1252 reading.
    return isUtf8(shown) ? std::string(shown) : utf8FromWindows1252(shown);
}

std::string fourCharText(std::uint32_t code) {
    std::string text;
    // The result has four characters whatever the code: 0x41420043 gives "AB?C".
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((code >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

}  // namespace host
