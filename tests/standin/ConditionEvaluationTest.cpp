/*
 * Feeds condition strings to EvaluateCondition and compares the answer with one of four results:
 * false, true, none for a blank text and error for a malformed one. Most tests are tables run by
 * one helper against a shared, fixed set of properties, plus two environment variables that the
 * fixture sets before each test. The tables go from operators and lone operands to comparisons,
 * where the kind of each operand decides between integer and text rules. The last tests call the
 * evaluator directly, with very deep or long input and with an empty lookup.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/posix/FormatAndCondition.h"
#include "platform/posix/FormatPropertyMap.h"
#include "platform/posix/WideText.h"
#include "tests/support/StandInTest.h"

namespace {

// These four numbers match the MSICONDITION values that MsiEvaluateCondition returns.
constexpr int kFalse = 0;
constexpr int kTrue = 1;
constexpr int kNone = 2;
constexpr int kError = 3;

// The condition is a std::wstring rather than a pointer so that a case can carry an embedded NUL,
// as the last syntax error does.
struct ConditionCase {
    std::wstring condition;
    int expected;
};

const standin::PropertyLookup& Lookup() {
    // "-0" and "000" read as the integer 0, while "0 ", "+0", "0x00", "0.0", "0asdf", "--0" and
    // "-" stay text. Empty is present with no value, and Unset is left out on purpose: the tests
    // use it as a name that is not there. Adding a property named Unset, X, A or B would change
    // what cases below mean.
    static const standin::PropertyLookup lookup = standin::LookupIn({
        {L"Known", L"value"},      {L"Zero", L"0"},
        {L"Empty", L""},           {L"mm", L"5"},
        {L"Seven", L"7"},          {L"Fifty", L"50"},
        {L"FiftyVal", L"50val"},   {L"NegativeZero", L"-0"},
        {L"Zeros", L"000"},        {L"TrailingBlank", L"0 "},
        {L"Plus", L"+0"},          {L"Hex", L"0x00"},
        {L"Decimal", L"0.0"},      {L"Word", L"0asdf"},
        {L"DoubleMinus", L"--0"},  {L"Minus", L"-"},
        {L"Big", L"1234"},         {L"One", L"1"},
        {L"Four", L"4"},           {L"Wordy", L"one 1234"},
        {L"Version", L"1.1.4322"}, {L"_1", L"x"},
    });
    return lookup;
}

// The variables go with the test: the base fixture puts the environment back.
class ConditionEvaluationTest : public testsupport::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        setenv("TESSALINE_CONDITION_PROBE", "on", 1);
        // As integers 12 > 3 holds, as text "12" > "3" does not, so this value shows that a
        // variable can be read as an integer.
        setenv("TESSALINE_CONDITION_NUMBER", "12", 1);
    }

    // A failed case does not stop the loop, so one run shows all failures of a table. The
    // condition is printed because each failure reports the same source line.
    static void ExpectCases(const std::vector<ConditionCase>& cases) {
        for (const auto& c : cases) {
            EXPECT_EQ(standin::EvaluateCondition(c.condition, Lookup()), c.expected)
                << standin::ToUtf8(c.condition);
        }
    }
};

TEST_F(ConditionEvaluationTest, BlankIsNone) {
    ExpectCases({{L"", kNone}, {L" ", kNone}, {L" \t\r\n ", kNone}});
}

TEST_F(ConditionEvaluationTest, LogicalOperatorsAndTheirBinding) {
    // The binding cases are chosen so that another grouping gives another answer. "1 OR 0 AND 0"
    // is 1 OR (0 AND 0), true, while (1 OR 0) AND 0 would be false. "0 IMP 0 IMP 0" is (0 IMP 0)
    // IMP 0, false, while grouping from the right would give true.
    ExpectCases({
        {L"1 AND 0", kFalse},
        {L"0 OR 1", kTrue},
        {L"1 XOR 1", kFalse},
        {L"1 XOR 0", kTrue},
        {L"0 EQV 0", kTrue},
        {L"0 EQV 1", kFalse},
        {L"1 IMP 0", kFalse},
        {L"0 IMP 0", kTrue},
        {L"NOT 0", kTrue},
        {L"NOT NOT 0", kFalse},
        // NOT binds tightest, then AND, OR, XOR, EQV, IMP.
        {L"NOT 0 AND 0", kFalse},
        {L"NOT (0 AND 0)", kTrue},
        {L"1 OR 0 AND 0", kTrue},
        {L"0 AND 0 OR 1", kTrue},
        {L"1 OR 1 XOR 1", kFalse},
        {L"0 IMP 0 EQV 0", kTrue},
        {L"0 IMP 1 XOR 1", kTrue},
        {L"1 IMP 1 OR 0", kTrue},
        // Left to right within one level.
        {L"1 XOR 1 XOR 1", kTrue},
        {L"0 IMP 0 IMP 0", kFalse},
        // Any case.
        {L"not 0 and 1 Or 0", kTrue},
        {L"1 xOr 1", kFalse},
        {L"0 eqv 0", kTrue},
        {L"1 Imp 0", kFalse},
        {L"(((((1)))))", kTrue},
        {L"(0)", kFalse},
    });
}

TEST_F(ConditionEvaluationTest, LoneOperands) {
    // A literal integer counts by its value, but a property or quoted string counts by not being
    // empty. So 0 is false, while "0" in quotes and the property Zero are true.
    ExpectCases({
        {L"Known", kTrue},
        {L"Zero", kTrue},  // a property with a value is true, whatever the value
        {L"Empty", kFalse},
        {L"Unset", kFalse},
        {L"known", kFalse},  // names are case-sensitive
        {L"_1", kTrue},
        {L"NOT Unset", kTrue},
        {L"0", kFalse},
        {L"1", kTrue},
        {L"-1", kTrue},
        {L"\"0\"", kTrue},
        {L"\"\"", kFalse},
        {L"NOT \"A\"", kFalse},
        {L"%TESSALINE_CONDITION_PROBE", kTrue},
        {L"%TESSALINE_NOT_SET_ANYWHERE", kFalse},
        {L"&NoFeature", kFalse},  // an unknown state
        {L"NOT $NoComponent", kTrue},
    });
}

TEST_F(ConditionEvaluationTest, IntegerComparisons) {
    // On integers, >< asks for a common bit: 3 and 1 share one, 3 and 4 do not. << compares the
    // high 16 bits of the left side with the right side, and >> the low 16 bits: 65537 is 0x10001,
    // so both halves are 1. The right side is not cut down, so 65537 << 65537 is false. The high
    // half of -1 is taken unsigned, as 65535.
    ExpectCases({
        {L"0 = 0", kTrue},
        {L"0 <> 0", kFalse},
        {L"0 = 1", kFalse},
        {L"0 < 1", kTrue},
        {L"1 > 1", kFalse},
        {L"1 >= 1", kTrue},
        {L"1 <= 0", kFalse},
        {L"-1 < 0", kTrue},
        {L"1 ~>= 1", kTrue},
        {L"12 > 3", kTrue},  // as integers, not as text
        // Bitwise forms of the substring operators.
        {L"3 >< 1", kTrue},
        {L"3 >< 4", kFalse},
        {L"65536 << 1", kTrue},
        {L"65537 >> 1", kTrue},
        {L"65537 << 65537", kFalse},
        {L"-1 << 65535", kTrue},
    });
}

TEST_F(ConditionEvaluationTest, StringComparisons) {
    // Text is compared unit by unit, so "a" (0x61) sorts after "B" (0x42) until ~ folds the case,
    // which also covers letters beyond ASCII. U+1F600 counts as its first surrogate, 0xD83D, below
    // 0xFF5E, although as one wchar_t it would be larger. << asks for a prefix and >> for a
    // suffix. In the last case NOT applies to the whole comparison, which is false.
    ExpectCases({
        {L"\"A\" < \"B\"", kTrue},
        {L"\"100\" < \"21\"", kTrue},  // lexical
        {L"\"1\" > \"12\"", kFalse},
        {L"\"A\" = \"a\"", kFalse},
        {L"\"A\" ~= \"a\"", kTrue},
        {L"\"A\" <> \"a\"", kTrue},
        {L"\"A\" ~<> \"a\"", kFalse},
        {L"\"a\" < \"B\"", kFalse},
        {L"\"a\" ~< \"B\"", kTrue},
        {L"\"\u00C9t\u00C9\" ~= \"\u00E9t\u00E9\"", kTrue},
        {L"\"\U0001F600\" < \"\uFF5E\"", kTrue},  // UTF-16 order: a surrogate sorts below U+FF5E
        {L"\"A B\" = \"A B\"", kTrue},
        // Substrings.
        {L"\"ASFD\" >< \"S\"", kTrue},
        {L"\"ASFD\" >< \"s\"", kFalse},
        {L"\"ASFD\" ~>< \"s\"", kTrue},
        {L"\"ASFD\" ~>< \"sss\"", kFalse},
        {L"\"hithere\" << \"hi\"", kTrue},
        {L"\"hithere\" << \"there\"", kFalse},
        {L"\"hi\" << \"hithere\"", kFalse},
        {L"\"hithere\" >> \"there\"", kTrue},
        {L"\"hithere\" >> \"hi\"", kFalse},
        {L"\"Testing\" ~<< \"TEST\"", kTrue},
        {L"\"Testing\" ~>> \"ING\"", kTrue},
        {L"\"ASFD\" >< \"\"", kTrue},  // an empty right side is found
        {L"\"\" >< \"\"", kFalse},     // an empty left side holds nothing
        {L"Unset << \"\"", kFalse},
        {L"NOT Unset ~<< \"Testing\"", kTrue},
    });
}

TEST_F(ConditionEvaluationTest, IntegersAgainstStrings) {
    // When an integer meets text that is no integer, only <> and ~<> are true: "2 <= FiftyVal" is
    // false even though "2" sorts before "50val". Two integer-like properties compare as integers,
    // so 7 <= 50 holds where the texts would not. Big >< One tests 1234 against bit 1 and finds
    // none, though the text "1234" contains "1"; Wordy is no integer, so there the text search
    // applies. Version gets no special order: "4322" sorts after "14322" because '4' is above '1'.
    ExpectCases({
        // A quoted string is never an integer.
        {L"1 = \"1\"", kFalse},
        {L"1 ~= \"1\"", kFalse},
        {L"\"A\" = 1", kFalse},
        {L"0 < \"100\"", kFalse},
        {L"100 > \"0\"", kFalse},
        {L"1 >< \"1\"", kFalse},
        {L"1 <> \"1\"", kTrue},
        {L"\"A\" <> 1", kTrue},
        {L"\"A\" ~<> 1", kTrue},
        {L"0 = \"\"", kFalse},
        {L"1 AND \"\"", kFalse},
        {L"1 AND \"1\"", kTrue},
        // A property value that reads as an integer is one against integers...
        {L"mm = 5", kTrue},
        {L"mm < 12", kTrue},
        {L"5 = mm", kTrue},
        {L"NegativeZero = 0", kTrue},
        {L"Zeros = 0", kTrue},
        {L"Seven <= Fifty", kTrue},
        // ... and text against quoted strings.
        {L"mm = \"5\"", kTrue},
        {L"mm < \"12\"", kFalse},
        {L"One < \"1\"", kFalse},
        // Values that do not read as integers.
        {L"TrailingBlank = 0", kFalse},
        {L"TrailingBlank <> 0", kTrue},
        {L"Plus = 0", kFalse},
        {L"Hex = 0", kFalse},
        {L"Decimal = 0", kFalse},
        {L"Decimal <> 0", kTrue},
        {L"Word = 0", kFalse},
        {L"DoubleMinus = 0", kFalse},
        {L"Minus = 0", kFalse},
        {L"2 <= FiftyVal", kFalse},
        {L"Seven <= FiftyVal", kFalse},  // text: "7" > "50val"
        // Two integer-like properties use the bitwise substring forms.
        {L"Big >< One", kFalse},
        {L"Big << One", kFalse},
        {L"Big >> Four", kFalse},
        {L"Wordy >< One", kTrue},
        {L"Version < \"1.1.5\"", kTrue},
        {L"Version < \"1.1.14322\"", kFalse},
    });
}

TEST_F(ConditionEvaluationTest, UnsetPropertiesAndEnvironment) {
    // An unset name is not the number 0, so against 0 even >= is false and only the unequal forms
    // are true. The last three cases would tell if a missing feature or component were given a
    // number: read as -1, INSTALLSTATE_UNKNOWN, it would make "&Feature = -1" and "$Component < 0"
    // true.
    ExpectCases({
        {L"Unset = 0", kFalse},
        {L"Unset <> 0", kTrue},
        {L"Unset ~<> 0", kTrue},
        {L"Unset >= 0", kFalse},
        {L"Unset ~= 0", kFalse},
        {L"Unset ~= \"abc\"", kFalse},
        {L"Unset = \"\"", kTrue},  // unset reads as the empty string
        {L"Unset ~= \"\"", kTrue},
        {L"Unset < \"1.1.4322\"", kTrue},
        {L"Unset <> Unset", kFalse},
        {L"%TESSALINE_CONDITION_PROBE = \"on\"", kTrue},
        {L"%tessaline_condition_probe = \"on\"", kTrue},  // names ignore case
        {L"%TESSALINE_CONDITION_NUMBER > 3", kTrue},
        {L"%TESSALINE_NOT_SET_ANYWHERE = \"\"", kTrue},
        // A feature or component that does not exist has no state: it reads
        // as no value, as an unset property does.
        {L"&nofeature=\"\"", kTrue},
        {L"!nofeature=\"\"", kTrue},
        {L"$nocomponent=\"\"", kTrue},
        {L"?nocomponent=\"\"", kTrue},
        {L"&nofeature<>3", kTrue},
        {L"&Feature = -1", kFalse},
        {L"!Feature = 3", kFalse},
        {L"$Component < 0", kFalse},
    });
}

TEST_F(ConditionEvaluationTest, SyntaxErrors) {
    // The tilde must touch its operator, comparisons do not chain, and a parenthesised expression
    // cannot be an operand of one. IMPL is not taken as IMP with a rest, and the name after a
    // prefix such as & cannot start with a digit. In the last case the NUL is an invalid
    // character, not the end of the text.
    ExpectCases({
        {L"0 >=", kError},
        {L"\"A\" ~ = \"a\"", kError},
        {L"~ =", kError},
        {L"~not \"A\"", kError},
        {L"((", kError},
        {L"(1", kError},
        {L"1)", kError},
        {L"(((((1))))))", kError},
        {L"()", kError},
        {L"==", kError},
        {L"1 == 1", kError},
        {L"0 < > 0", kError},
        {L"( 1 AND 1 ) = 2", kError},
        {L"1 = 1 = 1", kError},
        {L"1 IMPL 1", kError},
        {L"X != \"\"", kError},
        {L"\"2\" < \"1.1", kError},
        {L"1 AND", kError},
        {L"AND 1", kError},
        {L"NOT", kError},
        {L"1 2", kError},
        {L"A B", kError},
        {L"1.5", kError},
        {L"12abc", kError},
        {L"-", kError},
        {L"%", kError},
        {L"$", kError},
        {L"&1", kError},
        {L"#x", kError},
        {L"1 ~", kError},
        {std::wstring(L"1\0", 2), kError},
    });
}

TEST_F(ConditionEvaluationTest, DeepNestingAnswersErrorWithoutExhaustingTheStack) {
    auto nested = [](size_t depth) {
        return std::wstring(depth, L'(') + L"1" + std::wstring(depth, L')');
    };
    // The nesting limit must lie between these two depths; the million open parentheses must then
    // be refused without a stack frame for each.
    EXPECT_EQ(standin::EvaluateCondition(nested(150), Lookup()), kTrue);
    EXPECT_EQ(standin::EvaluateCondition(nested(1000), Lookup()), kError);
    EXPECT_EQ(standin::EvaluateCondition(std::wstring(1000000, L'('), Lookup()), kError);

    std::wstring nots;
    // The count is odd, so the NOTs turn 1 into 0. A run of NOTs is thus not held to the limit on
    // parentheses.
    for (int i = 0; i < 100001; ++i)
        nots += L"NOT ";
    EXPECT_EQ(standin::EvaluateCondition(nots + L"1", Lookup()), kFalse);

    std::wstring chain = L"1";
    // Each round keeps the value at 1: 1 AND 1 is 1, OR 0 and XOR 0 leave it, EQV 1 gives 1, and 1
    // IMP 1 is 1. The length must not count as nesting.
    for (int i = 0; i < 100000; ++i)
        chain += L" AND 1 OR 0 XOR 0 EQV 1 IMP 1";
    EXPECT_EQ(standin::EvaluateCondition(chain, Lookup()), kTrue);
}

TEST_F(ConditionEvaluationTest, EmptyLookupReadsEveryPropertyAsUnset) {
    const standin::PropertyLookup none;
    // With Lookup() the same condition is true, so the answer here comes from the empty lookup
    // alone.
    EXPECT_EQ(standin::EvaluateCondition(L"Known", none), kFalse);
    EXPECT_EQ(standin::EvaluateCondition(L"Known = \"\"", none), kTrue);
}

}  // namespace
