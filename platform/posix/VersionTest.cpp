// VerSetConditionMask and VerifyVersionInfoW against the stand-in's version
// of Windows (6.1, service pack 0.0, build 7600 unless a test sets another).
#include <mutex>

#include "FileSystemStandIn.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"

namespace standin {
namespace {

constexpr DWORD kBuildNumber = 0x4u;   // VER_BUILDNUMBER
constexpr DWORD kPlatformId = 0x8u;    // VER_PLATFORMID
constexpr DWORD kProductType = 0x80u;  // VER_PRODUCT_TYPE
constexpr DWORD kSuiteName = 0x40u;    // VER_SUITENAME
constexpr DWORD kPlatformWin32Nt = 2;  // VER_PLATFORM_WIN32_NT
constexpr BYTE kWorkstation = 1;       // VER_NT_WORKSTATION

struct WindowsVersion {
    DWORD major = 6;
    DWORD minor = 1;
    DWORD servicePackMajor = 0;
    DWORD servicePackMinor = 0;
};

std::mutex versionLock;
WindowsVersion version;

// Each type bit owns three bits of the condition mask, in this order.
const DWORD kTypeBitsByShift[] = {VER_MINORVERSION, VER_MAJORVERSION,     kBuildNumber,
                                  kPlatformId,      VER_SERVICEPACKMINOR, VER_SERVICEPACKMAJOR,
                                  kSuiteName,       kProductType};

BYTE ConditionOf(ULONGLONG mask, DWORD typeBit) {
    for (unsigned i = 0; i < 8; ++i)
        if (kTypeBitsByShift[i] == typeBit)
            return static_cast<BYTE>((mask >> (3 * i)) & 0x7u);
    return 0;
}

// -1, 0, 1 for the system's value below, equal to, above the asked one.
int Compare(DWORD system, DWORD asked) {
    return system < asked ? -1 : (system > asked ? 1 : 0);
}

bool Holds(int comparison, BYTE condition, bool& valid) {
    switch (condition) {
    case VER_EQUAL:
        return comparison == 0;
    case VER_GREATER:
        return comparison > 0;
    case VER_GREATER_EQUAL:
        return comparison >= 0;
    case VER_LESS:
        return comparison < 0;
    case VER_LESS_EQUAL:
        return comparison <= 0;
    default:
        valid = false;
        return false;
    }
}

}  // namespace

void SetWindowsVersion(unsigned major, unsigned minor, unsigned servicePackMajor,
                       unsigned servicePackMinor) {
    std::lock_guard<std::mutex> guard(versionLock);
    version = WindowsVersion{major, minor, servicePackMajor, servicePackMinor};
}

}  // namespace standin

// Counted but never failed by injection: it only combines bits.
// Like Windows it sets the condition of the highest type bit given, and adds
// to the mask without clearing what it held.
extern "C" ULONGLONG WINAPI VerSetConditionMask(ULONGLONG mask, DWORD typeBit, BYTE condition) {
    using namespace standin;
    CountNeverFailingCall(__func__);
    for (int i = 7; i >= 0; --i) {
        if (typeBit & kTypeBitsByShift[i])
            return mask | (static_cast<ULONGLONG>(condition & 0x7u) << (3 * i));
    }
    return mask;
}

// Major, minor, service pack major and minor compare as one version, field by
// field from the major down: the first field in the type mask that differs
// decides, under that field's condition; when all are equal, the last
// field's condition decides. Build, platform and product type compare each
// on their own. Suite names are not modelled.
extern "C" BOOL WINAPI VerifyVersionInfoW(OSVERSIONINFOEXW* info, DWORD typeMask,
                                          ULONGLONG conditionMask) {
    using namespace standin;
    if (FailsByInjection(__func__, kErrorOldWinVersion))
        return FALSE;
    const DWORD known = VER_MINORVERSION | VER_MAJORVERSION | kBuildNumber | kPlatformId |
                        VER_SERVICEPACKMINOR | VER_SERVICEPACKMAJOR | kProductType;
    if (!info || typeMask == 0 || conditionMask == 0 || (typeMask & ~known)) {
        SetThreadLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WindowsVersion system;
    {
        std::lock_guard<std::mutex> guard(versionLock);
        system = version;
    }

    bool valid = true;
    bool holds = true;
    struct Field {
        DWORD bit;
        DWORD system;
        DWORD asked;
    };
    const Field hierarchy[] = {
        {VER_MAJORVERSION, system.major, info->dwMajorVersion},
        {VER_MINORVERSION, system.minor, info->dwMinorVersion},
        {VER_SERVICEPACKMAJOR, system.servicePackMajor, info->wServicePackMajor},
        {VER_SERVICEPACKMINOR, system.servicePackMinor, info->wServicePackMinor},
    };
    BYTE lastCondition = 0;
    bool compared = false;
    bool decided = false;
    for (const Field& field : hierarchy) {
        if (!(typeMask & field.bit))
            continue;
        compared = true;
        lastCondition = ConditionOf(conditionMask, field.bit);
        const int comparison = Compare(field.system, field.asked);
        if (comparison != 0) {
            holds = Holds(comparison, lastCondition, valid);
            decided = true;
            break;
        }
    }
    if (compared && !decided)
        holds = Holds(0, lastCondition, valid);

    const Field single[] = {
        {kBuildNumber, 7600, info->dwBuildNumber},
        {kPlatformId, kPlatformWin32Nt, info->dwPlatformId},
        {kProductType, kWorkstation, info->wProductType},
    };
    for (const Field& field : single)
        if (typeMask & field.bit)
            holds = Holds(Compare(field.system, field.asked), ConditionOf(conditionMask, field.bit),
                          valid) &&
                    holds;

    if (!valid) {
        SetThreadLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!holds) {
        SetThreadLastError(kErrorOldWinVersion);
        return FALSE;
    }
    return TRUE;
}
