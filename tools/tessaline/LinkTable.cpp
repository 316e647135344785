/*
 * Reads the link table with a query built from the package's own schema, so that the primary key
 * may differ from the one TableColumns lists. The key columns come first in the SELECT, then the
 * non-key columns of TableColumns in their order, and the fields of a result row are picked by
 * those positions.
 */
#include "LinkTable.h"

#include "Recipe.h"
#include "tools/package/PackageQuery.h"
#include "tools/package/TableSchema.h"

namespace tessaline {

// Rows are appended: `rows` is not cleared.
bool ReadLinkTable(MSIHANDLE database, std::vector<LinkTableRow>& rows, std::wstring& problem) {
    const std::vector<package::ColumnSchema> schema =
        package::ReadTableSchema(database, kTableName);
    if (schema.empty()) {
        problem = L"the package has no Tessaline table";
        return false;
    }
    std::vector<std::wstring> keys;
    for (const package::ColumnSchema& column : schema)
        if (column.key)
            keys.push_back(column.name);
    std::wstring scanned;
    for (const TableColumn& read : TableColumns()) {
        if (read.key)
            continue;  // the package's own key is read above, whatever it is
        bool present = false;
        for (const package::ColumnSchema& column : schema)
            present = present || column.name == read.name;
        if (!present) {
            problem = L"the Tessaline table has no column " + std::wstring(read.name);
            return false;
        }
        scanned += (scanned.empty() ? L"`" : L", `") + std::wstring(read.name) + L"`";
    }

    std::wstring query = L"SELECT ";
    for (const std::wstring& name : keys)
        query += L"`" + name + L"`, ";
    // A key Id and scanned columns A and B would give SELECT `Id`, `A`, `B`.
    query += scanned + L" FROM `" + kTableName + L"`";
    std::vector<package::Row> table;
    if (!package::ReadRows(database, query, table)) {
        problem = L"the Tessaline table cannot be read";
        return false;
    }
    for (const package::Row& row : table) {
        LinkTableRow link;
        // Two key columns holding a and b give "a/b".
        for (size_t i = 0; i < keys.size(); ++i)
            link.key += (i ? L"/" : L"") + package::Field(row, i);
        // With one key column the scanned fields are 1 to 5. Their order here must match the
        // non-key order of TableColumns, or values land in the wrong members.
        const size_t at = keys.size();
        link.symlink = package::Field(row, at);
        link.target = package::Field(row, at + 1);
        link.condition = package::Field(row, at + 2);
        link.reTarget = package::Field(row, at + 3);
        link.exclude = package::Field(row, at + 4);
        rows.push_back(std::move(link));
    }
    return true;
}

}  // namespace tessaline
