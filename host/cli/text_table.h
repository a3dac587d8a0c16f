// Rows of text cells printed in aligned columns: left-aligned, or
// right-aligned where a column is marked so.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace opfx {

class TextTable {
public:
    explicit TextTable(std::vector<bool> rightAligned) : alignRight(std::move(rightAligned)) {}
    void add(std::vector<std::string> row) { rows.push_back(std::move(row)); }
    // The table as lines, each with the given indent, cells two blanks apart.
    std::string text(const std::string& indent = "") const;

private:
    std::vector<bool> alignRight;
    std::vector<std::vector<std::string>> rows;
};

// The number of characters a UTF-8 text shows.
std::size_t shownWidth(const std::string& text);

}  // namespace opfx
