// Comparison rules, as the installer documents them and answers:
// - two integers compare as integers; a property (or environment) value that
//   reads as an integer is one when the other side is an integer or another
//   such value;
// - a quoted string is always text, so `1 = "1"` is false while a property
//   holding "5" equals "5" as text;
// - an integer against text that is not an integer: false for every
//   comparator but <>, which is true;
// - text compares ordinally by UTF-16 code unit (so "100" < "21"), "~"
//   folding case first; the substring comparators are false when the left
//   side is empty and otherwise true when the right side is empty.
#include "ConditionOperands.h"

#include "platform/UnicodeText.h"

#include <algorithm>
#include <limits>

namespace standin {
namespace {

// Case folding for "~": ASCII and Latin-1 letters. Enough for property values
// and paths; full Unicode folding would tie results to the C library's locale.
wchar_t FoldCase(wchar_t c) {
    if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<wchar_t>(c + 0x20);
    return c;
}

// The text as UTF-16 code units, folded when asked, so that both platforms
// order alike (a code point above U+FFFF orders as its lead surrogate).
std::u16string Units(const std::wstring& text, bool ignoreCase) {
    std::u16string units;
    units.reserve(text.size());
    for (wchar_t wc : text) {
        unicode::AppendUtf16(units, static_cast<char32_t>(ignoreCase ? FoldCase(wc) : wc));
    }
    return units;
}

bool CompareIntegers(int32_t left, Comparator comparator, int32_t right) {
    const uint32_t bits = static_cast<uint32_t>(left);
    switch (comparator) {
    case Comparator::Equal:
        return left == right;
    case Comparator::NotEqual:
        return left != right;
    case Comparator::Less:
        return left < right;
    case Comparator::Greater:
        return left > right;
    case Comparator::LessOrEqual:
        return left <= right;
    case Comparator::GreaterOrEqual:
        return left >= right;
    case Comparator::Contains:
        return (left & right) != 0;
    case Comparator::StartsWith:
        return static_cast<int64_t>(bits >> 16) == right;
    case Comparator::EndsWith:
        return static_cast<int64_t>(bits & 0xFFFF) == right;
    }
    return false;
}

bool CompareTexts(const std::wstring& leftText, Comparator comparator, bool ignoreCase,
                  const std::wstring& rightText) {
    const std::u16string left = Units(leftText, ignoreCase);
    const std::u16string right = Units(rightText, ignoreCase);
    switch (comparator) {
    case Comparator::Contains:
    case Comparator::StartsWith:
    case Comparator::EndsWith:
        if (left.empty())
            return false;
        if (right.empty())
            return true;
        if (right.size() > left.size())
            return false;
        if (comparator == Comparator::Contains)
            return left.find(right) != std::u16string::npos;
        if (comparator == Comparator::StartsWith)
            return left.compare(0, right.size(), right) == 0;
        return left.compare(left.size() - right.size(), right.size(), right) == 0;
    default:
        break;
    }
    const int order = left.compare(right);
    switch (comparator) {
    case Comparator::Equal:
        return order == 0;
    case Comparator::NotEqual:
        return order != 0;
    case Comparator::Less:
        return order < 0;
    case Comparator::Greater:
        return order > 0;
    case Comparator::LessOrEqual:
        return order <= 0;
    case Comparator::GreaterOrEqual:
        return order >= 0;
    default:
        return false;
    }
}

bool IsNumber(const Operand& operand) {
    return operand.kind == Operand::Kind::Integer;
}

// The integer a symbol's value reads as, if any.
std::optional<int32_t> SymbolInteger(const Operand& operand) {
    if (operand.kind != Operand::Kind::Symbol)
        return std::nullopt;
    return ReadInteger(operand.text);
}

}  // namespace

std::optional<int32_t> ReadInteger(const std::wstring& text) {
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == L'-';
    if (negative)
        at = 1;
    if (at == text.size())
        return std::nullopt;
    int64_t magnitude = 0;
    const int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    for (; at < text.size(); ++at) {
        const wchar_t c = text[at];
        if (c < L'0' || c > L'9')
            return std::nullopt;
        magnitude = std::min(limit, magnitude * 10 + (c - L'0'));
    }
    const int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool IsTrue(const Operand& operand) {
    switch (operand.kind) {
    case Operand::Kind::Integer:
        return operand.integer != 0;
    case Operand::Kind::Literal:
    case Operand::Kind::Symbol:
        return !operand.text.empty();
    }
    return false;
}

bool Compare(const Operand& left, Comparator comparator, bool ignoreCase, const Operand& right) {
    if (IsNumber(left) && IsNumber(right))
        return CompareIntegers(left.integer, comparator, right.integer);
    if (!IsNumber(left) && !IsNumber(right)) {
        const auto leftInteger = SymbolInteger(left);
        const auto rightInteger = SymbolInteger(right);
        if (leftInteger && rightInteger)
            return CompareIntegers(*leftInteger, comparator, *rightInteger);
        return CompareTexts(left.text, comparator, ignoreCase, right.text);
    }
    // An integer against text: only a symbol that reads as an integer compares.
    const auto leftInteger =
        IsNumber(left) ? std::optional<int32_t>(left.integer) : SymbolInteger(left);
    const auto rightInteger =
        IsNumber(right) ? std::optional<int32_t>(right.integer) : SymbolInteger(right);
    if (leftInteger && rightInteger)
        return CompareIntegers(*leftInteger, comparator, *rightInteger);
    return comparator == Comparator::NotEqual;
}

}  // namespace standin
