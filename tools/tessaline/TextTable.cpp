#include "TextTable.h"

#include <algorithm>

#include "platform/posix/WideText.h"

namespace tessaline {
namespace {

// A cell as one line of plain text: a package's own text may hold line
// breaks, and control characters that a terminal would act on (an escape
// sequence that rewrites the lines above it) instead of showing them.
std::wstring OneLine(const std::wstring& cell) {
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring shown;
    for (wchar_t c : cell) {
        if (c == L'\n')
            shown += L"\\n";
        else if (c == L'\r')
            shown += L"\\r";
        else if (c == L'\t')
            shown += L"\\t";
        else if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            shown += std::wstring(L"\\x") + kHex[(c >> 4) & 0xF] + kHex[c & 0xF];
        else
            shown += c;
    }
    return shown;
}

void WriteRow(std::ostream& out, const TableCells& cells, const std::vector<size_t>& widths) {
    std::wstring line;
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::wstring cell = OneLine(cells[i]);
        line += cell;
        if (i + 1 < cells.size())
            line += std::wstring(widths[i] - cell.size() + 2, L' ');
    }
    out << standin::ToUtf8(line) << '\n';
}

}  // namespace

void WriteTextTable(std::ostream& out, const TableCells& header,
                    const std::vector<TableCells>& rows) {
    std::vector<size_t> widths(header.size(), 0);
    const auto measure = [&](const TableCells& cells) {
        for (size_t i = 0; i < cells.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], OneLine(cells[i]).size());
    };
    measure(header);
    for (const TableCells& row : rows)
        measure(row);
    WriteRow(out, header, widths);
    for (const TableCells& row : rows)
        WriteRow(out, row, widths);
}

}  // namespace tessaline
