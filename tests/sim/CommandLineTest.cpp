// The command line: accepted forms and the usage errors, one line each.
#include <gtest/gtest.h>

#include "tools/tessaline-sim/CommandLine.h"

namespace {

using tessalinesim::Mode;
using tessalinesim::Options;
using tessalinesim::ParseCommandLine;

// Drives and properties are interleaved on purpose: each list has to keep its own order whatever
// stands between its entries. The package comes last, after all the switches.
TEST(CommandLine, ReadsEveryOptionInOrder) {
    Options options;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(
        {"--drive", "c=/tmp/c", "--property", "A=1=2", "--drive", "D=/tmp/d", "--drive",
         "\\\\srv\\apps=/tmp/s", "--property", "EMPTY=", "--repair", "--rollback", "--no-files",
         "--strict", "--debug-output", "--as-user", "p.msi"},
        options, error))
        << error;
    // The size is asserted, not just expected, because the lines below index into the vector.
    ASSERT_EQ(options.drives.size(), 3u);
    EXPECT_EQ(options.drives[0].volume, L"C") << "letters are upper-cased";
    EXPECT_EQ(options.drives[0].directory, "/tmp/c");
    EXPECT_EQ(options.drives[1].volume, L"D");
    // A share is a volume too. It is split at the '=' like a letter, but its name keeps the case
    // it was given.
    EXPECT_EQ(options.drives[2].volume, L"\\\\srv\\apps");
    EXPECT_EQ(options.drives[2].directory, "/tmp/s");
    ASSERT_EQ(options.properties.size(), 2u);
    EXPECT_EQ(options.properties[0].first, L"A");
    EXPECT_EQ(options.properties[0].second, L"1=2") << "only the first '=' separates";
    // An empty value is valid for a property, so "EMPTY=" is an entry with empty text. A drive
    // with nothing after the '=' is refused, as "C=" shows in RefusesBadUsage.
    EXPECT_EQ(options.properties[1].second, L"");
    EXPECT_EQ(options.mode, Mode::Repair);
    EXPECT_TRUE(options.rollback);
    // This switch works the other way round: files starts out true and --no-files clears it.
    EXPECT_FALSE(options.files);
    EXPECT_TRUE(options.strict);
    EXPECT_TRUE(options.debugOutput);
    EXPECT_TRUE(options.asUser);
    EXPECT_EQ(options.package, "p.msi");
}

// With the package as the sole argument, what is checked here are the values Options has when no
// switch touches them. A changed default shows up in this test first.
TEST(CommandLine, DefaultsToAnInstallation) {
    Options options;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"p.msi"}, options, error));
    EXPECT_EQ(options.mode, Mode::Install);
    EXPECT_FALSE(options.rollback);
    EXPECT_TRUE(options.files);
    EXPECT_FALSE(options.strict);
    EXPECT_FALSE(options.debugOutput);
    EXPECT_FALSE(options.asUser);
    EXPECT_TRUE(options.drives.empty());
}

// An empty command line fails with "no package", so these two options have to lift that
// requirement. Each parse gets its own Options, so a flag set by the first cannot show up in the
// second.
TEST(CommandLine, HelpAndVersionNeedNoPackage) {
    Options help;
    Options version;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--help"}, help, error)) << error;
    EXPECT_TRUE(help.help);
    EXPECT_FALSE(help.version);
    ASSERT_TRUE(ParseCommandLine({"--version"}, version, error)) << error;
    EXPECT_TRUE(version.version);
    EXPECT_FALSE(version.help);
}

// errorPart is a piece of the expected message, not the whole, so the rest of the wording can
// change without breaking a case.
struct BadUsage {
    std::vector<std::string> arguments;
    const char* errorPart;
};

TEST(CommandLine, RefusesBadUsage) {
    // Each row should fail for one reason only, so keep the rest of its arguments valid. A share
    // must be exactly \\server\share: one row stops at the server, the next goes a folder too
    // deep. Giving --repair twice is refused just like mixing it with --uninstall. The last row
    // includes --repair so that --started-by-user has the mode it needs and only its clash with
    // --as-user is left to report.
    const BadUsage cases[] = {
        {{}, "no package"},
        {{"--uninstall"}, "no package"},
        {{"a.msi", "b.msi"}, "more than one package"},
        {{"--bogus", "a.msi"}, "unknown option '--bogus'"},
        {{"-x", "a.msi"}, "unknown option '-x'"},
        {{"a.msi", "--drive"}, "--drive needs a value"},
        {{"a.msi", "--property"}, "--property needs a value"},
        {{"--drive", "1=/tmp", "a.msi"}, "bad drive mapping '1=/tmp'"},
        {{"--drive", "CD=/tmp", "a.msi"}, "bad drive mapping"},
        {{"--drive", "C:/tmp", "a.msi"}, "bad drive mapping"},
        {{"--drive", "C=", "a.msi"}, "bad drive mapping"},
        {{"--drive", "\\\\server=/tmp", "a.msi"}, "bad drive mapping"},
        {{"--drive", "\\\\server\\share\\dir=/tmp", "a.msi"}, "bad drive mapping"},
        {{"--property", "NOVALUE", "a.msi"}, "bad property 'NOVALUE'"},
        {{"--property", "=v", "a.msi"}, "bad property"},
        {{"--uninstall", "--repair", "a.msi"}, "exclude each other"},
        {{"--repair", "--repair", "a.msi"}, "exclude each other"},
        {{"--started-by-user", "a.msi"}, "--started-by-user needs --repair or --uninstall"},
        {{"--repair", "--started-by-user", "--as-user", "a.msi"}, "exclude each other"},
    };
    for (const BadUsage& bad : cases) {
        // Fresh objects for each row: a mode or package stored before an earlier row was refused
        // would otherwise change the outcome of the next.
        Options options;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(bad.arguments, options, error)) << bad.errorPart;
        // When the parse wrongly succeeds, this check normally fails as well, since error is still
        // empty; the line above names the row by its errorPart.
        EXPECT_NE(error.find(bad.errorPart), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

// Each part is searched for separately, so the order and layout of the usage text are free, but
// spelling, the spaces around '=' and the closing backslash of the folder properties must match
// exactly. Changing a default folder in the text means changing it here too.
TEST(CommandLine, UsageNamesEveryOptionTheFolderDefaultsAndTheEnvironment) {
    const std::string usage = tessalinesim::UsageText();
    for (const char* part :
         {"--drive X=DIR", "--property NAME=VALUE", "--uninstall", "--repair", "--rollback",
          "--no-files", "--strict", "--debug-output", "--version", "--started-by-user",
          "ProgramFilesFolder = C:\\Program Files (x86)\\",
          "ProgramFiles64Folder = C:\\Program Files\\", "WindowsFolder = C:\\Windows\\",
          "[%NAME] reads the environment variable NAME", "ProgramData = C:\\ProgramData",
          "ProgramFiles(x86) = C:\\Program Files (x86)"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}

}  // namespace
