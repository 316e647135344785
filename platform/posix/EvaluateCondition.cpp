// MsiEvaluateConditionW's grammar, evaluated while it is parsed:
//
//   condition  := blank | implication
//   implication:= equivalence { IMP equivalence }     (lowest binding)
//   equivalence:= exclusive   { EQV exclusive }
//   exclusive  := disjunction { XOR disjunction }
//   disjunction:= conjunction { OR conjunction }
//   conjunction:= negation    { AND negation }
//   negation   := { NOT } term                         (highest binding)
//   term       := "(" implication ")" | value [ comparator value ]
//
// Each binary level is left-associative. Parentheses nest at most
// kMaxNesting deep; deeper text is answered as an error, so no input can
// exhaust the stack.
#include "FormatAndCondition.h"

#include "ConditionLexer.h"
#include "FormatEnvironment.h"

namespace standin {
namespace {

constexpr int kConditionFalse = 0;
constexpr int kConditionTrue = 1;
constexpr int kConditionNone = 2;
constexpr int kConditionError = 3;

constexpr int kMaxNesting = 200;

// The logical operators from the lowest binding to the highest but NOT.
constexpr TokenKind kLevels[] = {TokenKind::Imp, TokenKind::Eqv, TokenKind::Xor, TokenKind::Or,
                                 TokenKind::And};
constexpr size_t kLevelCount = sizeof(kLevels) / sizeof(kLevels[0]);

bool Combine(TokenKind op, bool left, bool right) {
    switch (op) {
    case TokenKind::Imp:
        return !left || right;
    case TokenKind::Eqv:
        return left == right;
    case TokenKind::Xor:
        return left != right;
    case TokenKind::Or:
        return left || right;
    case TokenKind::And:
        return left && right;
    default:
        return false;
    }
}

bool IsBlankText(const std::wstring& text) {
    for (wchar_t c : text) {
        if (c != L' ' && c != L'\t' && c != L'\r' && c != L'\n')
            return false;
    }
    return true;
}

class ConditionParser {
public:
    ConditionParser(const std::wstring& condition, const PropertyLookup& properties)
        : lexer_(condition), properties_(properties) {
        Advance();
    }

    int Evaluate() {
        const bool value = ParseLevel(0);
        if (failed_ || current_.kind != TokenKind::End)
            return kConditionError;
        return value ? kConditionTrue : kConditionFalse;
    }

private:
    void Advance() {
        current_ = lexer_.Next();
        if (current_.kind == TokenKind::Error)
            failed_ = true;
    }

    bool ParseLevel(size_t level) {
        if (level == kLevelCount)
            return ParseNegation();
        bool value = ParseLevel(level + 1);
        while (!failed_ && current_.kind == kLevels[level]) {
            Advance();
            const bool right = ParseLevel(level + 1);
            value = Combine(kLevels[level], value, right);
        }
        return value;
    }

    bool ParseNegation() {
        bool negate = false;
        while (!failed_ && current_.kind == TokenKind::Not) {
            negate = !negate;
            Advance();
        }
        const bool value = ParseTerm();
        return negate ? !value : value;
    }

    bool ParseTerm() {
        if (failed_)
            return false;
        if (current_.kind == TokenKind::LeftParen) {
            if (++nesting_ > kMaxNesting) {
                failed_ = true;
                return false;
            }
            Advance();
            const bool value = ParseLevel(0);
            if (current_.kind != TokenKind::RightParen) {
                failed_ = true;
                return false;
            }
            --nesting_;
            Advance();
            return value;
        }
        if (current_.kind != TokenKind::Value) {
            failed_ = true;
            return false;
        }
        const Operand left = Resolve(current_);
        Advance();
        if (failed_ || current_.kind != TokenKind::Comparison)
            return IsTrue(left);
        const Comparator comparator = current_.comparator;
        const bool ignoreCase = current_.ignoreCase;
        Advance();
        if (failed_ || current_.kind != TokenKind::Value) {
            failed_ = true;
            return false;
        }
        const Operand right = Resolve(current_);
        Advance();
        return Compare(left, comparator, ignoreCase, right);
    }

    Operand Resolve(const Token& token) const {
        Operand operand;
        switch (token.source) {
        case Token::Source::Integer:
            operand.kind = Operand::Kind::Integer;
            operand.integer = token.integer;
            break;
        case Token::Source::Literal:
            operand.kind = Operand::Kind::Literal;
            operand.text = token.text;
            break;
        case Token::Source::Property:
            operand.kind = Operand::Kind::Symbol;
            if (!properties_ || !properties_(token.text, operand.text))
                operand.text.clear();  // unset reads as empty
            break;
        case Token::Source::Environment:
            operand.kind = Operand::Kind::Symbol;
            operand.text = ReadEnvironmentVariable(token.text).value_or(std::wstring());
            break;
        case Token::Source::State:
            // No feature or component is known here, and Windows reads the
            // state of one that does not exist as no value at all: false
            // alone, equal to "", unequal to any integer.
            operand.kind = Operand::Kind::Symbol;
            break;
        }
        return operand;
    }

    ConditionLexer lexer_;
    const PropertyLookup& properties_;
    Token current_;
    bool failed_ = false;
    int nesting_ = 0;
};

}  // namespace

int EvaluateCondition(const std::wstring& condition, const PropertyLookup& properties) {
    if (IsBlankText(condition))
        return kConditionNone;
    return ConditionParser(condition, properties).Evaluate();
}

}  // namespace standin
