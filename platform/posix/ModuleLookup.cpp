// GetModuleHandleW and GetProcAddress for the one module the library looks
// into: kernel32, whose exports here are the stand-in's own functions.
#include <atomic>
#include <cstring>
#include <cwctype>
#include <string>

#include "FileSystemStandIn.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"

namespace standin {
namespace {

// Distinct addresses serve as module handles; nothing is behind them.
char kernel32Module;
char mainModule;

std::atomic<bool> symbolicLinksAvailable{true};

std::wstring Lower(const std::wstring& text) {
    std::wstring lower = text;
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return lower;
}

struct Export {
    const char* name;
    FARPROC address;
};

// Through void(*)(), the type that stands for any function, as GetProcAddress
// hands out every export under one type.
template <typename Function>
FARPROC AsFarProc(Function* function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

FARPROC FindKernel32Export(const char* name) {
    const Export exports[] = {
        {"GetFileAttributesW", AsFarProc(&GetFileAttributesW)},
        {"CreateDirectoryW", AsFarProc(&CreateDirectoryW)},
        {"RemoveDirectoryW", AsFarProc(&RemoveDirectoryW)},
        {"DeleteFileW", AsFarProc(&DeleteFileW)},
        {"CreateSymbolicLinkW", AsFarProc(&CreateSymbolicLinkW)},
        {"GetFileInformationByHandleEx", AsFarProc(&GetFileInformationByHandleEx)},
        {"SetFileInformationByHandle", AsFarProc(&SetFileInformationByHandle)},
        {"GetModuleHandleW", AsFarProc(&GetModuleHandleW)},
        {"GetProcAddress", AsFarProc(&GetProcAddress)},
        {"FindFirstFileW", AsFarProc(&FindFirstFileW)},
        {"FindNextFileW", AsFarProc(&FindNextFileW)},
        {"FindClose", AsFarProc(&FindClose)},
        {"GetLastError", AsFarProc(&GetLastError)},
        {"SetLastError", AsFarProc(&SetLastError)},
        {"FormatMessageW", AsFarProc(&FormatMessageW)},
        {"LocalFree", AsFarProc(&LocalFree)},
        {"OutputDebugStringW", AsFarProc(&OutputDebugStringW)},
        {"VerSetConditionMask", AsFarProc(&VerSetConditionMask)},
        {"VerifyVersionInfoW", AsFarProc(&VerifyVersionInfoW)},
    };
    for (const Export& each : exports) {
        if (std::strcmp(each.name, name) != 0)
            continue;
        if (each.address == AsFarProc(&CreateSymbolicLinkW) && !symbolicLinksAvailable)
            return nullptr;
        return each.address;
    }
    return nullptr;
}

}  // namespace

void SetSymbolicLinksAvailable(bool available) {
    symbolicLinksAvailable = available;
}

}  // namespace standin

extern "C" HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName) {
    using namespace standin;
    if (FailsByInjection(__func__, kErrorModNotFound))
        return nullptr;
    if (!moduleName)
        return &mainModule;
    // The extension may be left out, and case does not count.
    const std::wstring name = Lower(moduleName);
    if (name == L"kernel32.dll" || name == L"kernel32")
        return &kernel32Module;
    SetThreadLastError(kErrorModNotFound);
    return nullptr;
}

extern "C" FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
    using namespace standin;
    if (FailsByInjection(__func__, ERROR_PROC_NOT_FOUND))
        return nullptr;
    if (module != &kernel32Module && module != &mainModule) {
        SetThreadLastError(kErrorModNotFound);
        return nullptr;
    }
    // Export names compare exactly; a value below 0x10000 is an ordinal,
    // which this stand-in does not number.
    const bool byOrdinal = reinterpret_cast<uintptr_t>(procName) < 0x10000u;
    FARPROC address = nullptr;
    if (module == &kernel32Module && !byOrdinal)
        address = FindKernel32Export(procName);
    if (!address)
        SetThreadLastError(ERROR_PROC_NOT_FOUND);
    return address;
}
