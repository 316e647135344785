// Where each row of a package's Directory table lands, as the installer works
// it out when costing ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace package {

struct DirectoryRow {
    std::wstring directory;  // key, also the name of its property
    std::wstring parent;     // Directory_Parent; empty or equal to the key: a root
    std::wstring defaultDir;
};

struct ResolvedDirectory {
    std::wstring directory;
    std::wstring path;  // ends with a backslash
};

// The name a DefaultDir value gives the directory on the target: the part
// before ":" ("target:source"), of that the part after "|" ("short|long").
// Empty for ".", which places the directory at its parent.
std::wstring TargetName(const std::wstring& defaultDir);

// `path` with a backslash appended when it does not end with one.
std::wstring WithTrailingBackslash(const std::wstring& path);

// Resolves every row. A directory whose property is set (`property` answers
// non-empty) is there, a backslash appended; a root otherwise lies at
// ROOTDRIVE; any other directory is its parent's path, its target name and a
// backslash. Rows that cannot be placed (a missing parent, a cycle, or below
// one of those) are left out; each missing parent and each cycle adds one line
// to `problems`. Results are in table order.
std::vector<ResolvedDirectory> ResolveDirectories(
    const std::vector<DirectoryRow>& rows,
    const std::function<std::wstring(const std::wstring&)>& property,
    std::vector<std::wstring>& problems);

}  // namespace package
