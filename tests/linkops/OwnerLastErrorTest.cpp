// The owners of system handles and buffers keep the thread's last error
// across their close, so a caller reads the error of the call that failed
// even when a close after it fails too.
#include <functional>

#include "linkops/FindHandle.h"
#include "linkops/KernelHandle.h"
#include "platform/posix/FaultInjection.h"
#include "sources/stdInstallLib/LocalBuffer.h"
#include "tests/linkops/LinkFixture.h"

namespace linkopstest {
namespace {

using OwnerLastError = LinkFixture;

TEST_F(OwnerLastError, CloseThatSetsTheLastErrorLeavesTheCallersError) {
    wchar_t notALocalBlock[1] = {L'\0'};
    const struct {
        const char* owner;
        // Makes an owner whose close sets the last error, runs `failedCall`
        // while it is open, and lets the owner go.
        std::function<void(const std::function<void()>& failedCall)> closeAfter;
    } cases[] = {
        {"FindHandle",
         [&](const std::function<void()>& failedCall) {
             MakeFile(L"C:\\a.txt");
             WIN32_FIND_DATAW data;
             linkops::FindHandle listing(FindFirstFileW(L"C:\\*", &data));
             ASSERT_TRUE(listing.Valid());
             standin::InjectFault("FindClose", 1, ERROR_INVALID_HANDLE);
             failedCall();
         }},
        {"KernelHandle",
         [&](const std::function<void()>& failedCall) {
             linkops::KernelHandle token;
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

}  // namespace
}  // namespace linkopstest
