/*
 * Holds the custom actions that a package needs for its links as one constant table: type, export,
 * place in the sequence, condition and the reason for that place. RecipeActions builds the table
 * once, and FindRecipeAction searches it by name. The order rules lean on one another, so a
 * changed place or condition must be checked against the partner action too.
 */
#include "Recipe.h"

#include "module/RunSchedule.h"
#include "tools/package/CustomActionKind.h"

namespace tessaline {

const wchar_t* const kBinaryName = L"TessalineDll";
const wchar_t* const kCostFinalize = L"CostFinalize";
const wchar_t* const kInstallFiles = L"InstallFiles";
const wchar_t* const kRemoveFiles = L"RemoveFiles";
const wchar_t* const kRemoveFolders = L"RemoveFolders";

namespace {

// A DLL in the Binary table; deferred ones run in the script without
// impersonation, which the privilege to make links needs.
constexpr int kImmediate = package::kDllInBinary;
constexpr int kDeferred = package::kDllInBinary + package::kInScript + package::kNoImpersonation;
// Rollback and commit actions are deferred ones with one more flag, so they too run without
// impersonation. The `package::` is needed: a bare kRollback here would mean the constant being
// defined.
constexpr int kRollback = kDeferred + package::kRollback;
constexpr int kCommit = kDeferred + package::kCommit;

// A removal that is part of a major upgrade leaves the links alone: with a
// late RemoveExistingProducts the new product has made them already.
const wchar_t* const kRemoval = L"REMOVE~=\"ALL\" AND NOT UPGRADINGPRODUCTCODE";

}  // namespace

const std::vector<RecipeAction>& RecipeActions() {
    // Each rollback entry stands before the action it undoes and shares its condition, so the two
    // are scheduled together or not at all. Creating and removing undo each other through the
    // opposite export: RemoveSymbolicLinksRollback calls CreateLinks, CreateSymbolicLinksRollback
    // calls RemoveLinks. Re-pointing uses ReTargetLinks both ways.
    static const std::vector<RecipeAction> actions = {
        {L"ScanTable", kImmediate, L"ScanTable", Side::After, kCostFinalize, nullptr, L"", nullptr,
         L"directory properties such as INSTALLDIR have their final values only then", nullptr},
        {L"RemoveSymbolicLinksRollback", kRollback, L"CreateLinks", Side::Before, kRemoveFiles,
         nullptr, kRemoval, L"RemoveSymbolicLinks",
         L"rollback runs the script backwards, so it then runs once the files and folders are "
         L"back, and brings the links back into them",
         nullptr},
        {L"RemoveSymbolicLinks", kDeferred, L"RemoveLinks", Side::After, kRemoveFolders,
         kRemoveFiles, kRemoval, nullptr,
         L"RemoveLinks keeps a directory link whose target exists, so it must run once the "
         L"package's files and folders are gone",
         nullptr},
        {L"CreateSymbolicLinksRollback", kRollback, L"RemoveLinks", Side::Before, kInstallFiles,
         nullptr, L"NOT Installed OR REINSTALL", L"CreateSymbolicLinks",
         L"rollback runs the script backwards, so it then runs once the new files are gone and "
         L"takes away what CreateLinks made",
         nullptr},
        {L"CreateSymbolicLinks", kDeferred, L"CreateLinks", Side::After, kInstallFiles, nullptr,
         L"NOT Installed OR REINSTALL", nullptr, L"the targets exist only once the files are there",
         nullptr},
        {L"ReTargetSymbolicLinksRollback", kRollback, L"ReTargetLinks", Side::After,
         L"CreateSymbolicLinks", nullptr, L"REINSTALL", L"ReTargetSymbolicLinks",
         L"a rollback action comes before the action it undoes",
         L"a failed repair leaves the links it re-pointed"},
        {L"ReTargetSymbolicLinks", kDeferred, L"ReTargetLinks", Side::After,
         L"ReTargetSymbolicLinksRollback", L"CreateSymbolicLinks", L"REINSTALL", nullptr,
         L"a repair first re-makes the links, then re-points those whose target vanished", nullptr},
        {actions::CommitActionName, kCommit, L"CreateLinks", Side::Before, L"InstallFinalize",
         nullptr, L"", nullptr,
         L"it must be in the script, which InstallFinalize ends; it runs once the whole script "
         L"succeeded",
         L"an earlier link that a new one replaces is deleted at once, and a rollback makes it "
         L"again rather than putting it back"},
    };
    return actions;
}

const std::vector<const wchar_t*>& RemovalsOfFilesAndFolders() {
    // Listed in the order in which the installer's standard sequence runs them.
    static const std::vector<const wchar_t*> removals = {L"RemoveDuplicateFiles", kRemoveFiles,
                                                         kRemoveFolders};
    return removals;
}

// Compares the text exactly, case included. The pointer leads into the static table and so stays
// valid for the rest of the run; null means that the name is not one of the recipe's.
const RecipeAction* FindRecipeAction(const std::wstring& name) {
    for (const RecipeAction& action : RecipeActions())
        if (name == action.name)
            return &action;
    return nullptr;
}

}  // namespace tessaline
