// CreateLinks: makes every link of its list.
#include "linkops/LinkCreation.h"
#include "module/ActionRunner.h"
#include "module/Actions.h"
#include "module/DeferredAction.h"

namespace {

void CreateEntryLink(const LinkEntry& entry, const msistd::CSession& session) {
    if (linkops::CreateLink(entry.symlink, entry.target, session))
        session.Log(L"Success: link is created");
    else
        session.Log(L"Failed: failed to create link");
}

void CreateAllLinks(msistd::CSession& session) {
    RunDeferredAction(session, EntryAttributes::LinkAndTarget, CreateEntryLink);
}

}  // namespace

UINT WINAPI CreateLinks(MSIHANDLE install) {
    return RunAction(install, L"Tessaline:CreateLinks: ", CreateAllLinks);
}
