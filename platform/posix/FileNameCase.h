// File names compared as Windows compares them: ordinal, case-insensitive by
// the file system's upper-case table, which maps each UTF-16 unit by itself
// (the simple upper-case mapping of Unicode; a character beyond the Basic
// Multilingual Plane, a surrogate pair, keeps its case). Names keep the case
// they were made with; only their comparison ignores it.
#pragma once

#include <string>

namespace standin {

// `name` with every character of the Basic Multilingual Plane upper-cased.
std::wstring UpperCaseName(const std::wstring& name);

// The same for a UTF-8 name, as the POSIX tree holds them.
std::wstring UpperCaseName(const std::string& utf8Name);

}  // namespace standin
