// The installer stand-in's formatter and condition evaluator on any text.
// Input: pieces separated by NUL. The first is the template and the
// condition; the next up to eight are record fields (a piece that is the
// single character U+0001 is a null field); a last piece beyond those is the
// value of property "Fuzz". The first byte's low bit, when set, formats
// without a session (no property lookup).
#include <cstdlib>

#include "fuzz/FuzzText.h"
#include "platform/posix/FormatAndCondition.h"
#include "platform/posix/FormatPropertyMap.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

standin::PropertyMap BaseProperties() {
    return {
        {L"A", L"1"},         {L"B", L"[A]"},       {L"Name", L"A"},
        {L"Empty", L""},      {L"Negative", L"-5"}, {L"Big", L"99999999999999999999"},
        {L"Brace", L"{[A]}"}, {L"Self", L"[Self]"}, {L"Open", L"["},
        {L"Text", L"a b c"},  {L"Zero", L"0"},
    };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("FUZZ_ENV", "from environment", 1);
    setenv("FUZZ_NUMBER", "42", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool noSession = size > 0 && (data[0] & 1) != 0;
    std::vector<std::wstring> pieces = fuzztext::SplitAtNul(fuzztext::Decode(data, size));
    const std::wstring templateText = pieces[0];

    std::vector<std::optional<std::wstring>> fields;
    size_t next = 1;
    for (; next < pieces.size() && fields.size() < 8; ++next) {
        if (pieces[next] == L"\x01")
            fields.emplace_back(std::nullopt);
        else
            fields.emplace_back(pieces[next]);
    }
    standin::PropertyMap properties = BaseProperties();
    if (next < pieces.size())
        properties[L"Fuzz"] = pieces[next];
    const standin::PropertyLookup lookup = standin::LookupIn(std::move(properties));

    const std::wstring formatted =
        standin::FormatTemplate(templateText, fields, noSession ? nullptr : &lookup);
    // Without a session, brackets or braces there is nothing to replace.
    if (noSession && !templateText.empty() &&
        templateText.find_first_of(L"[{") == std::wstring::npos)
        Require(formatted == templateText);

    const int result = standin::EvaluateCondition(templateText, lookup);
    Require(result >= 0 && result <= 3);
    // Blank text is no condition; anything else is one (or an error).
    if (templateText.find_first_not_of(L" \t\r\n") == std::wstring::npos)
        Require(result == 2);
    return 0;
}
