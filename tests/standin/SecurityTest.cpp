// Owners, tokens and SIDs: CreateFileW on an entry itself, GetSecurityInfo,
// the action's token, and the SID calls, with their failure codes.
#include <functional>
#include <string>
#include <vector>

#include "FileSystemTestDrive.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/LocalMemory.h"
#include "platform/posix/SecurityIdentifiers.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/WideText.h"

namespace {

const char* const userSid = standin::kOrdinaryUserSid;

class Security : public TestDrive {
protected:
    void TearDown() override {
        TestDrive::TearDown();
        EXPECT_EQ(standin::OpenKernelHandleCount(), 0u);
        EXPECT_EQ(standin::OpenLocalMemoryCount(), 0u);
    }

    static HANDLE Open(const wchar_t* path,
                       DWORD flags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS) {
        return CreateFileW(path, READ_CONTROL,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, flags, nullptr);
    }

    // The owner of `path` as a SID text, read as the library reads it; the
    // failing call's code otherwise.
    static std::string OwnerOf(const wchar_t* path) {
        HANDLE file = Open(path);
        if (file == INVALID_HANDLE_VALUE)
            return "open: " + std::to_string(GetLastError());
        PSID owner = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        const DWORD result = GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                             &owner, nullptr, nullptr, nullptr, &descriptor);
        EXPECT_TRUE(CloseHandle(file));
        if (result != ERROR_SUCCESS)
            return "read: " + std::to_string(result);
        const std::string text = standin::SidText(owner);
        EXPECT_EQ(LocalFree(descriptor), nullptr);
        return text;
    }
};

// An entry is opened itself: a link's owner is the link's, not its target's.
TEST_F(Security, OwnersAreThoseOfTheEntriesThemselves) {
    MakeDirectory("dir");
    MakeFile("file.txt");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\link", L"C:\\dir", SYMBOLIC_LINK_FLAG_DIRECTORY));
    ASSERT_TRUE(standin::SetOwner(Posix("link"), userSid));
    const struct {
        const wchar_t* path;
        std::string owner;
    } cases[] = {
        {L"C:\\dir", standin::kAdministratorsSid},  // made by the user the tests run as
        {L"C:\\file.txt", standin::kAdministratorsSid},
        {L"C:\\link", userSid},
        {L"C:\\link\\", userSid},
        {L"C:\\", standin::kAdministratorsSid},
        {L"C:\\missing", "open: 2"},
        {L"C:\\missing\\deeper", "open: 3"},
        {L"C:\\file.txt\\", "open: 123"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OwnerOf(c.path), c.owner) << standin::ToUtf8(c.path);
    EXPECT_FALSE(standin::SetOwner(Posix("dir"), "S-1-5-x"));
}

// A planted owner goes with its entry when it is renamed, and is gone once
// the entry is removed.
TEST_F(Security, APlantedOwnerFollowsItsEntry) {
    MakeDirectory("dir");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\link", L"C:\\dir", SYMBOLIC_LINK_FLAG_DIRECTORY));
    ASSERT_TRUE(standin::SetOwner(Posix("link"), userSid));
    ASSERT_TRUE(MoveFileExW(L"C:\\link", L"C:\\moved", 0));
    EXPECT_EQ(OwnerOf(L"C:\\moved"), userSid);
    ASSERT_TRUE(RemoveDirectoryW(L"C:\\moved"));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\moved", L"C:\\dir", SYMBOLIC_LINK_FLAG_DIRECTORY));
    EXPECT_EQ(OwnerOf(L"C:\\moved"), standin::kAdministratorsSid);
}

// Only what reading an owner needs is offered: opening an existing entry
// itself; a directory wants backup semantics, as on Windows.
TEST_F(Security, CreateFileOpensOnlyAnExistingEntryItself) {
    MakeDirectory("dir");
    MakeFile("file.txt");
    const struct {
        const char* what;
        std::function<HANDLE()> open;
        DWORD error;
    } refusals[] = {
        {"following links", [] { return Open(L"C:\\file.txt", FILE_FLAG_BACKUP_SEMANTICS); },
         ERROR_INVALID_PARAMETER},
        {"not OPEN_EXISTING",
         [] {
             return CreateFileW(L"C:\\file.txt", READ_CONTROL, 0, nullptr, 1 /* CREATE_NEW */,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
         },
         ERROR_INVALID_PARAMETER},
        {"a directory without backup semantics",
         [] { return Open(L"C:\\dir", FILE_FLAG_OPEN_REPARSE_POINT); }, ERROR_ACCESS_DENIED},
        {"an unmapped drive", [] { return Open(L"Q:\\dir"); }, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(r.open(), INVALID_HANDLE_VALUE) << r.what;
        EXPECT_EQ(GetLastError(), r.error) << r.what;
    }
    HANDLE file = Open(L"C:\\file.txt", FILE_FLAG_OPEN_REPARSE_POINT);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(standin::OpenKernelHandleCount(), 1u);
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    EXPECT_EQ(GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                              nullptr, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetSecurityInfo(file, SE_FILE_OBJECT, 4 /* DACL */, nullptr, nullptr, nullptr,
                              nullptr, &descriptor),
              ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                              nullptr, nullptr, &descriptor),
              ERROR_INVALID_HANDLE);
}

TEST_F(Security, TheActionsTokenIsTheProcesssAndTellsUserAndElevation) {
    HANDLE token = nullptr;
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
    EXPECT_EQ(GetLastError(), ERROR_NO_TOKEN);
    EXPECT_EQ(token, nullptr);
    EXPECT_FALSE(OpenProcessToken(reinterpret_cast<HANDLE>(42), TOKEN_QUERY, &token));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    const struct {
        bool elevated;
        std::string user;
    } cases[] = {{true, standin::kLocalSystemSid}, {false, userSid}};
    for (const auto& c : cases) {
        standin::SetActionElevated(c.elevated);
        ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
        TOKEN_ELEVATION elevation = {};
        DWORD size = 0;
        ASSERT_TRUE(
            GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size));
        EXPECT_EQ(elevation.TokenIsElevated != 0, c.elevated);
        // The user's SID follows the structure in the caller's buffer.
        EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &size));
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        std::vector<TOKEN_USER> buffer(size / sizeof(TOKEN_USER) + 1);
        ASSERT_TRUE(GetTokenInformation(token, TokenUser, buffer.data(), size, &size));
        EXPECT_EQ(standin::SidText(buffer[0].User.Sid), c.user);
        EXPECT_TRUE(CloseHandle(token));
    }
}

