// The rest of the kernel32 stand-in: the lookup of CreateSymbolicLinkW, the
// version test, and the thread's last error.
#include <gtest/gtest.h>

#include <thread>

#include "platform/Platform.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileSystemStandIn.h"
#include "tests/support/StandInTest.h"

namespace {

using ModuleLookup = testsupport::StandInTest;

using CreateSymbolicLinkFunction = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);

TEST_F(ModuleLookup, FindsCreateSymbolicLinkInKernel32) {
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    ASSERT_NE(kernel32, nullptr);
    // Module names match without regard to case and without the ".dll" ending.
    EXPECT_EQ(GetModuleHandleW(L"KERNEL32"), kernel32);
    FARPROC found = GetProcAddress(kernel32, "CreateSymbolicLinkW");
    ASSERT_NE(found, nullptr);
    // The cast goes through void (*)(), which GCC accepts as a generic function type, so no
    // warning about mismatched function types is raised. The address must be that of the function
    // the tests link against.
    EXPECT_EQ(reinterpret_cast<CreateSymbolicLinkFunction>(reinterpret_cast<void (*)()>(found)),
              &CreateSymbolicLinkW);
}

TEST_F(ModuleLookup, UnknownNamesAreNotFound) {
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    // Unlike module names, export names are case-sensitive, so the lower-case spelling is not
    // found.
    EXPECT_EQ(GetProcAddress(kernel32, "createsymboliclinkw"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(kernel32, "CreateSymbolicLinkA"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetModuleHandleW(L"advapi32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), 126u);  // ERROR_MOD_NOT_FOUND
}

TEST_F(ModuleLookup, ASystemWithoutSymbolicLinksLacksTheExport) {
    // Models a system that has kernel32 but not this export, which callers must detect by a null
    // result. The switch works both ways, as the second lookup shows.
    standin::SetSymbolicLinksAvailable(false);
    EXPECT_EQ(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    standin::SetSymbolicLinksAvailable(true);
    EXPECT_NE(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW"), nullptr);
}

TEST_F(ModuleLookup, InjectedFaultsFailTheLookup) {
    // The inner GetModuleHandleW still succeeds; only the lookup in the module it returns fails.
    standin::InjectFault("GetProcAddress", 1, ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW"), nullptr);
    standin::InjectFault("GetModuleHandleW", 1, 126u);
    EXPECT_EQ(GetModuleHandleW(L"kernel32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), 126u);
}

class VersionTest : public testsupport::StandInTest {
protected:
    // The check the library makes: at least `major`.`minor` service pack `sp`.
    static BOOL AtLeast(DWORD major, DWORD minor, WORD sp = 0) {
        OSVERSIONINFOEXW info = {};
        info.dwOSVersionInfoSize = sizeof(info);
        info.dwMajorVersion = major;
        info.dwMinorVersion = minor;
        info.wServicePackMajor = sp;
        // Each call adds its condition to the mask passed in, so the result must be carried along.
        // The three calls give 3 << 3 for major, 3 for minor and 3 << 15 for the service pack,
        // 0x1801B together.
        ULONGLONG mask = 0;
        mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
        mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
        mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
        return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                                  mask);
    }
};

TEST_F(VersionTest, ConditionMaskHoldsThreeBitsPerField) {
    // A field's shift is three times the position of its type bit: VER_MINORVERSION is bit 0 and
    // shifts by 0, VER_SERVICEPACKMAJOR is bit 5 and shifts by 15. A type of 0 names no field and
    // leaves the mask as it was.
    EXPECT_EQ(VerSetConditionMask(0, VER_MINORVERSION, VER_GREATER_EQUAL), 3ull);
    EXPECT_EQ(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL), 3ull << 3);
    EXPECT_EQ(VerSetConditionMask(0, VER_SERVICEPACKMINOR, VER_EQUAL), 1ull << 12);
    EXPECT_EQ(VerSetConditionMask(0, VER_SERVICEPACKMAJOR, VER_LESS), 4ull << 15);
    EXPECT_EQ(VerSetConditionMask(0, 0, VER_EQUAL), 0ull);
}

TEST_F(VersionTest, ComparesTheVersionAsAWhole) {
    struct Case {
        unsigned systemMajor, systemMinor, systemSp;
        DWORD major, minor;
        WORD sp;
        BOOL expected;
    };
    // The first field that differs decides, from major to minor to service pack. With 6.0 against
    // 6.0 SP1 the first two are equal, so the service pack settles it: 0 fails and 2 passes.
    const Case cases[] = {
        {6, 1, 0, 6, 0, 0, TRUE},  {6, 1, 0, 6, 1, 0, TRUE},
        {6, 1, 0, 6, 2, 0, FALSE}, {6, 1, 0, 5, 9, 0, TRUE},  // 6.1 is above 5.9, though 1 < 9
        {10, 0, 0, 6, 1, 0, TRUE},                            // 10.0 is above 6.1, though 0 < 1
        {5, 1, 3, 6, 0, 0, FALSE},                            // XP SP3 has no symbolic links
        {6, 0, 0, 6, 0, 1, FALSE}, {6, 0, 2, 6, 0, 1, TRUE},
    };
    for (const Case& c : cases) {
        standin::SetWindowsVersion(c.systemMajor, c.systemMinor, c.systemSp);
        SetLastError(0);
        EXPECT_EQ(AtLeast(c.major, c.minor, c.sp), c.expected)
            << c.systemMajor << "." << c.systemMinor << " sp" << c.systemSp << " vs " << c.major
            << "." << c.minor;
        // Only a failed comparison is expected to set a code, so the last error is not checked
        // when the version is high enough.
        if (!c.expected) {
            EXPECT_EQ(GetLastError(), 1150u);  // ERROR_OLD_WIN_VERSION
        }
    }
}

TEST_F(VersionTest, TheDefaultIsWindows7) {
    // Passing 6.1 and failing 6.2 together pin the default to exactly 6.1.
    EXPECT_TRUE(AtLeast(6, 1));
    EXPECT_FALSE(AtLeast(6, 2));
}

TEST_F(VersionTest, OtherConditionsAndBadRequests) {
    OSVERSIONINFOEXW info = {};
    info.dwMajorVersion = 6;
    info.dwMinorVersion = 1;
    // Equal conditions on both fields. The default 6.1 matches the 6.1 in info, and asking for 6.0
    // afterwards fails although the system is newer.
    ULONGLONG equal = VerSetConditionMask(VerSetConditionMask(0, VER_MAJORVERSION, VER_EQUAL),
                                          VER_MINORVERSION, VER_EQUAL);
    EXPECT_TRUE(VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION, equal));
    info.dwMinorVersion = 0;
    EXPECT_FALSE(VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION, equal));
    // The system's value stands on the left of the comparison: 6 is less than the requested 7, so
    // this holds.
    ULONGLONG less = VerSetConditionMask(0, VER_MAJORVERSION, VER_LESS);
    info.dwMajorVersion = 7;
    EXPECT_TRUE(VerifyVersionInfoW(&info, VER_MAJORVERSION, less));

    // Three malformed requests: no field selected, a field without a condition in the mask, and no
    // version structure. They report ERROR_INVALID_PARAMETER, which sets them apart from a version
    // that is merely too old.
    EXPECT_FALSE(VerifyVersionInfoW(&info, 0, less));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(VerifyVersionInfoW(&info, VER_MAJORVERSION, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(VerifyVersionInfoW(nullptr, VER_MAJORVERSION, less));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(VersionTest, AnInjectedFaultAnswersAnOldVersion) {
    standin::InjectFaultAtCall(4);  // after the three VerSetConditionMask calls
    // The default 6.1 would pass a check for 6.0, so this FALSE comes from the fault. It reports
    // the same code as a real mismatch, so callers cannot tell the two apart.
    EXPECT_FALSE(AtLeast(6, 0));
    EXPECT_EQ(standin::LastInjectedFunction(), "VerifyVersionInfoW");
    EXPECT_EQ(GetLastError(), 1150u);
}

TEST(LastError, IsKeptPerThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts at a nonzero value, so reading ERROR_SUCCESS later proves the new thread stored its
    // own clean last error.
    DWORD seenByOtherThread = 1;
    std::thread other([&] {
        seenByOtherThread = GetLastError();
        SetLastError(ERROR_DIR_NOT_EMPTY);
    });
    // The thread writes through a captured reference, so it must have finished before the value is
    // read.
    other.join();
    EXPECT_EQ(seenByOtherThread, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(LastError, NeverFailingCallsAreCountedButNotFailed) {
    standin::FaultScope faults;
    SetLastError(ERROR_ACCESS_DENIED);
    // Armed to throw as well as fail, which makes any fault that got through visible to
    // EXPECT_NO_THROW.
    for (const char* name :
         {"GetLastError", "SetLastError", "LocalFree", "OutputDebugStringW", "VerSetConditionMask"})
        standin::InjectFault(name, 1, ERROR_NOT_ENOUGH_MEMORY, standin::FaultKind::ThrowBadAlloc);
    const unsigned before = standin::PlatformCallCount();
    EXPECT_NO_THROW({
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        SetLastError(ERROR_DIR_NOT_EMPTY);
        EXPECT_EQ(LocalFree(nullptr), nullptr);
        OutputDebugStringW(L"counted");
        EXPECT_EQ(VerSetConditionMask(0, VER_MINORVERSION, VER_EQUAL), 1ull);
    });
    // The block makes five platform calls, one for each name armed above. The count is read before
    // the GetLastError below, which would add a sixth.
    EXPECT_EQ(standin::PlatformCallCount(), before + 5);
    // SetLastError took effect despite its armed fault, and the three calls after it left the code
    // alone.
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
}

}  // namespace
