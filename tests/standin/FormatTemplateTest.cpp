/*
 * Runs FormatTemplate over tables of templates, fields and expected texts, and checks which
 * references are replaced, dropped or kept as written. The pointer to the property lookup selects
 * the rules: with a lookup the full session rules apply, with a null pointer only field references
 * are replaced. Separate tests cover the empty template, a null character in the result, very deep
 * input and a lookup that holds nothing. The last test goes through MsiFormatRecordW instead,
 * because references to files and components get their text from a session handle.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/posix/FormatAndCondition.h"
#include "platform/posix/FormatPropertyMap.h"
#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/WideText.h"
#include "tests/support/StandInTest.h"

namespace {

using Fields = std::vector<std::optional<std::wstring>>;

// One row of a table. Field [1] is fields[0], and std::nullopt stands for a null field. The rule
// is only printed when the row fails.
struct FormatCase {
    const char* rule;
    std::wstring templateText;
    Fields fields;
    std::wstring expected;
};

// The values are chosen to look like names or references. PropC leads to PropB, PropB to PropA and
// PropA to "surprise", so each extra pair of brackets around [PropC] goes one step further along
// the chain. The object is static, so the pointer that tests take from it stays valid between
// calls.
const standin::PropertyLookup& Lookup() {
    static const standin::PropertyLookup lookup = standin::LookupIn({
        {L"prop", L"val"},
        {L"one", L"mercury"},
        {L"two", L"venus"},
        {L"Empty", L""},
        {L"PropA", L"surprise"},
        {L"PropB", L"PropA"},
        {L"PropC", L"PropB"},
        {L"Bracketed", L"[PropA]"},
        {L"BracketedName", L"[prop]"},
        {L"dummya", L"foo"},
        {L"NamesField", L"1"},
        {L"BracketedField", L"[2]"},
        {L"b", L"ball"},
        {L"Escaping", L"\\blath"},
        {L"Known", L"value"},
    });
    return lookup;
}

// The variable goes with the test: the base fixture puts the environment back.
class FormatTemplateTest : public testsupport::StandInTest {
protected:
    // The base fixture is set up first because it is the one that puts the environment back after
    // the test. The last argument of setenv replaces a value that the variable may already have.
    void SetUp() override {
        StandInTest::SetUp();
        setenv("TESSALINE_FORMAT_PROBE", "from env", 1);
    }
};

// A null `properties` asks for formatting without a session. EXPECT_EQ lets the remaining rows run
// after a failure, and each failure names its rule and template.
void ExpectCases(const std::vector<FormatCase>& cases, const standin::PropertyLookup* properties) {
    for (const auto& c : cases) {
        EXPECT_EQ(standin::FormatTemplate(c.templateText, c.fields, properties), c.expected)
            << c.rule << ": " << standin::ToUtf8(c.templateText);
    }
}

// References resolve from the inside out: in [[[PropC]]] the inner part gives PropB, then [PropB]
// gives PropA, then [PropA] gives "surprise". A field's value may itself name properties but not
// fields, so field 1 holding "[2]" yields "[2]". A property's value is not formatted again, though
// it can serve as the name for the brackets around it.
TEST_F(FormatTemplateTest, WithSession) {
    const Fields booHoo = {L"boo", L"hoo"};
    // A group loses its braces when its references have values and vanishes when one is empty;
    // without a reference it keeps its braces, and an escape does not count as one. A group ends
    // at the first closing brace, so "{x{[Unknown]}y}" leaves "y}". Once "{{" finds no "}}", later
    // groups stay text: with fields 1, 2 and null, "{{[1]}[2]} {[3]}{[1][2]}" gives "{{1}2}
    // {}{12}", while the same tail after a paired "{{[1]}}" gives " 12".
    const std::vector<FormatCase> cases = {
        // Fields.
        {"field", L"[1] [2]", booHoo, L"boo hoo"},
        {"field with leading zero", L"[01]", booHoo, L"boo"},
        {"missing field", L"a[3]b", booHoo, L"ab"},
        {"field far past the end", L"a[99999999999999999999]b", booHoo, L"ab"},
        {"null field", L"a[2]b", {L"x", std::nullopt}, L"ab"},
        {"field 0 is the template", L"[1] test [0]", booHoo, L"boo test [1] test [0]"},
        {"field value names no field", L"[1]", {L"[2]", L"x"}, L"[2]"},
        {"field value names a property", L"[1]", {L"[prop]"}, L"val"},
        {"field value with an unknown property", L"a[1]b", {L"x[Unknown]y"}, L"axyb"},
        {"field value naming itself", L"[1]", {L"[1][prop]"}, L"[1]val"},
        {"field value's property decides the group", L"{a[1]b}", {L"[Unknown]"}, L""},
        {"field value with a group", L"[1]", {L"{[prop]}{x}"}, L"val{x}"},
        {"field value is formatted once", L"[[1]]", {L"[PropC]"}, L"PropA"},
        // Properties.
        {"property", L"[prop]", {}, L"val"},
        {"unknown property", L"[1] [invalid] [2]", booHoo, L"boo  hoo"},
        {"property named by whitespace", L"a[\t]b", {}, L"ab"},
        {"property value is not formatted", L"[Bracketed]", {}, L"[PropA]"},
        // Inside out.
        {"nested property", L"[[PropC]]", {}, L"PropA"},
        {"twice nested property", L"[[[PropC]]]", {}, L"surprise"},
        {"name built from a field", L"[dummy[1]]", {L"a"}, L"foo"},
        {"name from a field", L"[[1]]", {L"prop"}, L"val"},
        {"name taken as written after substitution", L"[[Bracketed]]", {}, L""},
        {"field number from a field", L"[[1]]", {L"2", L"hey"}, L"hey"},
        {"field number from a property names no field",
         L"[NamesField] [[NamesField]] [BracketedField]",
         {L"aaa", L"bbb", L"ccc"},
         L"1 [1] [2]"},
        // Environment and costing keys.
        {"environment", L"<[%TESSALINE_FORMAT_PROBE]>", {}, L"<from env>"},
        {"environment name ignores case", L"[%tessaline_format_probe]", {}, L"from env"},
        {"unset environment", L"a[%TESSALINE_NOT_SET_ANYWHERE]b", {}, L"ab"},
        {"file key", L"a[#file]b", {}, L"ab"},
        {"file key, short form", L"a[!file]b", {}, L"ab"},
        {"component directory", L"a[$comp]b", {}, L"ab"},
        // Escapes.
        {"escape", L"[1] [2] [\\x]", booHoo, L"boo hoo x"},
        {"escaped open bracket", L"[\\[]", {}, L"["},
        {"escaped close bracket", L"[\\]]", {}, L"]"},
        {"escaped brackets around text", L"[\\[]Bracket Text[\\]]", {}, L"[Bracket Text]"},
        {"escape keeps its first character", L"[\\3asdf]", {}, L"3"},
        {"escape is not a property", L"[\\b]", {}, L"b"},
        {"escaped text is not formatted again", L"[\\[]prop]", {}, L"[prop]"},
        {"escaped text names nothing", L"[[\\3asdf]]", {L"a", L"b", L"c"}, L"[3]"},
        {"escape from a property value", L"[[Escaping]]", {}, L"b"},
        {"unclosed escape", L"[\\[", {}, L"[\\["},
        {"tilde with more is a property", L"[1] [~abc] [2]", booHoo, L"boo  hoo"},
        // Unmatched brackets and braces.
        {"lone close bracket", L"a[1]b]", {L"2"}, L"a2b]"},
        {"close bracket first", L"]a[1]b", {L"2"}, L"]a2b"},
        {"unclosed bracket keeps the rest as written", L"[a[1]b", {L"2"}, L"[a[1]b"},
        {"empty brackets", L"[[]", {}, L"[[]"},
        {"brackets with nothing in them", L"a[]b", {}, L"ab"},
        {"group with nothing in brackets", L"a{x[]y}b", {}, L"ab"},
        {"lone close brace", L"[1]}", {L"hoo"}, L"hoo}"},
        {"unclosed brace keeps formatting", L"{[1]", {L"hoo"}, L"{hoo"},
        {"bracket left open in a group", L"{[1.} [1]", {L"hoo"}, L"{[1.} hoo"},
        // Groups.
        {"group example", L"[1] {[noprop] [1]} {abcdef}", {L"one"}, L"one  {abcdef}"},
        {"group with known properties",
         L"{a[one]bc[two]de[one]f}",
         {},
         L"amercurybcvenusdemercuryf"},
        {"group with an empty property", L"{a[one]bc[Empty]de[two]f}", {}, L""},
        {"group with an unknown property", L"x{[Unknown]}y", {}, L"xy"},
        {"group with a known property", L"{[Known]}", {}, L"value"},
        {"group with fields", L"{[1] [2]}", booHoo, L"boo hoo"},
        {"group with a null field", L"a{b[1]c}d", {std::nullopt}, L"ad"},
        {"group without references", L"{text}", {}, L"{text}"},
        {"group with a blank", L"{ }", {}, L"{ }"},
        {"empty group", L"a{}b", {}, L"ab"},
        {"group with a costing key", L"{a[#file]b}", {}, L""},
        {"group with an escape only", L"{[\\x]}", {}, L"{x}"},
        {"groups do not nest", L"{abc{d[one]ef}}", {}, L"abc{dmercuryef}"},
        {"groups do not nest, last brace missing", L"{abc{d[one]ef}", {}, L"abc{dmercuryef"},
        {"group vanishes up to its first close", L"{x{[Unknown]}y}", {}, L"y}"},
        {"braces inside a name", L"[{[1]}]", {L"prop"}, L"val"},
        // Double braces.
        {"double braces drop their text", L"a{{def}}b", {}, L"ab"},
        {"double braces drop references", L"{{[1]}}", {L"hoo"}, L""},
        {"double braces up to the first pair", L" {{a}}}", {}, L" }"},
        {"double braces hide nested groups", L"{abc}{{def}hi{j[one]k}}", {}, L"{abc}"},
        {"third brace is inside", L"{{{def}}hi{jk}}", {}, L"hi{jk}}"},
        {"double braces without a pair", L"{{[1]} }", {L"hoo"}, L"{{hoo} }"},
        {"braces after unpaired double braces are text",
         L"{{[1]}[2]} {[3]}{[1][2]}",
         {L"1", L"2", std::nullopt},
         L"{{1}2} {}{12}"},
        {"double braces then groups", L"{{[1]}} {[3]}{[1][2]}", {L"1", L"2", std::nullopt}, L" 12"},
        {"double braces inside a name", L"[1{{boo}}]", {L"hoo"}, L"[1]"},
    };
    // A non-null lookup is what makes properties, escapes, environment names and costing keys
    // count in these rows.
    ExpectCases(cases, &Lookup());
}

// With a lookup, [~] becomes a real null character inside the result, so code that measures the
// text by its terminator would see only "boo ".
TEST_F(FormatTemplateTest, NullCharacterCountsInTheLength) {
    const std::wstring formatted =
        standin::FormatTemplate(L"[1] [~] [2]", {L"boo", L"hoo"}, &Lookup());
    // The length must be given, as a string built from the literal alone would end at the embedded
    // null. It counts 3 for "boo", 1 each for the space, the null and the second space, and 3 for
    // "hoo", which makes 9.
    EXPECT_EQ(formatted, std::wstring(L"boo \0 hoo", 9));
    EXPECT_EQ(formatted.size(), 9u);
}

// Without a lookup a bracket that is not a plain field number stays as written, and so does [0],
// which names the template when there is a session. A reference left as written also keeps its
// group's braces: in "{[1][2][3][bad]}" the absent field 3 would remove the group, but [bad]
// preserves it. Nested numbers are joined before they are looked up: in [[3][1]] field 3 gives "1"
// and field 1 gives "2", so field 12, "big", is read.
TEST_F(FormatTemplateTest, WithoutSessionOnlyFieldsAreReplaced) {
    const Fields booHoo = {L"boo", L"hoo"};
    const std::vector<FormatCase> cases = {
        {"fields and a property", L"[1] [2] [property]", booHoo, L"boo hoo [property]"},
        {"null character stays", L"[1] [~] [2]", booHoo, L"boo [~] hoo"},
        {"escape stays", L"[1] [2] [\\x]", booHoo, L"boo hoo [\\x]"},
        {"escaped brackets stay", L"[\\[]Bracket Text[\\]]", {}, L"[\\[]Bracket Text[\\]]"},
        {"environment stays", L"[%TESSALINE_FORMAT_PROBE]", {}, L"[%TESSALINE_FORMAT_PROBE]"},
        {"costing key stays", L"[#file]", {}, L"[#file]"},
        {"groups of fields act", L"{[1] [2]} {} {abc}", booHoo, L"boo hoo  {abc}"},
        {"group with a null field", L"a{b[3]c}d", booHoo, L"ad"},
        {"group with a property keeps its braces", L"{[1][2][3][bad]} {[bad]}", booHoo,
         L"{boohoo[bad]} {[bad]}"},
        {"group with empty brackets", L"{[]}", booHoo, L"{[]}"},
        {"double braces", L"{{def}} {{[1]}}x", booHoo, L" x"},
        {"groups do not nest", L"{abc{d[one]ef}}", {}, L"{abc{d[one]ef}}"},
        {"inner braces are text", L"{a{b}c} {a{b}}", {}, L"{a{b}c} {a{b}}"},
        {"field value is not formatted", L"[1]", {L"[2]", L"x"}, L"[2]"},
        {"field value with a property", L"[1]", {L"[prop]"}, L"[prop]"},
        {"nested field", L"[[1]] [2]", {L"2", L"hey"}, L"hey hey"},
        {"nested field from two",
         L"[[3][1]] [2]",
         {L"2", L"hey", L"1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt, std::nullopt, std::nullopt, L"big"},
         L"big hey"},
        {"field value names no field", L"[[1]] [2]", {L"[2]", L"hey"}, L"[[2]] hey"},
        {"negative index", L"[-1]", booHoo, L"[-1]"},
        {"field 0", L"[0]", booHoo, L"[0]"},
        {"index past the end", L"[100]", booHoo, L""},
        {"blank before the index", L"[ 1]", booHoo, L"[ 1]"},
        {"empty brackets", L"[]", booHoo, L"[]"},
    };
    ExpectCases(cases, nullptr);
}

// An empty template is replaced by a listing with "number: value " for each field, including the
// trailing space.
TEST_F(FormatTemplateTest, EmptyTemplateListsTheFields) {
    EXPECT_EQ(standin::FormatTemplate(L"", {L"v1", L"v2"}, &Lookup()), L"1: v1 2: v2 ");
    // Listed values follow the same rules as referenced ones: "[2]" names no field and stays,
    // [prop] becomes "val", and [noprop] becomes empty, which leaves two spaces after "4:".
    EXPECT_EQ(standin::FormatTemplate(L"", {L"[2]", L"stuff", L"[prop]", L"[noprop]"}, &Lookup()),
              L"1: [2] 2: stuff 3: val 4:  ");
    // A null field keeps its number and prints as empty text. Without a lookup [prop] is not
    // replaced.
    EXPECT_EQ(standin::FormatTemplate(L"", {L"boo", std::nullopt, L"[prop]"}, nullptr),
              L"1: boo 2:  3: [prop] ");
    EXPECT_EQ(standin::FormatTemplate(L"", {}, &Lookup()), L"");
}

// Deep or hostile templates end, and unmatched openers keep their text.
TEST_F(FormatTemplateTest, DeepNestingStaysBounded) {
    // Large enough to expose a parser that uses call stack for each level, or one that rescans the
    // rest of the text for each opener, which would take about 100000 times 100000 steps.
    const size_t depth = 100000;
    const std::wstring opens(depth, L'['), closes(depth, L']');
    EXPECT_EQ(standin::FormatTemplate(opens, {}, &Lookup()), opens);
    EXPECT_EQ(standin::FormatTemplate(std::wstring(depth, L'{'), {}, &Lookup()),
              std::wstring(depth, L'{'));
    // The results of the balanced inputs are not compared; these checks only ask that formatting
    // ends and throws nothing.
    const std::wstring balanced = opens + L"x" + closes;
    EXPECT_NO_THROW(standin::FormatTemplate(balanced, {}, &Lookup()));
    const std::wstring groups = std::wstring(depth, L'{') + L"[Known]" + std::wstring(depth, L'}');
    EXPECT_NO_THROW(standin::FormatTemplate(groups, {}, &Lookup()));
    // The space after each brace keeps two openers from forming "{{", so this input exercises
    // single groups that are never closed.
    std::wstring spacedGroups;
    for (size_t i = 0; i < depth; ++i)
        spacedGroups += L"{ ";
    EXPECT_NO_THROW(standin::FormatTemplate(spacedGroups + L"[Known]", {}, nullptr));
    // Many "{{" with one "}}" far away: each part is searched once.
    std::wstring doubles;
    // Each "{{x} " opens double braces but closes only one, so without a "}}" anywhere the text
    // comes back unchanged. With "}}" appended, the first "{{" reaches it and everything between
    // is dropped, leaving just [1], which is "v".
    for (size_t i = 0; i < depth; ++i)
        doubles += L"{{x} ";
    EXPECT_EQ(standin::FormatTemplate(doubles, {}, &Lookup()), doubles);
    EXPECT_EQ(standin::FormatTemplate(doubles + L"}}[1]", {L"v"}, &Lookup()), L"v");
    // A field referenced many times whose value is long is formatted once.
    const std::wstring longValue(depth, L'[');
    EXPECT_EQ(standin::FormatTemplate(L"[1][1][1]", {longValue}, &Lookup()),
              longValue + longValue + longValue);
}

// A lookup that holds nothing still counts as a session because the pointer is not null. So [prop]
// is replaced by empty text and its group vanishes, instead of both staying as written.
TEST_F(FormatTemplateTest, EmptyLookupReadsEveryPropertyAsUnset) {
    const standin::PropertyLookup none;
    EXPECT_EQ(standin::FormatTemplate(L"a[prop]b{[prop]}", {}, &none), L"ab");
}

// "[#file]", "[!file]" and "[$component]" as a session gives them: nothing
// before costing, then what costing placed; never in a deferred session.
TEST_F(FormatTemplateTest, CostedReferencesComeFromTheSessionOnceCostingPlacedThePackage) {
    // Field 0 of a record is its template, so a record without further fields is enough. `count`
    // goes in as the buffer's capacity and comes back as the length without the terminator, which
    // is why it is set anew for each call and then used to build the string. Expected texts have
    // to fit in 255 characters.
    const auto format = [](MSIHANDLE session, const std::wstring& text) {
        const MSIHANDLE record = MsiCreateRecord(0);
        MsiRecordSetStringW(record, 0, text.c_str());
        wchar_t buffer[256] = {};
        DWORD count = 256;
        EXPECT_EQ(MsiFormatRecordW(session, record, buffer, &count), 0u);
        MsiCloseHandle(record);
        return std::wstring(buffer, count);
    };
    // Four references stand around three bars, followed by two groups. When none of them has a
    // value, the references are empty and both groups vanish, which leaves "|||".
    const std::wstring text = L"[#App]|[!App]|[$Main]|[#Gone]{x[#Gone]}{y[$Main]}";
    const MSIHANDLE session = standin::CreateSession(0);
    EXPECT_EQ(format(session, text), L"|||") << "before costing";
    // Names are given with their leading sign, which is part of the key. "#Gone" is set to empty
    // text, so it still removes the group with "x", while "$Main" now has a value and its group
    // becomes "yC:\P\".
    ASSERT_TRUE(standin::SetCostedReferences(session, {{L"#App", L"C:\\P\\app.exe"},
                                                       {L"!App", L"C:\\P\\app.exe"},
                                                       {L"$Main", L"C:\\P\\"},
                                                       {L"#Gone", L""}}));
    EXPECT_EQ(format(session, text), L"C:\\P\\app.exe|C:\\P\\app.exe|C:\\P\\|yC:\\P\\");
    // The bare names App and Main find nothing, so the costed entries do not leak into the
    // properties.
    EXPECT_EQ(format(session, L"[App][Main]"), L"") << "not properties";
    MsiCloseHandle(session);

    // Setting the references succeeds on a deferred session too, but formatting there still reads
    // them as empty.
    const MSIHANDLE deferred = standin::CreateDeferredSession(L"data");
    ASSERT_TRUE(standin::SetCostedReferences(deferred, {{L"#App", L"C:\\P\\app.exe"}}));
    EXPECT_EQ(format(deferred, L"[#App]"), L"");
    MsiCloseHandle(deferred);
}

}  // namespace
