// LINKS.csv: RFC 4180 text into links, and every refusal as one line naming
// its line.
#include <gtest/gtest.h>

#include "tools/tessaline/CsvReader.h"
#include "tools/tessaline/LinksFile.h"

namespace {

using tessaline::CsvRecord;
using tessaline::LinkDeclaration;
using Fields = std::vector<std::string>;

// The header ends without a line break, so each test adds "\r\n" or "\n" itself. The expected
// refusals quote it too, which ties the wording of the parser's messages to this exact column
// order.
const std::string kHeader = "Id,Symlink,Target,Condition,ReTarget,Exclude";

// Quotes are undone in the expected fields: the raw text "say ""hi""" comes back as say "hi",
// while a comma or CRLF inside quotes stays part of the value.
TEST(CsvReader, ReadsQuotedFieldsAndEitherLineEnd) {
    const struct {
        const char* text;
        std::vector<Fields> records;
    } cases[] = {
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},  // LF, no line end at the end
        {"\"a,b\",\"say \"\"hi\"\"\"\n", {{"a,b", "say \"hi\""}}},
        {"\"two\r\nlines\",x\n", {{"two\r\nlines", "x"}}},
        {"\"\",,\n", {{"", "", ""}}},
        {"\xEF\xBB\xBFId,x\n", {{"Id", "x"}}},  // a byte-order mark is dropped
        {"a\n\n\r\nb\n", {{"a"}, {"b"}}},       // blank lines are passed over
        {"caf\xC3\xA9\n", {{"caf\xC3\xA9"}}},
    };
    for (const auto& c : cases) {
        std::vector<CsvRecord> records;
        std::string error;
        // A failed ASSERT leaves the whole test, so the cases after a broken one are not tried;
        // the parser's own error is printed with the text.
        ASSERT_TRUE(tessaline::ReadCsv(c.text, records, error)) << c.text << ": " << error;
        std::vector<Fields> fields;
        for (const CsvRecord& record : records)
            fields.push_back(record.fields);
        EXPECT_EQ(fields, c.records) << c.text;
    }
}

TEST(CsvReader, RefusesBrokenQuotingNamingTheLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"a,b\nc\"d,e\n", "line 2: a double quote inside a field that does not start with one"},
        {"a\n\"b\"c,d\n", "line 2: text after a closing quote"},
        {"a\n\"open,\nstill\n", "line 2: a quoted field is not closed"},
    };
    for (const auto& c : cases) {
        std::vector<CsvRecord> records;
        std::string error;
        EXPECT_FALSE(tessaline::ReadCsv(c.text, records, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(LinksFile, ReadsEveryColumnAndTheLineOfEachLink) {
    std::vector<LinkDeclaration> links;
    std::string error;
    ASSERT_TRUE(tessaline::ParseLinks(
        kHeader + "\r\n"
                  "Current,[INSTALLDIR]current,[APPSDIR]App 1.2,,1,beta|old\r\n"
                  "\"Odd.Name_2\",\"[INSTALLDIR]a, b\",x,\"P = \"\"1\"\"\",-0,\r\n",
        links, error))
        << error;
    // The checks below index both links, so a wrong count has to end the test here.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].line, 2u);
    EXPECT_EQ(links[0].id, L"Current");
    EXPECT_EQ(links[0].target, L"[APPSDIR]App 1.2");
    EXPECT_EQ(links[0].condition, L"");
    EXPECT_EQ(links[0].reTarget, L"1");
    EXPECT_EQ(links[0].exclude, L"beta|old");
    EXPECT_EQ(links[1].line, 3u);
    EXPECT_EQ(links[1].symlink, L"[INSTALLDIR]a, b");
    EXPECT_EQ(links[1].condition, L"P = \"1\"");
    // ReTarget is kept as the text that was written: "-0" passes the integer check and is not
    // turned into "0".
    EXPECT_EQ(links[1].reTarget, L"-0");
}

// A record of empty fields, as a spreadsheet writes after the last row, is
// passed over with a note; one with anything in it is a record.
TEST(LinksFile, PassesOverRecordsOfEmptyFieldsWithANote) {
    std::vector<LinkDeclaration> links;
    std::vector<std::string> notes;
    std::string error;
    ASSERT_TRUE(tessaline::ParseLinks(kHeader + "\r\nA,[X]a,[X]b,,,\r\n,,,,,\r\n,,,,,\r\n", links,
                                      error, &notes))
        << error;
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "line 3: a record of empty fields only (a spreadsheet's last line?) is "
                         "passed over; delete it",
                         "line 4: a record of empty fields only (a spreadsheet's last line?) is "
                         "passed over; delete it"}));
    // Only ReTarget is filled here, which is enough to make it a record. Symlink and Target are
    // empty too and "x" is no integer, but the one message is about the Id.
    EXPECT_FALSE(tessaline::ParseLinks(kHeader + "\n,,,,x,\n", links, error, &notes));
    EXPECT_EQ(error, "line 2: the Id is empty: every link needs a name");
}

