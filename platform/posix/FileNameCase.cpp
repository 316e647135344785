#include "FileNameCase.h"

#include <locale.h>

#include <cwctype>

#include "WideText.h"

namespace standin {
namespace {

// C.UTF-8 carries the whole Unicode case mapping; the C locale only ASCII's.
// Made once and kept for the life of the process.
locale_t UnicodeCaseLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

wchar_t UpperUnit(wchar_t c, locale_t locale) {
    if (static_cast<unsigned long>(c) > 0xFFFF)
        return c;
    if (locale)
        return static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), locale));
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace

std::wstring UpperCaseName(const std::wstring& name) {
    const locale_t locale = UnicodeCaseLocale();
    std::wstring upper = name;
    for (wchar_t& c : upper)
        c = UpperUnit(c, locale);
    return upper;
}

std::wstring UpperCaseName(const std::string& utf8Name) {
    return UpperCaseName(FromUtf8(utf8Name));
}

}  // namespace standin
