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

// The longest directory path that is placed: MAX_PATH (260) less its
// terminating null, the longest path the installer's file operations take.
// It also bounds the work on a table whose parent chains run deep.
constexpr size_t kLongestPath = 259;

// Resolves every row. A directory whose property is set (`property` answers
// non-empty) is there, a backslash appended; a root otherwise lies at
// ROOTDRIVE; any other directory is its parent's path, its target name and a
// backslash. Rows that cannot be placed (a missing parent, a cycle, a path
// longer than kLongestPath, or below one of those) are left out; each missing
// parent, each cycle and each first path too long adds one line to
// `problems`. Parent chains of any depth are followed without recursion.
// Results are in table order.
std::vector<ResolvedDirectory> ResolveDirectories(
    const std::vector<DirectoryRow>& rows,
    const std::function<std::wstring(const std::wstring&)>& property,
    std::vector<std::wstring>& problems);

}  // namespace package
