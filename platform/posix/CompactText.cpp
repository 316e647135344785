#include "CompactText.h"

namespace standin {
namespace {

static_assert(sizeof(wchar_t) == sizeof(std::uint32_t), "the stand-in's wchar_t is 4 bytes");

// A wchar_t's bits, sign taken off.
std::uint32_t UnitOf(wchar_t c) {
    return static_cast<std::uint32_t>(c);
}

template <typename Unit>
void Narrow(std::wstring_view text, char* out) {
    for (wchar_t c : text) {
        const Unit unit = static_cast<Unit>(UnitOf(c));
        std::memcpy(out, &unit, sizeof(Unit));
        out += sizeof(Unit);
    }
}

}  // namespace

CompactText::CompactText(std::wstring_view text) {
    for (wchar_t c : text) {
        if (UnitOf(c) > 0xFFFF) {
            width_ = sizeof(std::uint32_t);
            break;
        }
        if (UnitOf(c) > 0xFF)
            width_ = 2;
    }
    bytes_.resize(text.size() * width_);
    if (width_ == 1)
        Narrow<std::uint8_t>(text, &bytes_[0]);
    else if (width_ == 2)
        Narrow<std::uint16_t>(text, &bytes_[0]);
    else
        Narrow<std::uint32_t>(text, &bytes_[0]);
}

std::wstring CompactText::Wide(size_t offset, size_t count) const {
    if (offset >= size())
        return std::wstring();
    if (count > size() - offset)
        count = size() - offset;
    std::wstring text(count, L'\0');
    wchar_t* out = &text[0];
    ForEachUnit(offset, count, [&out](wchar_t c) {
        *out++ = c;
        return true;
    });
    return text;
}

void CompactText::CopyTo(wchar_t* out, size_t count) const {
    ForEachUnit(0, count, [&out](wchar_t c) {
        *out++ = c;
        return true;
    });
}

wchar_t CompactText::At(size_t index) const {
    wchar_t unit = L'\0';
    ForEachUnit(index, 1, [&unit](wchar_t c) {
        unit = c;
        return false;
    });
    return unit;
}

bool CompactText::HasAt(size_t offset, std::wstring_view part) const {
    if (offset > size() || part.size() > size() - offset)
        return false;
    for (size_t i = 0; i < part.size(); ++i)
        if (At(offset + i) != part[i])
            return false;
    return true;
}

size_t CompactText::Find(std::wstring_view part, size_t from) const {
    for (size_t at = from; at <= size() && part.size() <= size() - at; ++at)
        if (HasAt(at, part))
            return at;
    return npos;
}

}  // namespace standin
