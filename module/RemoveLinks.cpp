// RemoveLinks: removes each link of its list whose target directory is gone.
#include "linkops/LinkRemoval.h"
#include "linkops/PathState.h"
#include "module/ActionRunner.h"
#include "module/Actions.h"
#include "module/DeferredAction.h"

namespace {

void RemoveEntryLink(const LinkEntry& entry, const msistd::CSession& session) {
    // A directory (or a link to one) at the target keeps the link; a file
    // there does not. A target that cannot be read may well be there: the
    // link stays.
    const linkops::PathState state =
        linkops::InspectLinkTarget(entry.symlink, entry.target, session);
    if (state.kind == linkops::PathKind::Unreadable) {
        session.Log(L"Failed: failed to remove link");
        return;
    }
    if (state.IsDirectory()) {
        session.Log(L"Target Directory exists: " + entry.target);
        return;
    }
    if (linkops::RemoveLink(entry.symlink, session))
        session.Log(L"Success: link is removed");
    else
        session.Log(L"Failed: failed to remove link");
}

void RemoveAllLinks(msistd::CSession& session) {
    RunDeferredAction(session, EntryAttributes::All, RemoveEntryLink);
}

}  // namespace

UINT WINAPI RemoveLinks(MSIHANDLE install) {
    return RunAction(install, L"Tessaline:RemoveLinks: ", RemoveAllLinks);
}
