#include "linkops/RunTimeFunctions.h"

#include <atomic>

namespace linkops {

namespace {

// One function of kernel32 by its name: none at load, set by the first
// lookup that finds it. Written and read without a lock; a pointer-sized
// atomic keeps a racing reader from seeing half a value.
template <typename Function>
class RunTimeFunction {
public:
    explicit RunTimeFunction(const char* name) : name(name) {}

    Function Find() {
        Function function = found.load(std::memory_order_acquire);
        if (function)
            return function;
        // Without kernel32's handle there is nothing to ask; GetProcAddress
        // with no module would search the host program instead.
        HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
        if (!kernel32)
            return nullptr;
        FARPROC address = GetProcAddress(kernel32, name);
        if (!address)
            return nullptr;
        // Through void(*)() so that the compiler accepts the change of signature.
        function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
        found.store(function, std::memory_order_release);
        return function;
    }

private:
    const char* name;
    std::atomic<Function> found{nullptr};
};

typedef BOOLEAN(WINAPI* CreateSymbolicLinkFunction)(LPCWSTR, LPCWSTR, DWORD);
typedef BOOL(WINAPI* FileInformationFunction)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);

RunTimeFunction<CreateSymbolicLinkFunction> createSymbolicLink("CreateSymbolicLinkW");
RunTimeFunction<FileInformationFunction> getFileInformation("GetFileInformationByHandleEx");
RunTimeFunction<FileInformationFunction> setFileInformation("SetFileInformationByHandle");

}  // namespace

bool CallCreateSymbolicLink(const std::wstring& linkPath, const std::wstring& targetPath,
                            DWORD flags) {
    CreateSymbolicLinkFunction function = createSymbolicLink.Find();
    if (!function)
        return false;
    // A successful call need not clear the last error; the line logged after
    // it must not show an older failure as this call's outcome.
    SetLastError(ERROR_SUCCESS);
    return function(linkPath.c_str(), targetPath.c_str(), flags) != 0;
}

bool CallGetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS informationClass,
                                      void* information, DWORD size) {
    FileInformationFunction function = getFileInformation.Find();
    return function && function(file, informationClass, information, size) != 0;
}

bool CallSetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS informationClass,
                                    void* information, DWORD size) {
    FileInformationFunction function = setFileInformation.Find();
    return function && function(file, informationClass, information, size) != 0;
}

}  // namespace linkops
