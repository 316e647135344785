// A table for people: a header and rows of cells in aligned columns.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tessaline {

using TableCells = std::vector<std::wstring>;

// Writes `header` and `rows` with every column as wide as its widest cell and
// two blanks between columns; the last column is not padded. Line breaks and
// tabs in a cell are shown as "\n", "\r", "\t", so a row stays on one line.
void WriteTextTable(std::ostream& out, const TableCells& header,
                    const std::vector<TableCells>& rows);

}  // namespace tessaline
