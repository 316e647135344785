// GetSystemWindowsDirectoryW: the system's Windows folder, C:\Windows here.
#include "Kernel32Api.h"
#include "Kernel32Errors.h"

// As documented: the length without the null when the path fits `size`
// characters with it; else the size the buffer needs, null included, and
// nothing written. 0 on failure.
extern "C" UINT WINAPI GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size) {
    using namespace standin;
    if (FailsByInjection(__func__, ERROR_ACCESS_DENIED))
        return 0;
    static const wchar_t folder[] = L"C:\\Windows";
    const UINT length = sizeof folder / sizeof folder[0] - 1;
    if (!buffer || size <= length)
        return length + 1;
    for (UINT i = 0; i <= length; ++i)
        buffer[i] = folder[i];
    return length;
}
