#include "FormatEnvironment.h"

#include <cstdlib>

#include "WideText.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace standin {
#ifndef _WIN32
namespace {

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `entry` ("NAME=value") names `name`, ignoring ASCII case.
bool NamesVariable(const char* entry, const std::string& name) {
    for (char c : name) {
        if (FoldAscii(*entry) != FoldAscii(c))
            return false;
        ++entry;
    }
    return *entry == '=';
}

}  // namespace
#endif

std::optional<std::wstring> ReadEnvironmentVariable(const std::wstring& name) {
    if (name.empty() || name.find_first_of(std::wstring(L"=\0", 2)) != std::wstring::npos)
        return std::nullopt;
#ifdef _WIN32
    // tessaline.exe: the process's own environment, whose names Windows
    // already compares without regard to case.
    if (const wchar_t* value = _wgetenv(name.c_str()))
        return std::wstring(value);
    return std::nullopt;
#else
    const std::string narrow = ToUtf8(name);
    if (const char* value = std::getenv(narrow.c_str()))
        return FromUtf8(value);
    for (char** entry = environ; entry && *entry; ++entry) {
        if (NamesVariable(*entry, narrow))
            return FromUtf8(*entry + narrow.size() + 1);
    }
    return std::nullopt;
#endif
}

}  // namespace standin
