#include "linkops/Utf16Order.h"

#include <cstdint>

namespace linkops {

namespace {

// Hands out the UTF-16 units of a wide text one by one, splitting each code
// point above U+FFFF into its surrogate pair.
class Utf16Units {
public:
    explicit Utf16Units(const std::wstring& text)
        : next(text.data()), end(text.data() + text.size()) {}

    bool Done() const { return pendingTrail == 0 && next == end; }

    uint32_t Next() {
        if (pendingTrail != 0) {
            const uint32_t unit = pendingTrail;
            pendingTrail = 0;
            return unit;
        }
        const uint32_t codePoint = static_cast<uint32_t>(*next++);
        if (codePoint <= 0xFFFF)
            return codePoint;
        if (codePoint > 0x10FFFF)
            return 0xFFFD;  // not a code point; UTF-16 would carry the replacement
        const uint32_t offset = codePoint - 0x10000;
        pendingTrail = 0xDC00 + (offset & 0x3FF);
        return 0xD800 + (offset >> 10);
    }

private:
    const wchar_t* next;
    const wchar_t* end;
    uint32_t pendingTrail = 0;
};

}  // namespace

int CompareUtf16Ordinal(const std::wstring& a, const std::wstring& b) {
    if (sizeof(wchar_t) == 2) {
        // Already UTF-16: compare the units as unsigned values.
        const std::wstring::size_type common = a.size() < b.size() ? a.size() : b.size();
        for (std::wstring::size_type i = 0; i < common; ++i) {
            const uint32_t x = static_cast<uint16_t>(a[i]);
            const uint32_t y = static_cast<uint16_t>(b[i]);
            if (x != y)
                return x < y ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }
    Utf16Units x(a);
    Utf16Units y(b);
    while (!x.Done() && !y.Done()) {
        const uint32_t ux = x.Next();
        const uint32_t uy = y.Next();
        if (ux != uy)
            return ux < uy ? -1 : 1;
    }
    if (x.Done() && y.Done())
        return 0;
    return x.Done() ? -1 : 1;
}

}  // namespace linkops
