#include "WideText.h"

#include "platform/UnicodeText.h"

namespace standin {

std::string ToUtf8(const std::wstring& text) {
    return unicode::WideToUtf8(text);
}

std::wstring FromUtf8(const std::string& text) {
    return unicode::Utf8ToWide(text);
}

}  // namespace standin
