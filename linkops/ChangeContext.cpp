#include "linkops/ChangeContext.h"

#include "linkops/LinkTarget.h"
#include "linkops/PathState.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/SystemMessageText.h"

namespace linkops {

bool ChangeContext::Announce(const JournalEntry& entry) const {
    if (!journal || journal->Write(entry))
        return true;
    const DWORD error = GetLastError();
    session.Log(L"Error: Can not write the run's journal " + journal->Path() + L": " +
                msistd::SystemMessageText(error));
    return false;
}

bool ChangeContext::AnnounceLinkChange(JournalEntry entry) const {
    if (!journal)
        return true;
    entry.directoryLink = InspectPath(entry.path).IsDirectory();
    if (!ReadLinkTarget(entry.path, entry.target)) {
        session.Log(L"Error: Can not read where the link " + entry.path +
                    L" points, so it is left as it is: " +
                    msistd::SystemMessageText(GetLastError()));
        return false;
    }
    return Announce(entry);
}

}  // namespace linkops
