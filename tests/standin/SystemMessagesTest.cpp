#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/LocalMemory.h"
#include "tests/support/StandInTest.h"

namespace {

constexpr DWORD kAllocateFromSystem = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM;
constexpr DWORD kIgnoringInserts = kAllocateFromSystem | FORMAT_MESSAGE_IGNORE_INSERTS;

// FormatMessageW as the library calls it: a buffer the system allocates.
// Answers whether a text came back, and leaves no block behind.
bool SystemText(DWORD flags, DWORD code, std::wstring& text, DWORD* length = nullptr) {
    LPWSTR buffer = nullptr;
    DWORD count =
        FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    if (length)
        *length = count;
    if (count == 0) {
        EXPECT_EQ(buffer, nullptr);
        return false;
    }
    text.assign(buffer, count);
    EXPECT_EQ(buffer[count], L'\0');
    EXPECT_EQ(LocalFree(buffer), nullptr);
    return true;
}

using SystemMessages = testsupport::StandInTest;

TEST_F(SystemMessages, TextsEndInCarriageReturnLineFeed) {
    struct Case {
        DWORD code;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, L"The operation completed successfully.\r\n"},
        {2, L"The system cannot find the file specified.\r\n"},
        {3, L"The system cannot find the path specified.\r\n"},
        {5, L"Access is denied.\r\n"},
        {18, L"There are no more files.\r\n"},
        {145, L"The directory is not empty.\r\n"},
        {183, L"Cannot create a file when that file already exists.\r\n"},
        {267, L"The directory name is invalid.\r\n"},
        {1314, L"A required privilege is not held by the client.\r\n"},
        {1615, L"SQL query syntax invalid or unsupported.\r\n"},
        {4390, L"The file or directory is not a reparse point.\r\n"},
    };
    for (DWORD flags : {kIgnoringInserts, kAllocateFromSystem}) {
        for (const Case& c : cases) {
            std::wstring text;
            DWORD length = 0;
            ASSERT_TRUE(SystemText(flags, c.code, text, &length)) << c.code;
            EXPECT_EQ(text, c.text) << c.code;
            EXPECT_EQ(length, text.size());
        }
    }
}

TEST_F(SystemMessages, AnUnknownCodeHasNoText) {
    std::wstring text;
    EXPECT_FALSE(SystemText(kIgnoringInserts, 0xDEADu, text));
    EXPECT_EQ(GetLastError(), 317u);  // ERROR_MR_MID_NOT_FOUND
    EXPECT_FALSE(SystemText(kAllocateFromSystem, 99999u, text));
    EXPECT_EQ(GetLastError(), 317u);
}

TEST_F(SystemMessages, ATextWithInsertsNeedsArgumentsOrIgnoredInserts) {
    std::wstring text;
    ASSERT_TRUE(SystemText(kIgnoringInserts, ERROR_WRONG_DISK, text));
    EXPECT_EQ(
        text,
        L"The wrong diskette is in the drive. Insert %2 (Volume Serial Number: %3) into drive %1.\r\n");

    SetLastError(0);
    EXPECT_FALSE(SystemText(kAllocateFromSystem, ERROR_WRONG_DISK, text));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

std::wstring WithInserts(DWORD code, ...) {
    va_list arguments;
    va_start(arguments, code);
    LPWSTR buffer = nullptr;
    DWORD count = FormatMessageW(kAllocateFromSystem, nullptr, code, 0,
                                 reinterpret_cast<LPWSTR>(&buffer), 0, &arguments);
    va_end(arguments);
    std::wstring text = count ? std::wstring(buffer, count) : std::wstring(L"<failed>");
    LocalFree(buffer);
    return text;
}

TEST_F(SystemMessages, InsertsComeFromTheArguments) {
    EXPECT_EQ(
        WithInserts(ERROR_WRONG_DISK, L"A:", L"Disk 2", L"1234-ABCD"),
        L"The wrong diskette is in the drive. Insert Disk 2 (Volume Serial Number: 1234-ABCD) into drive A:.\r\n");
    EXPECT_EQ(WithInserts(2), L"The system cannot find the file specified.\r\n");
}

TEST_F(SystemMessages, ACallerBufferMustHoldTheTextAndItsNull) {
    const std::wstring expected = L"Access is denied.\r\n";
    wchar_t buffer[64];
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD fits = static_cast<DWORD>(expected.size() + 1);
    EXPECT_EQ(FormatMessageW(flags, nullptr, 5, 0, buffer, fits, nullptr), expected.size());
    EXPECT_EQ(std::wstring(buffer), expected);
    EXPECT_EQ(FormatMessageW(flags, nullptr, 5, 0, buffer, fits - 1, nullptr), 0u);
    EXPECT_EQ(GetLastError(), 122u);  // ERROR_INSUFFICIENT_BUFFER
}

TEST_F(SystemMessages, OnlySystemTextsInEnglishAreOffered) {
    LPWSTR buffer = nullptr;
    auto ask = [&](DWORD flags, DWORD language) {
        return FormatMessageW(flags, nullptr, 5, language, reinterpret_cast<LPWSTR>(&buffer), 0,
                              nullptr);
    };
    EXPECT_EQ(ask(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS, 0), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ask(kIgnoringInserts, 0x407), 0u);  // German
    EXPECT_EQ(GetLastError(), 15100u);            // ERROR_RESOURCE_LANG_NOT_FOUND
    EXPECT_NE(ask(kIgnoringInserts, 0x409), 0u);  // English (United States)
    LocalFree(buffer);
}

TEST_F(SystemMessages, AnInjectedFaultGivesNoBuffer) {
    standin::InjectFault("FormatMessageW", 1, ERROR_NOT_ENOUGH_MEMORY);
    std::wstring text;
    EXPECT_FALSE(SystemText(kIgnoringInserts, 5, text));
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_TRUE(SystemText(kIgnoringInserts, 5, text));
}

TEST_F(SystemMessages, LocalFreeAnswersAForeignPointerBack) {
    int notOurs = 0;
    EXPECT_EQ(LocalFree(nullptr), nullptr);
    EXPECT_EQ(LocalFree(&notOurs), &notOurs);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
