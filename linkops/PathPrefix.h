// One level of a path named without a copy: the path's first characters,
// ended in place for the length of one system call.
#pragma once

#include <string>

namespace linkops {

// Ends `buffer` after its first `length` characters and restores it when it
// goes, so that every level of a long path costs no copy of its own.
class PrefixView {
public:
    PrefixView(std::wstring& buffer, std::wstring::size_type length)
        : buffer(buffer), length(length), saved(buffer[length]) {
        buffer[length] = L'\0';
    }
    ~PrefixView() { buffer[length] = saved; }
    PrefixView(const PrefixView&) = delete;
    PrefixView& operator=(const PrefixView&) = delete;

    const wchar_t* Path() const { return buffer.c_str(); }

private:
    std::wstring& buffer;
    std::wstring::size_type length;
    wchar_t saved;
};

}  // namespace linkops
