/*
 * Reads the custom actions, the sequence, the Binary keys and the properties of a package into one
 * PackageView, and answers questions from it. The lookups work on that snapshot, so later changes
 * to the database do not show in it.
 */
#include "PackageView.h"

#include "tools/package/CustomActionKind.h"
#include "tools/package/PackageQuery.h"

namespace tessaline {

long PackageView::SequenceOf(const std::wstring& action) const {
    const package::SequenceRow* row = SequenceRowOf(action);
    return row ? row->sequence : 0;
}

// The pointer leads into `sequence` and holds only while that vector is unchanged; null when the
// action is not sequenced.
const package::SequenceRow* PackageView::SequenceRowOf(const std::wstring& action) const {
    for (const package::SequenceRow& row : sequence)
        if (row.action == action)
            return &row;
    return nullptr;
}

PackageView ReadPackageView(MSIHANDLE database) {
    PackageView view;
    view.database = database;
    view.customActions = package::ReadCustomActions(database);
    view.hasSequence = package::ReadSequence(database, view.sequence);
    std::vector<package::Row> rows;
    package::ReadRows(database, L"SELECT `Name` FROM `Binary`", rows);
    for (const package::Row& row : rows)
        view.binaries.insert(package::Field(row, 0));
    rows.clear();
    package::ReadRows(database, L"SELECT `Property`, `Value` FROM `Property`", rows);
    for (const package::Row& row : rows)
        view.properties[package::Field(row, 0)] = package::Field(row, 1);
    return view;
}

// The name ScanTable wins without a look at its type. Otherwise the first match in name order is
// taken, and with no match the answer is still ScanTable, so a result does not prove that the
// action exists.
std::wstring ScanActionName(const PackageView& package) {
    if (package.customActions.count(L"ScanTable"))
        return L"ScanTable";
    for (const auto& action : package.customActions)
        if (package::ClassifyCustomAction(action.second.type, action.second.target) ==
                package::CustomActionKind::Immediate &&
            action.second.target == L"ScanTable")
            return action.first;
    return L"ScanTable";
}

}  // namespace tessaline
