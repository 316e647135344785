// Tokens of the condition language:
//   ( )  NOT AND OR XOR EQV IMP (any case, whole words only: "IMPL" is a name)
//   = <> < > <= >= >< << >>, each optionally right after "~"
//   integers: "-"? digits; quoted strings (no escape for a quote);
//   names: a letter or "_", then letters, digits, "_" and "."; a name may
//   follow "%" (environment) or "$", "?", "&", "!" (component and feature states).
// Blanks (space, tab, CR, LF) separate tokens and are otherwise ignored.
#include "ConditionLexer.h"

#include <string>

namespace standin {
namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}
bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}
bool IsLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}
bool StartsName(wchar_t c) {
    return IsLetter(c) || c == L'_';
}
bool ContinuesName(wchar_t c) {
    return StartsName(c) || IsDigit(c) || c == L'.';
}

bool SameWord(const std::wstring& word, const wchar_t* keyword) {
    size_t i = 0;
    for (; keyword[i] != L'\0'; ++i) {
        if (i >= word.size())
            return false;
        wchar_t c = word[i];
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
        if (c != keyword[i])
            return false;
    }
    return i == word.size();
}

struct Keyword {
    const wchar_t* text;  // upper case
    TokenKind kind;
};

constexpr Keyword kKeywords[] = {
    {L"NOT", TokenKind::Not}, {L"AND", TokenKind::And}, {L"OR", TokenKind::Or},
    {L"XOR", TokenKind::Xor}, {L"EQV", TokenKind::Eqv}, {L"IMP", TokenKind::Imp},
};

struct ComparatorSpelling {
    const wchar_t* text;
    Comparator comparator;
};

// Two-character spellings first, so that "<>" is not read as "<" and ">".
constexpr ComparatorSpelling kComparatorSpellings[] = {
    {L"<>", Comparator::NotEqual},   {L"<=", Comparator::LessOrEqual},
    {L"<<", Comparator::StartsWith}, {L">=", Comparator::GreaterOrEqual},
    {L"><", Comparator::Contains},   {L">>", Comparator::EndsWith},
    {L"<", Comparator::Less},        {L">", Comparator::Greater},
    {L"=", Comparator::Equal},
};

Token Simple(TokenKind kind) {
    Token token;
    token.kind = kind;
    return token;
}

}  // namespace

wchar_t ConditionLexer::Peek(size_t ahead) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : L'\0';
}

Token ConditionLexer::Next() {
    while (at_ < text_.size() && IsBlank(text_[at_]))
        ++at_;
    if (at_ >= text_.size())
        return Simple(TokenKind::End);
    const wchar_t c = text_[at_];
    switch (c) {
    case L'(':
        ++at_;
        return Simple(TokenKind::LeftParen);
    case L')':
        ++at_;
        return Simple(TokenKind::RightParen);
    case L'"':
        return ReadLiteral();
    case L'~':
    case L'=':
    case L'<':
    case L'>':
        return ReadComparison();
    case L'%':
        return ReadSigilName(Token::Source::Environment);
    case L'$':
    case L'?':
    case L'&':
    case L'!':
        return ReadSigilName(Token::Source::State);
    default:
        break;
    }
    if (IsDigit(c) || (c == L'-' && IsDigit(Peek(1))))
        return ReadNumber();
    if (StartsName(c))
        return ReadWord();
    return Simple(TokenKind::Error);
}

Token ConditionLexer::ReadComparison() {
    Token token = Simple(TokenKind::Comparison);
    if (Peek() == L'~') {
        token.ignoreCase = true;
        ++at_;
    }
    for (const ComparatorSpelling& spelling : kComparatorSpellings) {
        const size_t length = std::char_traits<wchar_t>::length(spelling.text);
        if (text_.compare(at_, length, spelling.text) == 0) {
            token.comparator = spelling.comparator;
            at_ += length;
            return token;
        }
    }
    return Simple(TokenKind::Error);  // "~" not followed by a comparator
}

Token ConditionLexer::ReadNumber() {
    const size_t start = at_;
    if (Peek() == L'-')
        ++at_;
    while (IsDigit(Peek()))
        ++at_;
    if (ContinuesName(Peek()))
        return Simple(TokenKind::Error);  // "12abc", "1.5"
    Token token = Simple(TokenKind::Value);
    token.source = Token::Source::Integer;
    token.text = text_.substr(start, at_ - start);
    token.integer = ReadInteger(token.text).value_or(0);
    return token;
}

Token ConditionLexer::ReadWord() {
    const std::wstring word = ReadName();
    for (const Keyword& keyword : kKeywords) {
        if (SameWord(word, keyword.text))
            return Simple(keyword.kind);
    }
    Token token = Simple(TokenKind::Value);
    token.source = Token::Source::Property;
    token.text = word;
    return token;
}

Token ConditionLexer::ReadLiteral() {
    const size_t close = text_.find(L'"', at_ + 1);
    if (close == std::wstring::npos)
        return Simple(TokenKind::Error);
    Token token = Simple(TokenKind::Value);
    token.source = Token::Source::Literal;
    token.text = text_.substr(at_ + 1, close - at_ - 1);
    at_ = close + 1;
    return token;
}

Token ConditionLexer::ReadSigilName(Token::Source source) {
    ++at_;
    if (!StartsName(Peek()))
        return Simple(TokenKind::Error);
    Token token = Simple(TokenKind::Value);
    token.source = source;
    token.text = ReadName();
    return token;
}

std::wstring ConditionLexer::ReadName() {
    const size_t start = at_;
    while (ContinuesName(Peek()))
        ++at_;
    return text_.substr(start, at_ - start);
}

}  // namespace standin
