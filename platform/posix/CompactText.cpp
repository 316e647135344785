#include "CompactText.h"

namespace standin {
namespace {

// 4 bytes on Linux; 2 in tessaline.exe, which formats with the same code.
static_assert(sizeof(wchar_t) <= sizeof(std::uint32_t), "a wchar_t fits a 4-byte unit");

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

// Plain loops, apart from ForEachUnit's: copies are most of the work on a
// long line.
template <typename Unit>
void Widen(const char* bytes, size_t count, wchar_t* out) {
    for (size_t i = 0; i < count; ++i) {
        Unit unit;
        std::memcpy(&unit, bytes + i * sizeof(Unit), sizeof(Unit));
        out[i] = static_cast<wchar_t>(unit);
    }
}

}  // namespace

CompactText::CompactText(std::wstring_view text) {
    // Most texts take 1 byte a unit: narrowed as they are read, and read
    // again only from a wider unit on.
    bytes_.resize(text.size());
    size_t narrowed = 0;
    for (; narrowed < text.size() && UnitOf(text[narrowed]) <= 0xFF; ++narrowed)
        bytes_[narrowed] = static_cast<char>(text[narrowed]);
    if (narrowed == text.size())
        return;
    width_ = 2;
    for (size_t i = narrowed; i < text.size(); ++i) {
        if (UnitOf(text[i]) > 0xFFFF) {
            width_ = sizeof(std::uint32_t);
            break;
        }
    }
    bytes_.resize(text.size() * width_);
    if (width_ == 2)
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
    CopyUnits(offset, count, &text[0]);
    return text;
}

void CompactText::CopyTo(wchar_t* out, size_t count) const {
    CopyUnits(0, count, out);
}

void CompactText::CopyUnits(size_t offset, size_t count, wchar_t* out) const {
    const char* from = bytes_.data() + offset * width_;
    if (width_ == 1)
        Widen<std::uint8_t>(from, count, out);
    else if (width_ == 2)
        Widen<std::uint16_t>(from, count, out);
    else
        Widen<std::uint32_t>(from, count, out);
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
