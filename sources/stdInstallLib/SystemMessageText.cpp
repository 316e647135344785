#include "SystemMessageText.h"

#include "SystemOwner.h"

namespace msistd {

std::wstring SystemMessageText(DWORD code) {
    LocalBuffer<wchar_t> buffer;
    const DWORD flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM;
    const DWORD length = FormatMessageW(flags, nullptr, code, 0,
                                        reinterpret_cast<LPWSTR>(buffer.Receiver()), 0, nullptr);
    if (length == 0 || !buffer.Get())
        return std::wstring();
    return std::wstring(buffer.Get(), length);
}

}  // namespace msistd
