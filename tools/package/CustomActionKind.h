// What a row of the CustomAction table is to the tools, read from its Type
// and Target: which of the library's actions it runs, and how.
#pragma once

#include <string>

namespace package {

enum class CustomActionKind {
    NotPerformed,  // any other action: the tools pass it over
    Immediate,     // a library export, called when the walk reaches it
    Deferred,      // a library export, queued for the script
    Rollback,      // a library export, queued for rollback
    Commit,        // a library export, queued to run after the script
    SetProperty,   // type 51: Source names a property, Target is its formatted value
    SetDirectory,  // type 35: Source names a directory, Target is its formatted path
};

// Type bits of the CustomAction table.
constexpr int kBaseTypeMask = 0x3F;
constexpr int kDllInBinary = 1;
constexpr int kTextToProperty = 51;
constexpr int kTextToDirectory = 35;
constexpr int kInScript = 0x400;
constexpr int kRollback = 0x100;
constexpr int kCommit = 0x200;
constexpr int kNoImpersonation = 0x800;  // with kInScript: runs as the installer

// True for the four entry points of the library.
bool IsLibraryExport(const std::wstring& entryPoint);

// `type` is the Type column as text (an integer; anything else is not
// performed). 0x100 and 0x200 mean rollback and commit only together with
// 0x400; both at once is no valid script action and is not performed.
CustomActionKind ClassifyCustomAction(const std::wstring& type, const std::wstring& target);

}  // namespace package
