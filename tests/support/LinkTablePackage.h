// Packages with a Tessaline table for the tests that run ScanTable: the SQL
// of the table and its rows, and the package and immediate session made
// from it. Header-only, for every test area.
#pragma once

#include <string>
#include <vector>

#include "module/LinkTableDeclaration.h"
#include "platform/Platform.h"
#include "platform/posix/InstallerStandIn.h"

namespace testsupport {

// One row of the table, in UTF-8 as the package holds it.
struct LinkRow {
    std::string symlink, target, condition, reTarget, exclude;
};

// The SQL of a table whose columns all take any text (so that a row can
// hold what only a hand-made package holds) with `rows`, keyed so that they
// sort in the order given.
inline std::vector<std::string> LinkTableSql(const std::vector<LinkRow>& rows) {
    std::vector<std::string> sql = {actions::CreateLinkTableSql(actions::LinkTableForm::AnyText)};
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string key = std::to_string(i);
        key = "row" + std::string(key.size() < 4 ? 4 - key.size() : 0, '0') + key;
        const LinkRow& row = rows[i];
        sql.push_back(actions::InsertLinkRowSql(
            {key, row.symlink, row.target, row.condition, row.reTarget, row.exclude}));
    }
    return sql;
}

// A package made from `sql` and an immediate session over it, with
// INSTALLME=1 (the condition the rows of the tests use). The caller closes
// both. When the package cannot be made, both are 0 and `error`, when given,
// says why.
struct PackageHandles {
    MSIHANDLE database = 0;
    MSIHANDLE session = 0;
};

inline PackageHandles MakePackage(const std::vector<std::string>& sql,
                                  std::string* error = nullptr) {
    PackageHandles package;
    std::string reason;
    package.database = standin::CreateDatabase(sql, &reason);
    if (error)
        *error = reason;
    if (package.database == 0)
        return package;
    package.session = standin::CreateSession(package.database);
    MsiSetPropertyW(package.session, L"INSTALLME", L"1");
    return package;
}

}  // namespace testsupport
