// GetFullPathNameW against the documented examples ("File path formats on
// Windows systems"; installer-facts.md, "Paths as Windows reads them"), and
// its buffer contract.
#include <gtest/gtest.h>

#include <string>

#include "platform/Platform.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FullPathName.h"
#include "platform/posix/WideText.h"
#include "tests/support/StandInTest.h"

namespace {

using FullPathName = testsupport::StandInTest;

// The full path, or "error <code>".
std::wstring Full(const wchar_t* path) {
    wchar_t buffer[512];
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetFullPathNameW(path, 512, buffer, nullptr);
    if (length == 0)
        return L"error " + std::to_wstring(GetLastError());
    return std::wstring(buffer, length);
}

TEST_F(FullPathName, ReadsAPathAsTheDocumentationSays) {
    const struct {
        const wchar_t* path;
        const wchar_t* full;
    } cases[] = {
        {L"C:\\..\\x", L"C:\\x"},  // ".." never above the root
        {L"\\\\server\\share\\..", L"\\\\server\\share"},
        {L"\\\\server\\share\\a\\..\\..\\b", L"\\\\server\\share\\b"},
        {L"C:\\a\\b. ", L"C:\\a\\b"},             // the last name loses trailing periods and spaces
        {L"c:\\test.\\file", L"c:\\test\\file"},  // a name inside loses one period
        {L"c:\\test..\\file", L"c:\\test.\\file"},         // ... only one
        {L"c:\\test.. \\file", L"c:\\test.. \\file"},      // ... and keeps its spaces
        {L"c:\\test\\.. ", L"c:\\test\\"},                 // a last name of periods and spaces goes
        {L"c:\\test\\...\\file", L"c:\\test\\...\\file"},  // a name of periods only stays
        {L"C:\\nonexistent\\nul", L"\\\\.\\nul"},          // a device in any folder
        {L"C:\\a\\COM1.txt", L"\\\\.\\COM1"},
        {L"C:\\a\\nul\\b", L"C:\\a\\nul\\b"},  // only as the last name
        {L"C:/a//b\\\\c", L"C:\\a\\b\\c"},
        {L"//server/share/x/../y", L"\\\\server\\share\\y"},
        {L"\\\\.\\C:\\a\\..\\b", L"\\\\.\\C:\\b"},
        {L"C:\\a\\b\\..", L"C:\\a"},
        {L"C:\\a\\..", L"C:\\"},
        {L"C:\\a\\.\\", L"C:\\a\\"},
        {L"C:\\dir\\", L"C:\\dir\\"},
        {L"\\\\?\\C:\\a\\..\\b/. ", L"\\\\?\\C:\\a\\..\\b/. "},  // taken as written
        {L"C:", L"C:\\"},           // a drive without a current directory: its root
        {L"relative", L"error 3"},  // no current directory to read it against
        {L"\\rooted", L"error 3"},
        {L"C:relative", L"error 3"},
        {L"", L"error 123"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Full(c.path), c.full) << standin::ToUtf8(c.path);
}

TEST_F(FullPathName, ReadsARelativePathAgainstTheCurrentDirectory) {
    standin::SetCurrentDirectoryPath(L"C:\\Windows\\System32\\");
    const struct {
        const wchar_t* path;
        const wchar_t* full;
    } cases[] = {
        {L"relative", L"C:\\Windows\\System32\\relative"},
        {L"..\\x", L"C:\\Windows\\x"},
        {L"\\rooted", L"C:\\rooted"},
        {L"C:x", L"C:\\Windows\\System32\\x"},
        {L"D:x", L"D:\\x"},  // another drive, without a current directory of its own
        {L"C:", L"C:\\Windows\\System32"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Full(c.path), c.full) << standin::ToUtf8(c.path);
}

TEST_F(FullPathName, TooSmallABufferGetsTheSizeItTakes) {
    const wchar_t* path = L"C:\\Apps\\..\\Links\\app";  // C:\Links\app
    wchar_t buffer[16];
    EXPECT_EQ(GetFullPathNameW(path, 0, nullptr, nullptr), 13u);
    EXPECT_EQ(GetFullPathNameW(path, 12, buffer, nullptr), 13u);
    LPWSTR filePart = nullptr;
    EXPECT_EQ(GetFullPathNameW(path, 13, buffer, &filePart), 12u);
    EXPECT_EQ(std::wstring(buffer), L"C:\\Links\\app");
    EXPECT_EQ(filePart, buffer + 9);
    EXPECT_EQ(GetFullPathNameW(L"C:\\Links\\", 16, buffer, &filePart), 9u);
    EXPECT_EQ(filePart, nullptr);

    const std::wstring longest = L"C:\\" + std::wstring(32764, L'x');
    EXPECT_EQ(GetFullPathNameW(longest.c_str(), 0, nullptr, nullptr), 32768u);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetFullPathNameW((longest + L"x").c_str(), 0, nullptr, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);

    standin::InjectFault("GetFullPathNameW", 1, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(GetFullPathNameW(path, 16, buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace
