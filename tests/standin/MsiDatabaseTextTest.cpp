// Text a new package can and cannot hold. libmsi stores strings in the
// package's code page, Windows-1252, and crashes committing one it cannot
// convert; the stand-in refuses such text before libmsi sees it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/WideText.h"
#include "tests/support/TempDirectory.h"

namespace {

std::vector<std::string> TableWith(const std::string& text) {
    return {"CREATE TABLE `T` (`K` CHAR(72) NOT NULL, `V` CHAR(72) PRIMARY KEY `K`)",
            "INSERT INTO `T` (`K`, `V`) VALUES ('key', 'a" + text + "b')",
            "INSERT INTO `T` (`K`, `V`) VALUES ('other', 'x')"};
}

// The `V` of the row "key", read back through the installer calls.
std::wstring StoredValue(MSIHANDLE database) {
    std::wstring value = L"<no row>";
    MSIHANDLE view = 0, record = 0;
    if (MsiDatabaseOpenViewW(database, L"SELECT `V` FROM `T` WHERE `K` = 'key'", &view) != 0)
        return L"<no view>";
    if (MsiViewExecute(view, 0) == 0 && MsiViewFetch(view, &record) == 0) {
        DWORD length = 0;
        MsiRecordGetStringW(record, 1, nullptr, &length);
        value.assign(length + 1, L'\0');
        ++length;
        MsiRecordGetStringW(record, 1, &value[0], &length);
        value.resize(length);
        MsiCloseHandle(record);
    }
    MsiCloseHandle(view);
    return value;
}

TEST(MsiDatabaseText, TextOutsideUtf8OrWindows1252IsRefusedBeforeLibmsiSeesIt) {
    const size_t handles = standin::OpenHandleCount();
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"a lead byte alone", "\xC3"},
        {"a continuation byte alone", "\x80"},
        {"a sequence cut short", "\xE2\x82"},
        {"a surrogate", "\xED\xA0\x80"},
        {"a surrogate pair as two sequences", "\xED\xA0\xBD\xED\xB8\x80"},
        {"an overlong slash", "\xC0\xAF"},
        {"an overlong NUL", "\xC0\x80"},
        {"a three-byte overlong", "\xE0\x80\xAF"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"byte FF", "\xFF"},
        {"beyond the BMP", "\xF0\x9F\x98\x80"},
        {"a C1 control", "\xC2\x81"},
        {"U+0080", "\xC2\x80"},
        {"Latin A with macron", "\xC4\x80"},
        {"Cyrillic", "\xD0\x96"},
        {"CJK", "\xE4\xB8\xAD"},
        {"the replacement character", "\xEF\xBF\xBD"},
    };
    testsupport::TempDirectory directory;
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(standin::CreateDatabase(TableWith(c.text), &error), 0u) << c.what;
        EXPECT_NE(error.find("cannot store statement 2"), std::string::npos)
            << c.what << ": " << error;

        error.clear();
        const std::string path = directory.Path() + "/kept.msi";
        EXPECT_FALSE(standin::WritePackage(path, TableWith(c.text), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        struct stat status;
        EXPECT_NE(stat(path.c_str(), &status), 0) << c.what << ": a file was left";
    }
    EXPECT_EQ(standin::OpenHandleCount(), handles);
}

TEST(MsiDatabaseText, EveryCharacterOfWindows1252IsStoredAndReadBack) {
    const size_t handles = standin::OpenHandleCount();
    std::wstring characters = L"\x01\x1F\x7F\xA0\xE9\xFF";
    characters +=
        L"\x20AC\x201A\x0192\x201E\x2026\x2020\x2021\x02C6\x2030\x0160\x2039\x0152\x017D"
        L"\x2018\x2019\x201C\x201D\x2022\x2013\x2014\x02DC\x2122\x0161\x203A\x0153\x017E\x0178";
    for (const wchar_t c : characters) {
        std::string error;
        const MSIHANDLE database = standin::CreateDatabase(TableWith(standin::ToUtf8({c})), &error);
        ASSERT_NE(database, 0u) << static_cast<unsigned>(c) << ": " << error;
        EXPECT_EQ(StoredValue(database), std::wstring(L"a") + c + L"b") << static_cast<unsigned>(c);
        MsiCloseHandle(database);
    }
    EXPECT_EQ(standin::OpenHandleCount(), handles);
}

// A package file whose pool holds bytes Windows-1252 does not define (0x81)
// or that are not UTF-8 (0xFF, which is "ÿ" in Windows-1252) cannot be made
// through libmsi, so a written package is patched in place: the pool keeps a
// short string as its bytes. Reading such a package must not crash; libmsi
// gives a string it cannot convert as empty.
TEST(MsiDatabaseText, APackageWhosePoolHoldsUnconvertibleBytesReadsWithoutCrashing) {
    const size_t handles = standin::OpenHandleCount();
    struct Case {
        char byte;
        std::wstring readBack;
    };
    const Case cases[] = {{'\xFF', L"aZ\xFFZb"}, {'\x81', L""}};
    testsupport::TempDirectory directory;
    for (const Case& c : cases) {
        const std::string path = directory.Path() + "/patched.msi";
        std::string error;
        ASSERT_TRUE(standin::WritePackage(path, TableWith("ZQZ"), &error)) << error;
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const size_t at = bytes.find("aZQZb");
        ASSERT_NE(at, std::string::npos) << "the pool's string is not stored as it stands";
        bytes[at + 2] = c.byte;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

        const MSIHANDLE database = standin::OpenDatabase(path, &error);
        ASSERT_NE(database, 0u) << error;
        EXPECT_EQ(StoredValue(database), c.readBack);
        MsiCloseHandle(database);
    }
    EXPECT_EQ(standin::OpenHandleCount(), handles);
}

}  // namespace
