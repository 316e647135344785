// The characters XML 1.0 allows in a document (its Char production): most
// control characters and lone surrogates cannot be written, not even as a
// character reference, so MSXML refuses a document that holds one.
#pragma once

#include <string>

namespace xmldom {

inline bool IsXmlCharacter(unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// True when every character of `text` is one XML allows. Wide strings are
// UTF-16 on Windows (a surrogate pair is one character) and UTF-32 elsewhere.
bool IsXmlText(const std::wstring& text);

}  // namespace xmldom
