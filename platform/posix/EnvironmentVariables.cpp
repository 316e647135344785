// GetEnvironmentVariableW over the process environment, names read as
// Windows reads them (FormatEnvironment.h).
#include "FormatEnvironment.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"

extern "C" DWORD WINAPI GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
    using namespace standin;
    if (FailsByInjection(__func__, ERROR_ENVVAR_NOT_FOUND))
        return 0;
    const std::optional<std::wstring> value =
        name ? ReadEnvironmentVariable(name) : std::optional<std::wstring>();
    if (!value) {
        SetThreadLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    // Too small a buffer: the size it takes, terminating null included.
    const DWORD length = static_cast<DWORD>(value->size());
    if (!buffer || size <= length)
        return length + 1;
    value->copy(buffer, length);
    buffer[length] = L'\0';
    return length;
}
