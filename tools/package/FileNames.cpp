/*
 * Tests single names and folds paths into one spelling that plain string comparison can use.
 */
#include "tools/package/FileNames.h"

#include <cwchar>
#include <cwctype>

namespace package {

// With `wildcards`, "*.txt" passes; without it the star refuses it.
bool IsPlainName(const std::wstring& name, bool wildcards) {
    if (name.empty() || name == L"." || name == L"..")
        return false;
    for (const wchar_t c : name) {
        if (c < 32 || std::wcschr(L"\\/:\"<>|", c) != nullptr)
            return false;
        if (!wildcards && (c == L'*' || c == L'?'))
            return false;
    }
    return true;
}

std::wstring FolderKey(const std::wstring& windowsPath) {
    std::wstring key;
    // "c:/Temp" becomes "C:\TEMP\", and an empty path becomes "\".
    for (const wchar_t c : windowsPath)
        key += c == L'/' ? L'\\' : static_cast<wchar_t>(std::towupper(c));
    if (key.empty() || key.back() != L'\\')
        key += L'\\';
    return key;
}

}  // namespace package