TEST(LinksFile, RefusesWhatTheTableCannotHoldWithOneLine) {
    const std::string good = "A,[X]a,[X]b,,,\n";
    // One character more than the 72 the key column holds, the shortest Id that is too long.
    const std::string id73(73, 'I');
    // The text is a std::string and not a char pointer because one case holds a NUL: its record is
    // built with an explicit length of 12, counting the NUL and the line feed, or it would end at
    // the "a".
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "the file is empty: its first line must be " + kHeader},
        {"Id,Link,Target,Condition,ReTarget,Exclude\n" + good,
         "line 1: the header is 'Id,Link,Target,Condition,ReTarget,Exclude', not " + kHeader},
        {kHeader + "\n" + "A,[X]a,[X]b,,\n", "line 2: 5 fields where the header has 6"},
        {kHeader + "\n" + good + "B,x,y,,,\n" + good,
         "line 4: the Id 'A' is already used on line 2"},
        {kHeader + "\n" + id73 + ",x,y,,,\n",
         "line 2: the Id '" + id73 + "' is 73 characters long; the key column holds 72"},
        {kHeader + "\n" + "1st,x,y,,,\n",
         "line 2: the Id '1st' is not an identifier (a letter or '_', then letters, digits, "
         "'_', '.')"},
        {kHeader + "\n" + ",x,y,,,\n", "line 2: the Id is empty: every link needs a name"},
        {kHeader + "\n" + "A,,y,,,\n",
         "line 2: the Symlink of 'A' is empty: every link needs a path"},
        {kHeader + "\n" + "A,x,,,,\n",
         "line 2: the Target of 'A' is empty: every link needs a target"},
        {kHeader + "\n" + "A,x,y,,yes,\n",
         "line 2: the ReTarget of 'A' is 'yes': it must be empty or an integer from -32767 to "
         "32767 (the column is I2); ScanTable hands it on and any value but 0 lets the link be "
         "re-pointed"},
        {kHeader + "\n" + "A,x,y,,40000,\n",
         "line 2: the ReTarget of 'A' is '40000': it must be empty or an integer from -32767 to "
         "32767 (the column is I2); ScanTable hands it on and any value but 0 lets the link be "
         "re-pointed"},
        {kHeader + "\n" + std::string("A,x,y,,,a\0b\n", 12),
         "line 2: a value holds a NUL character, which a package cannot store"},
        {kHeader + "\n" + "A,x,y,,,\x81\n", "the file is not UTF-8 text"},
        // What a spreadsheet writes on western Windows.
        {kHeader + "\n" + "A,x,y,,,caf\xE9\n",
         "the file is not UTF-8 text: it reads as Windows-1252 (line 2 holds the byte 0xE9); "
         "save it as UTF-8 (a spreadsheet's \"CSV UTF-8\")"},
        {"Id;Symlink;Target;Condition;ReTarget;Exclude\nA;x;y;;;\n",
         "line 1: the header is 'Id;Symlink;Target;Condition;ReTarget;Exclude', not " + kHeader +
             ": the fields are separated by ';' (a spreadsheet whose list separator is ';' "
             "wrote it): save it as CSV with commas"},
        // What a message repeats of the file stays on its line.
        {"\"Id\nX\",Symlink\n", "line 1: the header is 'Id\\nX,Symlink', not " + kHeader},
        {kHeader + "\n" + "\"A\tB\",x,y,,,\n",
         "line 2: the Id 'A\\tB' is not an identifier (a letter or '_', then letters, digits, "
         "'_', '.')"},
    };
    for (const auto& c : cases) {
        std::vector<LinkDeclaration> links;
        std::string error;
        EXPECT_FALSE(tessaline::ParseLinks(c.text, links, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // Checked for every case, though it matters most where the file's own text is repeated: a
        // header field with a real line break in it must appear as the two characters \n.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
