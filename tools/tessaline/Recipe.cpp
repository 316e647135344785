#include "Recipe.h"

#include "tools/package/CustomActionKind.h"

namespace tessaline {

const wchar_t* const kBinaryName = L"TessalineDll";
const wchar_t* const kCostFinalize = L"CostFinalize";
const wchar_t* const kInstallFiles = L"InstallFiles";
const wchar_t* const kRemoveFiles = L"RemoveFiles";
const wchar_t* const kTableName = L"Tessaline";

namespace {

// A DLL in the Binary table; deferred ones run in the script without
// impersonation, which the privilege to make links needs.
constexpr int kImmediate = package::kDllInBinary;
constexpr int kDeferred = package::kDllInBinary + package::kInScript + package::kNoImpersonation;
constexpr int kRollback = kDeferred + package::kRollback;

// A removal that is part of a major upgrade leaves the links alone: with a
// late RemoveExistingProducts the new product has made them already.
const wchar_t* const kRemoval = L"REMOVE~=\"ALL\" AND NOT UPGRADINGPRODUCTCODE";

}  // namespace

const std::vector<RecipeAction>& RecipeActions() {
    static const std::vector<RecipeAction> actions = {
        {L"ScanTable", kImmediate, L"ScanTable", Side::After, kCostFinalize, L"", nullptr,
         L"directory properties such as INSTALLDIR have their final values only then"},
        {L"RemoveSymbolicLinksRollback", kRollback, L"CreateLinks", Side::Before, kRemoveFiles,
         kRemoval, L"RemoveSymbolicLinks",
         L"rollback runs the script backwards, so it then runs once the files are back and "
         L"CreateLinks finds the targets"},
        {L"RemoveSymbolicLinks", kDeferred, L"RemoveLinks", Side::After, kRemoveFiles, kRemoval,
         nullptr,
         L"RemoveLinks keeps a directory link whose target exists, so it must run once "
         L"the files are gone"},
        {L"CreateSymbolicLinksRollback", kRollback, L"RemoveLinks", Side::Before, kInstallFiles,
         L"NOT Installed", L"CreateSymbolicLinks",
         L"rollback runs the script backwards, so it then runs once the new files are gone and "
         L"RemoveLinks removes every link"},
        {L"CreateSymbolicLinks", kDeferred, L"CreateLinks", Side::After, kInstallFiles,
         L"NOT Installed OR REINSTALL", nullptr,
         L"the targets exist only once the files are there"},
        {L"ReTargetSymbolicLinks", kDeferred, L"ReTargetLinks", Side::After, L"CreateSymbolicLinks",
         L"REINSTALL", nullptr,
         L"a repair first re-makes the links, then re-points those whose target vanished"},
    };
    return actions;
}

const RecipeAction* FindRecipeAction(const std::wstring& name) {
    for (const RecipeAction& action : RecipeActions())
        if (name == action.name)
            return &action;
    return nullptr;
}

const std::vector<TableColumn>& TableColumns() {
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

}  // namespace tessaline
