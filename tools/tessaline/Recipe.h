// What `add` writes into a package and `check` holds it against: the Binary
// row and the six custom actions with their placement and conditions; the
// Tessaline table's schema is LinkTableDeclaration.h.
#pragma once

#include <string>
#include <vector>

#include "LinkTableDeclaration.h"

namespace tessaline {

// The Binary row that holds the DLL.
extern const wchar_t* const kBinaryName;

enum class Side { After, Before };

struct RecipeAction {
    const wchar_t* name;        // also the property that carries its data
    int type;                   // CustomAction.Type
    const wchar_t* entryPoint;  // the DLL export it calls
    Side side;                  // placed right after or right before...
    const wchar_t* anchor;      // ...this action of the sequence
    const wchar_t* condition;   // its sequence condition; empty: none
    const wchar_t* undoes;      // a rollback action: the action it undoes; else null
    const wchar_t* why;         // why it sits there, for messages
};

// In the order `add` places them: every anchor comes before its dependants.
const std::vector<RecipeAction>& RecipeActions();
const RecipeAction* FindRecipeAction(const std::wstring& name);

// The standard actions the recipe is placed against.
extern const wchar_t* const kCostFinalize;
extern const wchar_t* const kInstallFiles;
extern const wchar_t* const kRemoveFiles;

}  // namespace tessaline
