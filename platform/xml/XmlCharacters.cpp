#include "platform/xml/XmlCharacters.h"

namespace xmldom {

namespace {

bool IsLeadSurrogate(unsigned long c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsTrailSurrogate(unsigned long c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

bool IsXmlText(const std::wstring& text) {
    const bool utf16 = sizeof(wchar_t) == 2;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned long c = static_cast<unsigned long>(text[i]);
        if (utf16 && IsLeadSurrogate(c) && i + 1 < text.size() &&
            IsTrailSurrogate(static_cast<unsigned long>(text[i + 1]))) {
            ++i;  // a pair: a character beyond the Basic Multilingual Plane
            continue;
        }
        if (!IsXmlCharacter(c))
            return false;
    }
    return true;
}

}  // namespace xmldom