TEST_F(Security, SidsReadWriteAndCompareAsTheSystemsDo) {
    const struct {
        const char* text;
        bool valid;
        const char* written;  // null: as read
    } cases[] = {
        {"S-1-5-18", true, nullptr},
        {"S-1-5-32-544", true, nullptr},
        {"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", true, nullptr},
        {"S-1-0", true, nullptr},
        {"S-1-4294967296-7", true, "S-1-0x000100000000-7"},  // a large authority in hexadecimal
        {"S-1-5-4294967296", false, nullptr},                // a sub-authority above 32 bits
        {"S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15", true, nullptr},
        {"S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16", false, nullptr},
        {"S-2-5-18", false, nullptr},
        {"S-1-5-", false, nullptr},
        {"S-1-5--18", false, nullptr},
        {"s-1-5-18", false, nullptr},
    };
    for (const auto& c : cases) {
        standin::SidBytes sid;
        ASSERT_EQ(standin::SidFromText(c.text, sid), c.valid) << c.text;
        if (!c.valid)
            continue;
        LPWSTR text = nullptr;
        ASSERT_TRUE(ConvertSidToStringSidW(sid.data(), &text)) << c.text;
        EXPECT_EQ(standin::ToUtf8(text), c.written ? c.written : c.text);
        EXPECT_EQ(LocalFree(text), nullptr);
    }
    standin::SidBytes system, administrators, again;
    ASSERT_TRUE(standin::SidFromText("S-1-5-18", system));
    ASSERT_TRUE(standin::SidFromText("S-1-5-32-544", administrators));
    ASSERT_TRUE(standin::SidFromText("S-1-5-18", again));
    EXPECT_TRUE(IsWellKnownSid(system.data(), WinLocalSystemSid));
    EXPECT_FALSE(IsWellKnownSid(system.data(), WinBuiltinAdministratorsSid));
    EXPECT_TRUE(IsWellKnownSid(administrators.data(), WinBuiltinAdministratorsSid));
    EXPECT_TRUE(EqualSid(system.data(), again.data()));
    EXPECT_FALSE(EqualSid(system.data(), administrators.data()));
    BYTE notASid[8] = {2, 1, 0, 0, 0, 0, 0, 5};
    EXPECT_FALSE(ConvertSidToStringSidW(notASid, nullptr));
    LPWSTR text = nullptr;
    EXPECT_FALSE(ConvertSidToStringSidW(notASid, &text));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_SID);
}

// Each call fails when a test plans it, with its usual code.
TEST_F(Security, EveryCallFailsByInjection) {
    MakeFile("file.txt");
    standin::SidBytes system;
    ASSERT_TRUE(standin::SidFromText("S-1-5-18", system));
    HANDLE token = nullptr;
    LPWSTR text = nullptr;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    HANDLE file = Open(L"C:\\file.txt");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Asked before: each case's first platform call is the one that fails.
    HANDLE process = GetCurrentProcess(), thread = GetCurrentThread();
    const struct {
        const char* function;
        std::function<bool()> call;  // true when the call failed
        DWORD error;
    } cases[] = {
        {"OpenProcessToken", [&] { return !OpenProcessToken(process, TOKEN_QUERY, &token); },
         ERROR_ACCESS_DENIED},
        {"OpenThreadToken", [&] { return !OpenThreadToken(thread, TOKEN_QUERY, TRUE, &token); },
         ERROR_ACCESS_DENIED},
        {"CreateFileW", [&] { return Open(L"C:\\file.txt") == INVALID_HANDLE_VALUE; },
         ERROR_ACCESS_DENIED},
        {"GetSecurityInfo",
         [&] {
             return GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                    nullptr, nullptr, nullptr, &descriptor) == ERROR_ACCESS_DENIED;
         },
         ERROR_ACCESS_DENIED},
        {"IsWellKnownSid", [&] { return !IsWellKnownSid(system.data(), WinLocalSystemSid); },
         ERROR_INVALID_SID},
        {"EqualSid", [&] { return !EqualSid(system.data(), system.data()); }, ERROR_INVALID_SID},
        {"ConvertSidToStringSidW", [&] { return !ConvertSidToStringSidW(system.data(), &text); },
         ERROR_NOT_ENOUGH_MEMORY},
    };
    for (const auto& c : cases) {
        standin::InjectFaultAtCall(1);
        EXPECT_TRUE(c.call()) << c.function;
        EXPECT_EQ(standin::LastInjectedFunction(), c.function);
        EXPECT_EQ(GetLastError(), c.error) << c.function;
        standin::ClearFaults();
    }
    EXPECT_EQ(descriptor, nullptr);
    EXPECT_EQ(text, nullptr);
    // A failing close still closes: the caller could not close again.
    standin::InjectFault("CloseHandle", 1, ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(standin::OpenKernelHandleCount(), 0u);
}

}  // namespace
