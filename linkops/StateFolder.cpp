#include "linkops/StateFolder.h"

#include <vector>

#include "linkops/ActionElevation.h"
#include "linkops/DirectoryChain.h"
#include "linkops/PathHelpers.h"
#include "linkops/PathState.h"
#include "linkops/RedirectionCheck.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/SystemMessageText.h"

namespace linkops {

namespace {

const wchar_t* const SystemStatePlace = L"\\Installer\\Tessaline";
const wchar_t* const UserStatePlace = L"Tessaline";

// The system's Windows folder; empty, the last error saying why, when it
// cannot be read.
std::wstring WindowsFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const UINT length =
            GetSystemWindowsDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length == 0)
            return std::wstring();
        if (length < buffer.size())
            return std::wstring(buffer.data(), length);
        buffer.resize(length);
    }
}

std::wstring Refused(const std::wstring& folder, DWORD error, const msistd::CSession& session) {
    session.Log(L"Error: Can not have the folder of the run's journal " + folder + L": " +
                msistd::SystemMessageText(error));
    return std::wstring();
}

}  // namespace

std::wstring OpenStateFolder(const std::wstring& userFolder, bool makeMissing,
                             const msistd::CSession& session) {
    std::wstring folder;
    if (ActionRunsElevated()) {
        folder = WindowsFolder();
        if (folder.empty())
            return Refused(SystemStatePlace, GetLastError(), session);
        folder = StripTrailingSeparator(folder) + SystemStatePlace;
    } else {
        if (!IsAbsolutePath(userFolder))
            return Refused(UserStatePlace, ERROR_PATH_NOT_FOUND, session);
        folder = StripTrailingSeparator(userFolder) + L"\\" + UserStatePlace;
    }
    // The levels are checked before any is made, and those made are checked
    // again: nothing below a link an ordinary user made is trusted.
    RedirectionCheck check(session);
    if (!check.Allows(folder))
        return std::wstring();
    if (InspectPath(folder).kind != PathKind::Missing)
        return folder;
    if (!makeMissing)
        return std::wstring();
    if (!CreateDirectoryChain(folder))
        return Refused(folder, GetLastError(), session);
    if (!check.Allows(folder))
        return std::wstring();
    return folder;
}

}  // namespace linkops
