// The stand-in keeps record fields and property values compact; what comes
// back through the installer calls must be every unit that went in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/CompactText.h"
#include "platform/posix/InstallerStandIn.h"
#include "tests/support/StandInTest.h"

namespace {

using standin::CompactText;

// One text for each width, and the units that a narrowing would lose or
// confuse: lone and adjacent surrogates, numbers beyond U+10FFFF, negative
// wchar_t, an embedded NUL.
const std::vector<std::wstring>& TextsOfEveryWidth() {
    // The numbers beyond 0xFFFF need a 32-bit wchar_t, as on Linux. The last text passes its
    // length of 4, because a constructor reading a C string would stop at the NUL after one unit.
    // No text is empty, which the size() - 1 in KeepsEveryUnit relies on.
    static const std::vector<std::wstring> texts = {
        L"C:\\Links\\a",
        L"C:\\\u00e9t\u00e9\u00ff",
        L"C:\\\u94fe\u63a5\uffff",
        std::wstring(L"a") + wchar_t(0xD800) + L"b" + wchar_t(0xDFFF),
        std::wstring(L"x") + wchar_t(0xD83D) + wchar_t(0xDE00) + L"y",
        L"\U0001F600 smile",
        std::wstring(L"far") + wchar_t(0x110000) + wchar_t(0x7FFFFFFF),
        std::wstring(L"minus") + wchar_t(-1),
        std::wstring(L"n\0l\u0100", 4),
    };
    return texts;
}

TEST(CompactText, KeepsEveryUnit) {
    for (const std::wstring& text : TextsOfEveryWidth()) {
        SCOPED_TRACE(testing::PrintToString(text));
        const CompactText compact(text);
        EXPECT_EQ(compact.size(), text.size());
        EXPECT_EQ(compact.Wide(), text);
        // The offset runs up to the size itself, where substr still answers with an empty string.
        // Near the end the count of 3 is cut to what is left: at offset 2 of a four-unit text, two
        // units come back.
        for (size_t offset = 0; offset <= text.size(); ++offset)
            EXPECT_EQ(compact.Wide(offset, 3), text.substr(offset, 3)) << offset;
        // One unit fewer than the text is copied into a buffer of '#', so the last '#' shows that
        // CopyTo neither writes past its count nor adds a terminator.
        std::wstring copied(text.size(), L'#');
        compact.CopyTo(&copied[0], text.size() - 1);
        EXPECT_EQ(copied.substr(0, text.size() - 1), text.substr(0, text.size() - 1));
        EXPECT_EQ(copied.back(), L'#') << "nothing beyond the count";
    }
    EXPECT_TRUE(CompactText().empty());
    EXPECT_EQ(CompactText(L"").Wide(), L"");
    // An offset past the end gives an empty text, where std::wstring::substr would throw.
    EXPECT_EQ(CompactText(L"abc").Wide(7, 2), L"");
}

TEST(CompactText, EqualOnlyForTheSameUnits) {
    // Narrowed units must not compare equal: U+0100 and 0x10100 agree in their low 16 bits. Nor
    // are surrogates joined: 0xD83D 0xDE00 is two units and differs from the single unit 0x1F600,
    // though UTF-16 reads the pair as that character.
    const struct {
        std::wstring a;
        std::wstring b;
        bool equal;
    } cases[] = {
        {L"same", L"same", true},
        {L"\u00e9", L"\u01e9", false},  // the same low byte, another width
        {L"\u0100", std::wstring(1, wchar_t(0x10100)), false},
        {std::wstring(1, wchar_t(0xD83D)) + wchar_t(0xDE00), L"\U0001F600", false},
        {L"ab", L"abc", false},
        {L"", L"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " / " + testing::PrintToString(c.b));
        EXPECT_EQ(CompactText(c.a) == CompactText(c.b), c.equal);
        EXPECT_EQ(CompactText(c.a) != CompactText(c.b), !c.equal);
        // A plain wide view on the right must give the same answer as a compact text.
        EXPECT_EQ(CompactText(c.a) == std::wstring_view(c.b), c.equal);
    }
}

TEST(CompactText, FindsWhatStandsWhere) {
    const std::wstring wide = std::wstring(L"Tessaline:Scan: \u94fe") + wchar_t(0x1F600);
    // `from` is the first position tried. In "Tessaline:Scan: ok" the second colon stands at 14,
    // so a search for ": " from 10 finds it and one from 15 does not. An empty part is found at
    // `from` itself as long as that is at most the size, 18 here; from 19 it is not found. In the
    // last case the low bytes agree but the units do not.
    const struct {
        std::wstring text;
        std::wstring part;
        size_t from;
        size_t found;
    } cases[] = {
        {L"Tessaline:Scan: ok", L": ", 10, 14},
        {L"Tessaline:Scan: ok", L": ", 15, CompactText::npos},
        {L"Tessaline:Scan: ok", L"ok", 0, 16},
        {L"Tessaline:Scan: ok", L"ok!", 0, CompactText::npos},
        {L"Tessaline:Scan: ok", L"", 18, 18},
        {L"Tessaline:Scan: ok", L"", 19, CompactText::npos},
        {wide, std::wstring(1, wchar_t(0x1F600)), 0, 17},
        {wide, L"\u94fe", 0, 16},
        {L"\u00e9", L"\u01e9", 0, CompactText::npos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " " + testing::PrintToString(c.part));
        const CompactText compact(c.text);
        EXPECT_EQ(compact.Find(c.part, c.from), c.found);
        if (c.found != CompactText::npos) {
            // What Find reports must also hold for HasAt at the same position.
            EXPECT_TRUE(compact.HasAt(c.found, c.part));
        }
    }
    // Position 3 lies beyond a text of two units, so even an empty part is not there. In the next
    // check "bc" begins to match at 1 but runs past the end.
    EXPECT_FALSE(CompactText(L"ab").HasAt(3, L""));
    EXPECT_FALSE(CompactText(L"ab").HasAt(1, L"bc"));
}

class CompactInstallerText : public testsupport::StandInTest {};

// Record fields, properties, formatting and the log hand back what they
// were given, at every width; the counts are in wchar_t units as before.
TEST_F(CompactInstallerText, InstallerCallsGiveBackEveryUnit) {
    const MSIHANDLE session = standin::CreateSession(0);
    const MSIHANDLE record = MsiCreateRecord(1);
    ASSERT_NE(session, 0u);
    ASSERT_NE(record, 0u);
    for (const std::wstring& text : TextsOfEveryWidth()) {
        SCOPED_TRACE(testing::PrintToString(text));
        // Up to the first NUL: what a C string carries into the calls.
        const std::wstring given = text.c_str();
        // Takes a getter through the sizes a caller may offer. For a text of six units, a null
        // buffer yields the count 6, without the null. Room for 6 is one short: five units and a
        // null are written and ERROR_MORE_DATA comes back. Room for 7 succeeds and sets the count
        // to 6. The result is the text read in the last call.
        const auto readBack = [&](auto read) {
            DWORD count = 0;
            EXPECT_EQ(read(nullptr, &count), ERROR_SUCCESS);
            EXPECT_EQ(count, given.size());
            std::wstring buffer(given.size() + 1, L'#');
            DWORD room = static_cast<DWORD>(given.size());
            EXPECT_EQ(read(&buffer[0], &room), ERROR_MORE_DATA);
            EXPECT_EQ(buffer.substr(0, given.size()), given.substr(0, given.size() - 1) + L'\0');
            room = static_cast<DWORD>(buffer.size());
            EXPECT_EQ(read(&buffer[0], &room), ERROR_SUCCESS);
            EXPECT_EQ(room, given.size());
            return buffer.substr(0, room);
        };

        ASSERT_EQ(MsiRecordSetStringW(record, 1, given.c_str()), ERROR_SUCCESS);
        EXPECT_EQ(
            readBack([&](LPWSTR b, DWORD* c) { return MsiRecordGetStringW(record, 1, b, c); }),
            given);
        ASSERT_EQ(MsiSetPropertyW(session, L"P", given.c_str()), ERROR_SUCCESS);
        EXPECT_EQ(
            readBack([&](LPWSTR b, DWORD* c) { return MsiGetPropertyW(session, L"P", b, c); }),
            given);

        // A template that formats to itself, and one that does not.
        ASSERT_EQ(MsiRecordSetStringW(record, 0, given.c_str()), ERROR_SUCCESS);
        EXPECT_EQ(
            readBack([&](LPWSTR b, DWORD* c) { return MsiFormatRecordW(session, record, b, c); }),
            given);
        EXPECT_EQ(MsiProcessMessage(session, INSTALLMESSAGE_INFO, record), 0);
        // The property P and field 1 still hold `given` from the steps above, so this template
        // formats to three copies of it: the literal text, [P] and the group {[1]}.
        ASSERT_EQ(MsiRecordSetStringW(record, 0, (given + L"[P]{[1]}").c_str()), ERROR_SUCCESS);
        EXPECT_EQ(MsiProcessMessage(session, INSTALLMESSAGE_INFO, record), 0);
        EXPECT_EQ(standin::InstallerLog(session),
                  (std::vector<std::wstring>{given, given + given + given}));
        // The log gathers lines over the session's life; clearing it lets the next text expect
        // exactly two lines again.
        standin::ClearInstallerLog(session);
    }
    MsiCloseHandle(record);
    MsiCloseHandle(session);
}

// A sink reads each line where the session keeps it, at any width.
TEST_F(CompactInstallerText, SinkReadsTheLineAsWritten) {
    const MSIHANDLE session = standin::CreateSession(0);
    // With no numbered fields the record holds only field 0, the template that becomes the line.
    const MSIHANDLE record = MsiCreateRecord(0);
    std::vector<std::wstring> received;
    // The sink writes to `received` by reference, so that vector must live until the session is
    // closed at the end of the test.
    standin::SetCompactInstallerLogSink(
        session, [&received](const CompactText& line) { received.push_back(line.Wide()); });
    for (const std::wstring& text : TextsOfEveryWidth()) {
        MsiRecordSetStringW(record, 0, text.c_str());
        MsiProcessMessage(session, INSTALLMESSAGE_INFO, record);
    }
    std::vector<std::wstring> expected;
    // c_str() cuts at the first NUL here just as in the call above, so the last line expected is
    // "n". Comparing whole vectors also checks the order and that no line came twice.
    for (const std::wstring& text : TextsOfEveryWidth())
        expected.push_back(text.c_str());
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(standin::InstallerLog(session).empty()) << "nothing kept beside the sink";
    MsiCloseHandle(record);
    MsiCloseHandle(session);
}

}  // namespace
