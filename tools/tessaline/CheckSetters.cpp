/*
 * Warns when a property or directory is set too late for the link rows that read it. Custom
 * actions sequenced after the scan action are classified, and each setter is turned into the set
 * of names it changes: one property, or a directory with its whole subtree. That set is matched
 * against the references of every table row, and a setter with at least one reader gives one
 * TSL050 warning naming them all.
 */
#include "CheckSetters.h"

#include <map>

#include "RowReferences.h"
#include "tools/package/CustomActionKind.h"
#include "tools/package/DirectoryResolver.h"
#include "tools/package/PackageTables.h"

namespace tessaline {
namespace {

// The directory `directory` and every directory below it in the table:
// what a type 35 action moves.
std::set<std::wstring> DirectoryAndBelow(const std::vector<package::DirectoryRow>& directories,
                                         const std::wstring& directory) {
    // Inverts the table's child-to-parent links so the walk can go downwards. A root may name
    // itself as its parent, and such a row is no child of its own.
    std::map<std::wstring, std::vector<std::wstring>> children;
    for (const package::DirectoryRow& row : directories)
        if (row.parent != row.directory)
            children[row.parent].push_back(row.directory);
    // Also serves as the visited set: a directory is queued only when its insertion is new, so a
    // table whose parents form a circle still ends the walk.
    std::set<std::wstring> moved = {directory};
    std::vector<std::wstring> waiting = {directory};
    while (!waiting.empty()) {
        // Copied, since pop_back destroys the element.
        const std::wstring parent = waiting.back();
        waiting.pop_back();
        for (const std::wstring& child : children[parent])
            if (moved.insert(child).second)
                waiting.push_back(child);
    }
    return moved;
}

}  // namespace

void CheckLateSetters(const PackageView& package, const std::vector<LinkTableRow>& rows,
                      Findings& findings) {
    const std::wstring scan = ScanActionName(package);
    const long scanNumber = package.SequenceOf(scan);
    // Zero means the scan is not sequenced, so no setter can be late.
    if (scanNumber == 0)
        return;
    std::vector<RowReferences> references;
    for (const LinkTableRow& row : rows)
        references.push_back(ReferencesOf(row));
    std::vector<package::DirectoryRow> directories;
    for (const package::SequenceRow& step : package.sequence) {
        // Skips the scan action itself too, as its number is equal.
        if (step.sequence <= scanNumber)
            continue;
        const auto found = package.customActions.find(step.action);
        if (found == package.customActions.end())
            continue;
        const package::CustomAction& action = found->second;
        const package::CustomActionKind kind =
            package::ClassifyCustomAction(action.type, action.target);
        std::set<std::wstring> set;
        if (kind == package::CustomActionKind::SetProperty) {
            set = {action.source};
        } else if (kind == package::CustomActionKind::SetDirectory) {
            // Read at the first late type 35 action and reused for later ones.
            if (directories.empty())
                directories = package::ReadDirectoryRows(package.database);
            set = DirectoryAndBelow(directories, action.source);
        } else {
            continue;
        }
        std::wstring readers;
        for (size_t i = 0; i < rows.size(); ++i) {
            for (const std::wstring& name : set) {
                if (references[i].Reads(name)) {
                    readers +=
                        (readers.empty() ? L"" : L", ") + rows[i].key + L" ([" + name + L"])";
                    // One matching name is enough: a row reading several moved directories is
                    // listed once, with the first in sorted order.
                    break;
                }
            }
        }
        if (readers.empty())
            continue;
        findings.Warning(
            "TSL050", L"InstallExecuteSequence", step.action,
            step.action + L" (" + std::to_wstring(step.sequence) + L") sets " + action.source +
                (kind == package::CustomActionKind::SetDirectory ? L" (type 35)" : L" (type 51)") +
                L" after " + scan + L" (" + std::to_wstring(scanNumber) +
                L"), which has already formatted " + readers +
                L" with the value from before: the link list keeps that value",
            L"sequence " + step.action + L" before " + scan +
                (kind == package::CustomActionKind::SetDirectory
                     ? L" (a directory moves after CostFinalize; a type 51 action before "
                       L"CostFinalize sets it as well)"
                     : L""));
    }
}

}  // namespace tessaline
