// The two-step read shared by every text-returning installer call: ask for
// the length with an empty buffer, then read into a buffer of length + 1.
#pragma once

#include <new>
#include <string>

#include "platform/Platform.h"

namespace msistd {

// `call(buffer, &count)` is an installer call that fills a text buffer and
// answers the text's length in characters through `count`. A failing read
// gives what the installer left before its first NUL, usually nothing; a
// read that succeeds gives the whole text, NULs included: a formatted text
// holds one for each "[~]", and a caller must see it rather than a text cut
// short there. The text is read onto the end of `text`, straight into the
// string: a link list is megabytes long, and a buffer copied into a string
// would hold it twice.
template <typename Call>
void AppendMsiString(std::wstring& text, Call call) {
    wchar_t empty[1] = {L'\0'};
    DWORD count = 0;
    call(empty, &count);
    const DWORD length = count;
    if (length == 0)
        return;

    const size_t start = text.size();
    try {
        text.resize(start + length + 1);
    } catch (const std::bad_alloc&) {
        return;
    }
    count = length + 1;
    const UINT result = call(&text[start], &count);
    text[start + length] = L'\0';
    if (result == ERROR_SUCCESS && count == length)
        text.resize(start + length);
    else
        text.resize(start + std::char_traits<wchar_t>::length(text.c_str() + start));
}

// The same into a new string.
template <typename Call>
std::wstring ReadMsiString(Call call) {
    std::wstring text;
    AppendMsiString(text, call);
    return text;
}

}  // namespace msistd
