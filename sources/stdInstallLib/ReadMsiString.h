// The two-step read shared by every text-returning installer call: ask for
// the length with an empty buffer, then read into a buffer of length + 1.
#pragma once

#include <new>
#include <string>

#include "platform/Platform.h"

namespace msistd {

// `call(buffer, &count)` is an installer call that fills a text buffer and
// answers the text's length in characters through `count`. Results are not
// examined: a failing read gives what the installer left, usually nothing.
template <typename Call>
std::wstring ReadMsiString(Call call) {
    wchar_t empty[1] = {L'\0'};
    DWORD count = 0;
    call(empty, &count);
    const DWORD length = count;
    if (length == 0)
        return std::wstring();

    // Read straight into the string: a link list is megabytes long, and a
    // buffer copied into a string would hold it twice.
    std::wstring text;
    try {
        text.resize(size_t(length) + 1);
    } catch (const std::bad_alloc&) {
        return std::wstring();
    }
    count = length + 1;
    call(&text[0], &count);
    text[length] = L'\0';
    text.resize(std::char_traits<wchar_t>::length(text.c_str()));
    return text;
}

}  // namespace msistd
