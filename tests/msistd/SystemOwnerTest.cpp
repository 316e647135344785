// The owners of system handles and buffers keep the thread's last error
// across their close, so a caller reads the error of the call that failed
// even when a close after it fails too; and an owner that holds nothing
// closes nothing, whichever value stands for "none" in its kind.
#include <functional>

#include "platform/posix/FaultInjection.h"
#include "sources/stdInstallLib/SystemOwner.h"
#include "tests/support/DriveTest.h"

namespace msistdtest {
namespace {

using SystemOwner = testsupport::DriveTest;

TEST_F(SystemOwner, CloseThatSetsTheLastErrorLeavesTheCallersError) {
    wchar_t notALocalBlock[1] = {L'\0'};
    const struct {
        const char* owner;
        // Makes an owner whose close sets the last error, runs `failedCall`
        // while it is open, and lets the owner go.
        std::function<void(const std::function<void()>& failedCall)> closeAfter;
    } cases[] = {
        {"FindHandle",
         [&](const std::function<void()>& failedCall) {
             MakeFile("a.txt");
             WIN32_FIND_DATAW data;
             msistd::FindHandle listing(FindFirstFileW(L"C:\\*", &data));
             ASSERT_TRUE(listing.Valid());
             standin::InjectFault("FindClose", 1, ERROR_INVALID_HANDLE);
             failedCall();
         }},
        {"FileHandle",
         [&](const std::function<void()>& failedCall) {
             MakeFile("b.txt");
             msistd::FileHandle file(CreateFileW(L"C:\\b.txt", FILE_READ_ATTRIBUTES,
                                                 FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
             ASSERT_TRUE(file.Valid());
             standin::InjectFault("CloseHandle", 1, ERROR_INVALID_HANDLE);
             failedCall();
         }},
        {"TokenHandle",
         [&](const std::function<void()>& failedCall) {
             msistd::TokenHandle token;
             ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receiver()));
             standin::InjectFault("CloseHandle", 1, ERROR_INVALID_HANDLE);
             failedCall();
         }},
        {"LocalBuffer",
         [&](const std::function<void()>& failedCall) {
             // LocalFree of a block the system never gave sets the last error.
             msistd::LocalBuffer<wchar_t> buffer;
             *buffer.Receiver() = notALocalBlock;
             failedCall();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        c.closeAfter([] { SetLastError(ERROR_PATH_NOT_FOUND); });
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
        EXPECT_TRUE(standin::UnfiredFaults().empty()) << "the close was never made";
    }
}

// A failed CreateFileW or FindFirstFileW answers INVALID_HANDLE_VALUE, a
// token or block not given stays null: an owner left with its kind's "none"
// hands it to no close function.
TEST_F(SystemOwner, OwnerOfNothingMakesNoClose) {
    const struct {
        const char* owner;
        const char* close;
        std::function<void()> holdNothing;
    } cases[] = {
        {"FindHandle", "FindClose",
         [] {
             WIN32_FIND_DATAW data;
             msistd::FindHandle listing(FindFirstFileW(L"C:\\missing\\*", &data));
             EXPECT_FALSE(listing.Valid());
         }},
        {"FileHandle", "CloseHandle",
         [] {
             msistd::FileHandle file(CreateFileW(L"C:\\missing.txt", FILE_READ_ATTRIBUTES, 0,
                                                 nullptr, OPEN_EXISTING, 0, nullptr));
             EXPECT_FALSE(file.Valid());
         }},
        {"TokenHandle", "CloseHandle",
         [] {
             msistd::TokenHandle token;
             EXPECT_FALSE(token.Valid());
         }},
        {"LocalBuffer", "LocalFree",
         [] {
             msistd::LocalBuffer<void> block;
             EXPECT_FALSE(block.Valid());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        const unsigned before = standin::CallsOf(c.close);
        c.holdNothing();
        EXPECT_EQ(standin::CallsOf(c.close), before);
    }
}

}  // namespace
}  // namespace msistdtest
