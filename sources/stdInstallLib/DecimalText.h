// The decimal text of an integer, as a wide stream with default formatting
// writes it ("-7", "4294967295"). std::to_wstring writes the same, but with
// MinGW-w64 it goes through the C library's wide printf, which brings its
// whole formatter (floating point and locale included) into the DLL: a
// tenth of its size for the few numbers the library writes.
#pragma once

#include <string>
#include <type_traits>

namespace msistd {

template <typename Integer>
std::wstring DecimalText(Integer value) {
    static_assert(std::is_integral<Integer>::value, "DecimalText takes integers");
    using Magnitude = std::make_unsigned_t<Integer>;
    // Negated as unsigned, so that the most negative value has its magnitude too.
    bool negative = false;
    Magnitude magnitude = static_cast<Magnitude>(value);
    if constexpr (std::is_signed<Integer>::value) {
        negative = value < 0;
        if (negative)
            magnitude = static_cast<Magnitude>(Magnitude(0) - magnitude);
    }
    wchar_t text[24];  // 20 digits of 2^64 - 1, a sign
    wchar_t* const end = text + sizeof(text) / sizeof(text[0]);
    wchar_t* first = end;
    do {
        *--first = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--first = L'-';
    return std::wstring(first, end);
}

}  // namespace msistd
