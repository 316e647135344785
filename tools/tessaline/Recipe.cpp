#include "Recipe.h"

#include "tools/package/CustomActionKind.h"

namespace tessaline {

const wchar_t* const kBinaryName = L"TessalineDll";
const wchar_t* const kCostFinalize = L"CostFinalize";
const wchar_t* const kInstallFiles = L"InstallFiles";
const wchar_t* const kRemoveFiles = L"RemoveFiles";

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

}  // namespace tessaline
