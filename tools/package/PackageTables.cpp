/*
 * Turns the rows of three package tables into structs, as a map by action, a sorted list and a
 * plain list. Only ReadSequence tells its caller that the query failed.
 */
#include "PackageTables.h"

#include <algorithm>
#include <cwchar>

#include "PackageQuery.h"

namespace package {

std::map<std::wstring, CustomAction> ReadCustomActions(MSIHANDLE database) {
    std::vector<Row> rows;
    ReadRows(database, L"SELECT `Action`, `Type`, `Source`, `Target` FROM `CustomAction`", rows);
    std::map<std::wstring, CustomAction> actions;
    for (const Row& row : rows)
        actions[Field(row, 0)] = {Field(row, 1), Field(row, 2), Field(row, 3)};
    return actions;
}

bool ReadSequence(MSIHANDLE database, std::vector<SequenceRow>& sequence) {
    std::vector<Row> rows;
    if (!ReadRows(database,
                  L"SELECT `Action`, `Condition`, `Sequence` FROM `InstallExecuteSequence`", rows))
        return false;
    for (const Row& row : rows) {
        const std::wstring number = Field(row, 2);
        wchar_t* end = nullptr;
        const long value = std::wcstol(number.c_str(), &end, 10);
        // "1400" is kept, while an empty field, "0", "-3" and "10x" are dropped, so the sort below
        // sees real positions only.
        if (number.empty() || *end != L'\0' || value <= 0)
            continue;
        sequence.push_back({Field(row, 0), Field(row, 1), value});
    }
    // Rows are appended to `sequence`, and the sort covers the whole vector, including whatever
    // the caller had in it.
    std::stable_sort(
        sequence.begin(), sequence.end(),
        [](const SequenceRow& a, const SequenceRow& b) { return a.sequence < b.sequence; });
    return true;
}

std::vector<DirectoryRow> ReadDirectoryRows(MSIHANDLE database) {
    std::vector<Row> rows;
    ReadRows(database, L"SELECT `Directory`, `Directory_Parent`, `DefaultDir` FROM `Directory`",
             rows);
    std::vector<DirectoryRow> directories;
    for (const Row& row : rows)
        directories.push_back({Field(row, 0), Field(row, 1), Field(row, 2)});
    return directories;
}

}  // namespace package
