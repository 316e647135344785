// The values a condition compares, and how the installer compares them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace standin {

enum class Comparator {
    Equal,           // =
    NotEqual,        // <>
    Less,            // <
    Greater,         // >
    LessOrEqual,     // <=
    GreaterOrEqual,  // >=
    Contains,        // ><  (integers: bitwise AND)
    StartsWith,      // <<  (integers: high 16 bits equal)
    EndsWith,        // >>  (integers: low 16 bits equal)
};

struct Operand {
    enum class Kind {
        Integer,  // an integer written in the condition
        Literal,  // a quoted string: always text
        Symbol,   // a property or environment value: an integer when it reads as one
    };
    Kind kind = Kind::Literal;
    std::wstring text;    // Literal, Symbol
    int32_t integer = 0;  // Integer
};

// "-"? digit+ and nothing else ("5", "-0", "000"; not "+0", "0 ", "0x00",
// "0.0"). Values beyond 32 bits saturate.
std::optional<int32_t> ReadInteger(const std::wstring& text);

// The truth of an operand standing alone.
bool IsTrue(const Operand& operand);

// `left comparator right`, `ignoreCase` for the "~" forms.
bool Compare(const Operand& left, Comparator comparator, bool ignoreCase, const Operand& right);

}  // namespace standin
