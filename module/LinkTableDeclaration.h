// The Tessaline table's one declaration: the query ScanTable reads it with,
// its columns as `tessaline add` writes them and `check` holds a package
// against, and the SQL that makes the table and its rows, which the tests,
// the sweep and the benchmarks use too. Header-only, so that programs that
// do not link the actions read the same declaration.
#pragma once

#include <string>
#include <vector>

#include "platform/UnicodeText.h"

namespace actions {

struct TableColumn {
    const wchar_t* name;
    const wchar_t* sqlType;  // as CREATE TABLE writes it
    bool key;
    bool nullable;
    bool integer;
    const wchar_t* category;  // of its _Validation row
    const wchar_t* description;
};

inline const wchar_t* const kTableName = L"Tessaline";

// Key first, then the five columns ScanTable reads, in the order it reads them.
inline const std::vector<TableColumn>& TableColumns() {
    static const std::vector<TableColumn> columns = {
        {L"Tessaline", L"CHAR(72) NOT NULL", true, false, false, L"Identifier",
         L"Name of the link"},
        {L"Symlink_", L"LONGCHAR NOT NULL", false, false, false, L"Formatted", L"Path of the link"},
        {L"Target_", L"LONGCHAR NOT NULL", false, false, false, L"Formatted",
         L"Path the link points to"},
        {L"Condition_", L"LONGCHAR", false, true, false, L"Condition",
         L"The link is handled when this holds; empty: always"},
        {L"ReTarget_", L"SHORT", false, true, true, L"Integer",
         L"Not 0: re-point the link at the newest sibling when its target is gone"},
        {L"Exclude_", L"LONGCHAR", false, true, false, L"Text",
         L"|-separated name parts a new target must not contain"},
    };
    return columns;
}

// What ScanTable runs over the table, logged as it stands (two blanks
// before Exclude_): the declared columns after the key, in their order.
inline const wchar_t* const kScanQuery =
    L"select Symlink_, Target_, Condition_, ReTarget_,  Exclude_ from Tessaline";

// Field numbers of a row kScanQuery fetches.
enum ScanField : unsigned {
    SymlinkField = 1,
    TargetField,
    ConditionField,
    ReTargetField,
    ExcludeField,
};

// The widest Id the key column holds.
constexpr size_t kIdWidth = 72;

enum class LinkTableForm {
    AsAdded,  // as `tessaline add` writes it
    // Every column but the key nullable text, as a hand-made package may
    // declare it: a test can then hand ScanTable an empty path or a word in
    // ReTarget_, which only such a package holds.
    AnyText,
};

inline std::string CreateLinkTableSql(LinkTableForm form = LinkTableForm::AsAdded) {
    std::string columns;
    for (const TableColumn& column : TableColumns()) {
        const std::wstring type =
            form == LinkTableForm::AnyText && !column.key ? L"LONGCHAR" : column.sqlType;
        columns += (columns.empty() ? "`" : ", `") + unicode::WideToUtf8(column.name) + "` " +
                   unicode::WideToUtf8(type);
    }
    return "CREATE TABLE `" + unicode::WideToUtf8(kTableName) + "` (" + columns + " PRIMARY KEY `" +
           unicode::WideToUtf8(TableColumns()[0].name) + "`)";
}

// An INSERT that names every column, key first, with `values` as written
// between the parentheses: SQL literals or "?" markers.
inline std::string InsertLinkRowSql(const std::string& values) {
    std::string names;
    for (const TableColumn& column : TableColumns())
        names += (names.empty() ? "`" : ", `") + unicode::WideToUtf8(column.name) + "`";
    return "INSERT INTO `" + unicode::WideToUtf8(kTableName) + "` (" + names + ") VALUES (" +
           values + ")";
}

// The same with each value written as an SQL text between single quotes, as
// it stands: libmsi's SQL has no escape, so no value may hold a quote.
inline std::string InsertLinkRowSql(const std::vector<std::string>& texts) {
    std::string values;
    for (const std::string& text : texts)
        values += (values.empty() ? "'" : ", '") + text + "'";
    return InsertLinkRowSql(values);
}

}  // namespace actions
