/*
 * Warns about condition properties that have no known source. The names the package can set are
 * gathered once into a set, and each row's condition references are then tested against it,
 * against the installer's own properties and against WhyPassDependent. Names left over are joined
 * into one TSL051 warning for the row.
 */
#include "CheckUnsetProperties.h"

#include <set>

#include "Recipe.h"
#include "PassDependence.h"
#include "RowReferences.h"
#include "tools/package/CustomActionKind.h"
#include "tools/package/InstallerProperties.h"
#include "tools/package/PackageQuery.h"
#include "tools/package/PackageTables.h"

namespace tessaline {
namespace {

// Every property the package sets by its own tables.
std::set<std::wstring> SetByThePackage(const PackageView& package) {
    // A name counts as set as soon as a table mentions it. Whether the action is sequenced, or a
    // search would find something, is not considered.
    std::set<std::wstring> names;
    for (const auto& property : package.properties)
        names.insert(property.first);
    for (const package::DirectoryRow& row : package::ReadDirectoryRows(package.database))
        names.insert(row.directory);
    for (const auto& action : package.customActions) {
        const package::CustomActionKind kind =
            package::ClassifyCustomAction(action.second.type, action.second.target);
        if (kind == package::CustomActionKind::SetProperty ||
            kind == package::CustomActionKind::SetDirectory)
            names.insert(action.second.source);
    }
    // Both tables are optional in a package, so the result of ReadRows is not examined and rows
    // starts empty for each query.
    for (const wchar_t* query :
         {L"SELECT `Property` FROM `AppSearch`", L"SELECT `ActionProperty` FROM `Upgrade`"}) {
        std::vector<package::Row> rows;
        package::ReadRows(package.database, query, rows);
        for (const package::Row& row : rows)
            names.insert(package::Field(row, 0));
    }
    return names;
}

}  // namespace

void CheckUnsetProperties(const PackageView& package, const std::vector<LinkTableRow>& rows,
                          Findings& findings) {
    const std::set<std::wstring> set = SetByThePackage(package);
    for (const LinkTableRow& row : rows) {
        std::wstring unset;
        for (const std::wstring& name : ReferencesOf(row).inCondition) {
            // A name for which WhyPassDependent gives a reason is passed over as well, so this
            // warning is not raised for it.
            if (set.count(name) || package::IsInstallerProperty(name) ||
                !WhyPassDependent(name, true).empty())
                continue;
            unset += (unset.empty() ? L"" : L", ") + name;
        }
        if (unset.empty())
            continue;
        findings.Warning(
            "TSL051", kTableName, row.key,
            L"the condition reads " + unset +
                L", which neither the package nor the installer sets: it is empty unless the "
                L"command line gives it (a misspelt name?), and a link made with it given is "
                L"kept by a removal that does not give it again",
            L"correct the name, or set the property in the package (Property table, or an "
            L"action before ScanTable) and keep it on every pass");
    }
}

}  // namespace tessaline
