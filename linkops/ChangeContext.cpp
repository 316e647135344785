/*
 * Records a change in the run's journal before the caller makes it, and answers false, after
 * logging the reason, when the change must not go ahead. For a change to an existing link, the
 * link's present kind and target are first read into a copy of the entry, which then takes the
 * same path into the journal.
 */
#include "linkops/ChangeContext.h"

#include "linkops/LinkTarget.h"
#include "linkops/PathState.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/SystemMessageText.h"

namespace linkops {

bool ChangeContext::Announce(const JournalEntry& entry) const {
    if (!journal || journal->Write(entry))
        return true;
    // Taken before the message is built and logged, as either may change the thread's last error.
    const DWORD error = GetLastError();
    session.Log(L"Error: Can not write the run's journal " + journal->Path() + L": " +
                msistd::SystemMessageText(error));
    return false;
}

bool ChangeContext::AnnounceLinkChange(JournalEntry entry) const {
    if (!journal)
        return true;
    // Both read anew: a kind or a target that cannot be read would be made
    // wrong again by a rollback.
    const PathState link = InspectPath(entry.path);
    entry.directoryLink = link.IsDirectory();
    if (link.kind != PathKind::Link || !ReadLinkTarget(entry.path, entry.target)) {
        const DWORD error = link.kind == PathKind::Unreadable ? link.error : GetLastError();
        session.Log(L"Error: Can not read where the link " + entry.path +
                    L" points, so it is left as it is: " + msistd::SystemMessageText(error));
        return false;
    }
    return Announce(entry);
}

}  // namespace linkops
