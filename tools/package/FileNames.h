// File names as Windows takes them: what a single name may hold, and paths
// compared without regard to case.
#pragma once

#include <string>

namespace package {

// A name Windows accepts for one file or folder: not empty, not "." or "..",
// no control character and none of \ / : * ? " < > |. With `wildcards`, * and
// ? are allowed.
bool IsPlainName(const std::wstring& name, bool wildcards = false);

// The form under which two Windows paths name the same place: upper case,
// ending with a backslash.
std::wstring FolderKey(const std::wstring& windowsPath);

}  // namespace package
