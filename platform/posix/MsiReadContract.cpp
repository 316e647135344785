/*
 * Both overloads run one template, so the two text types answer by the same rule. Only the copying
 * of units differs, and overload resolution on the text's type picks it.
 */
#include "MsiReadContract.h"

#include <cwchar>

namespace standin {
namespace {

void CopyUnits(const std::wstring& text, wchar_t* out, size_t count) {
    std::wmemcpy(out, text.data(), count);
}

void CopyUnits(const CompactText& text, wchar_t* out, size_t count) {
    text.CopyTo(out, count);
}

template <typename Text>
UINT CopyOut(const Text& text, LPWSTR buffer, DWORD* count) {
    if (!count)
        return buffer ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD length = static_cast<DWORD>(text.size());
    if (!buffer) {
        *count = length;
        return ERROR_SUCCESS;
    }
    // Read first, since `*count` carries the room in and the length out.
    const DWORD room = *count;
    // Strictly greater, because the null needs a place too: "abc" fits a room of 4, while a room
    // of 3 gets "ab" and a null.
    if (room > length) {
        CopyUnits(text, buffer, length);
        buffer[length] = L'\0';
        *count = length;
        return ERROR_SUCCESS;
    }
    if (room > 0) {
        CopyUnits(text, buffer, room - 1);
        buffer[room - 1] = L'\0';
    }
    *count = length;
    return length == 0 ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

}  // namespace

UINT CopyOutText(const std::wstring& text, LPWSTR buffer, DWORD* count) {
    return CopyOut(text, buffer, count);
}

UINT CopyOutText(const CompactText& text, LPWSTR buffer, DWORD* count) {
    return CopyOut(text, buffer, count);
}

}  // namespace standin
