/*
 * Writes text as a quoted JSON string by converting it to UTF-8 and escaping it byte by byte.
 */
#include "JsonText.h"

#include "platform/posix/WideText.h"

namespace tessaline {

std::string JsonString(const std::wstring& text) {
    static const char hex[] = "0123456789abcdef";
    std::string json = "\"";
    for (const char c : standin::ToUtf8(text)) {
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                json += "\\u00";
                json += hex[(c >> 4) & 0xF];
                json += hex[c & 0xF];
            } else {
                json += c;
            }
        }
    }
    return json + "\"";
}

}  // namespace tessaline
