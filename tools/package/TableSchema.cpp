/*
 * Reads a table's column definitions from the package's _Columns table and unpacks each type
 * number into flags and a width. IdtType turns those fields back into the short type code of an
 * IDT file.
 */
#include "TableSchema.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "PackageQuery.h"

namespace package {
namespace {

// Bits of a _Columns Type value.
constexpr long kWidthMask = 0xFF;
constexpr long kValid = 0x0100;
constexpr long kNotBinary = 0x0400;
constexpr long kString = 0x0800;
constexpr long kNullable = 0x1000;
constexpr long kKey = 0x2000;

}  // namespace

// An empty result also stands for a failed query, so a caller cannot tell that from a table that
// is not there.
std::vector<ColumnSchema> ReadTableSchema(MSIHANDLE database, const std::wstring& table) {
    std::vector<Row> rows;
    // A name holding a quote cannot be a table's: libmsi's SQL has no escape.
    if (table.find(L'\'') != std::wstring::npos ||
        !ReadRows(
            database,
            L"SELECT `Number`, `Name`, `Type` FROM `_Columns` WHERE `Table` = '" + table + L"'",
            rows))
        return {};
    std::vector<std::pair<long, ColumnSchema>> numbered;
    for (const Row& row : rows) {
        // For example 11592 is 0x2D48: key, string and not-binary bits with a width of 0x48 = 72,
        // which IdtType writes as s72.
        const long type = std::wcstol(Field(row, 2).c_str(), nullptr, 10);
        ColumnSchema column;
        column.name = Field(row, 1);
        column.key = (type & kKey) != 0;
        column.nullable = (type & kNullable) != 0;
        column.text = (type & kString) != 0 && (type & kNotBinary) != 0;
        column.stream = (type & kString) != 0 && (type & kNotBinary) == 0 && (type & kValid);
        column.width = static_cast<int>(type & kWidthMask);
        numbered.emplace_back(std::wcstol(Field(row, 0).c_str(), nullptr, 10), column);
    }
    // The query states no order, so the columns are sorted by Number, and as numbers: compared as
    // text, 10 would come before 2.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ColumnSchema> columns;
    for (auto& each : numbered)
        columns.push_back(std::move(each.second));
    return columns;
}

// Text is tested first, then stream; what remains is written as an integer. An upper-case letter
// marks a nullable column: type 0x1502 gives I2.
std::wstring IdtType(const ColumnSchema& column) {
    wchar_t letter = column.text ? L's' : column.stream ? L'v' : L'i';
    if (column.nullable)
        letter = static_cast<wchar_t>(std::towupper(letter));
    return letter + std::to_wstring(column.width);
}

}  // namespace package
