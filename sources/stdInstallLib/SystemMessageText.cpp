#include "SystemMessageText.h"

namespace msistd {

namespace {

// Owns a buffer that FormatMessageW allocated; releasing it leaves the
// thread's last error as it was, so a caller may still read it.
class LocalBuffer {
public:
    LocalBuffer() = default;
    ~LocalBuffer() {
        if (!text)
            return;
        const DWORD lastError = GetLastError();
        LocalFree(text);
        SetLastError(lastError);
    }
    LocalBuffer(const LocalBuffer&) = delete;
    LocalBuffer& operator=(const LocalBuffer&) = delete;

    wchar_t* text = nullptr;
};

}  // namespace

std::wstring SystemMessageText(DWORD code) {
    LocalBuffer buffer;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                        FORMAT_MESSAGE_FROM_SYSTEM;
    const DWORD length = FormatMessageW(flags, nullptr, code, 0,
                                        reinterpret_cast<LPWSTR>(&buffer.text), 0, nullptr);
    if (length == 0 || !buffer.text)
        return std::wstring();
    return std::wstring(buffer.text, length);
}

}  // namespace msistd
