// A wide text as the installer stand-in keeps it: its wchar_t units in the
// fewest bytes that hold every one of them (1 when all are below U+0100, 2
// when all are below U+10000, else 4). wchar_t is 4 bytes on Linux, and a
// link list held as a record field or a property is megabytes long; held
// this way it takes a quarter of that. Every unit comes back as it went in,
// lone surrogates and numbers beyond U+10FFFF too, and the text counts its
// units as the wide text did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace standin {

class CompactText {
public:
    static constexpr size_t npos = std::wstring::npos;

    CompactText() = default;
    explicit CompactText(std::wstring_view text);

    // In wchar_t units.
    size_t size() const { return bytes_.size() / width_; }
    bool empty() const { return bytes_.empty(); }

    // Units [offset, offset + count) as a wide string; count is cut at the end.
    std::wstring Wide(size_t offset = 0, size_t count = npos) const;
    // Writes units [0, count) to `out` (count at most size()).
    void CopyTo(wchar_t* out, size_t count) const;

    // Whether `part` stands at `offset`.
    bool HasAt(size_t offset, std::wstring_view part) const;
    // Where `part` first stands at or after `from`; npos when nowhere.
    size_t Find(std::wstring_view part, size_t from = 0) const;
    // Whether `test(unit)` holds for any unit.
    template <typename Test>
    bool AnyUnit(Test test) const {
        bool found = false;
        ForEachUnit(0, size(), [&](wchar_t c) { return !(found = test(c)); });
        return found;
    }

    // The width is always the narrowest, so equal texts hold equal bytes.
    bool operator==(const CompactText& other) const {
        return width_ == other.width_ && bytes_ == other.bytes_;
    }
    bool operator!=(const CompactText& other) const { return !(*this == other); }
    bool operator==(std::wstring_view text) const {
        return size() == text.size() && HasAt(0, text);
    }

private:
    wchar_t At(size_t index) const;
    void CopyUnits(size_t offset, size_t count, wchar_t* out) const;

    // `visit(unit)` for units [offset, offset + count) until it answers false.
    template <typename Visit>
    void ForEachUnit(size_t offset, size_t count, Visit&& visit) const {
        switch (width_) {
        case 1:
            ForEachUnitAs<std::uint8_t>(offset, count, visit);
            break;
        case 2:
            ForEachUnitAs<std::uint16_t>(offset, count, visit);
            break;
        default:
            ForEachUnitAs<std::uint32_t>(offset, count, visit);
            break;
        }
    }
    // The bytes read as units of the text's width: memcpy, not a cast, as
    // they are a char buffer.
    template <typename Unit, typename Visit>
    void ForEachUnitAs(size_t offset, size_t count, Visit& visit) const {
        const char* at = bytes_.data() + offset * sizeof(Unit);
        for (size_t i = 0; i < count; ++i, at += sizeof(Unit)) {
            Unit unit;
            std::memcpy(&unit, at, sizeof(Unit));
            if (!visit(static_cast<wchar_t>(unit)))
                return;
        }
    }

    std::string bytes_;
    unsigned char width_ = 1;  // bytes a unit
};

}  // namespace standin
