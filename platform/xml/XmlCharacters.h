// The characters XML 1.0 allows in a document (its Char production): most
// control characters and lone surrogates cannot be written, not even as a
// character reference, so MSXML refuses a document that holds one.
#pragma once

#include <string>
#include <string_view>

namespace xmldom {

inline bool IsXmlCharacter(unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Reads the character reference ("&#65;", "&#x41;") that starts at
// `text[at]`: its value (0x110000 for any beyond Unicode, however many digits
// it has) and the position after its ";". False when none starts there.
inline bool ReadCharacterReference(std::wstring_view text, size_t at, unsigned long& value,
                                   size_t& end) {
    if (at + 2 >= text.size() || text[at] != L'&' || text[at + 1] != L'#')
        return false;
    size_t i = at + 2;
    const bool hex = text[i] == L'x';
    if (hex)
        ++i;
    const size_t digitsStart = i;
    value = 0;
    for (; i < text.size() && text[i] != L';'; ++i) {
        const wchar_t c = text[i];
        unsigned digit = 0;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (hex && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (hex && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return false;
        value = value * (hex ? 16 : 10) + digit;
        if (value > 0x10FFFF)
            value = 0x110000;  // out of range however many digits follow
    }
    if (i >= text.size() || i == digitsStart)
        return false;
    end = i + 1;
    return true;
}

// True when every character of `text` is one XML allows. Wide strings are
// UTF-16 on Windows (a surrogate pair is one character) and UTF-32 elsewhere.
bool IsXmlText(const std::wstring& text);

}  // namespace xmldom
