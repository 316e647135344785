// What `add` writes into a package and `check` holds it against: the Binary
// row and the eight custom actions with their placement and conditions; the
// Tessaline table's schema is module/LinkTableDeclaration.h.
#pragma once

#include <string>
#include <vector>

#include "module/LinkTableDeclaration.h"

namespace tessaline {

// The table's declaration lives beside ScanTable, the action that reads it.
using actions::CreateLinkTableSql;
using actions::InsertLinkRowSql;
using actions::kIdWidth;
using actions::kTableName;
using actions::TableColumn;
using actions::TableColumns;

// The Binary row that holds the DLL.
extern const wchar_t* const kBinaryName;

enum class Side { After, Before };

struct RecipeAction {
    const wchar_t* name;        // also the property that carries its data
    int type;                   // CustomAction.Type
    const wchar_t* entryPoint;  // the DLL export it calls
    Side side;                  // placed right after or right before...
    const wchar_t* anchor;      // ...this action of the sequence,
    const wchar_t* otherwise;   // or this one when the package lacks it; null: none
    const wchar_t* condition;   // its sequence condition; empty: none
    const wchar_t* undoes;      // a rollback action: the action it undoes; else null
    const wchar_t* why;         // why it sits there, for messages
    // Null for a row every package needs; else what a package without it
    // loses (it works as packages made before the row came).
    const wchar_t* withoutIt;
};

// In the order `add` places them: every anchor comes before its dependants.
const std::vector<RecipeAction>& RecipeActions();
const RecipeAction* FindRecipeAction(const std::wstring& name);

// The anchor `action` is placed against in a package whose sequence has the
// actions `has` says it has: its own, or the one it falls back on; null
// when the package has neither.
template <typename Has>
const wchar_t* AnchorIn(const RecipeAction& action, Has has) {
    if (has(action.anchor))
        return action.anchor;
    return action.otherwise && has(action.otherwise) ? action.otherwise : nullptr;
}

// The standard actions that take the package's files and folders away, in
// the order the installer runs them: RemoveSymbolicLinks comes after each
// the package has, so that a link's target folder is gone when it looks.
const std::vector<const wchar_t*>& RemovalsOfFilesAndFolders();

// The standard actions the recipe is placed against.
extern const wchar_t* const kCostFinalize;
extern const wchar_t* const kInstallFiles;
extern const wchar_t* const kRemoveFiles;
extern const wchar_t* const kRemoveFolders;

}  // namespace tessaline
