/*
 * Lays out rows in two passes, first the widest cell of each column, then the padded lines.
 */
#include "host/cli/text_table.h"

#include <algorithm>

namespace opfx {

std::size_t shownWidth(const std::string& text) {
    // Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts as one.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string TextTable::text(const std::string& indent) const {
    std::vector<std::size_t> widths(alignRight.size(), 0);
    for (const auto& row : rows) {
        // Cells beyond the columns given to the constructor are neither measured nor printed.
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], shownWidth(row[c]));
    }
    std::string out;
    for (const auto& row : rows) {
        std::string line = indent;
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
            const std::string padding(widths[c] - shownWidth(row[c]), ' ');
            if (c > 0) line += "  ";
            line += alignRight[c] ? padding + row[c] : row[c] + padding;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

}  // namespace opfx
