// CreateLinks: makes every link of its list.
#include "linkops/LinkCreation.h"
#include "module/ActionRunner.h"
#include "module/Actions.h"
#include "module/DeferredAction.h"

namespace {

EntryOutcome CreateEntryLink(const LinkEntry& entry, linkops::ChangeContext& context) {
    return CreationOutcome(linkops::CreateLink(entry.symlink, entry.target, context), entry.target,
                           Outcome::Created, Outcome::CreationFailed);
}

void CreateAllLinks(const msistd::CSession& session) {
    static const DeferredActionKind creation = {{SymlinkAttribute, TargetAttribute},
                                                CreateEntryLink};
    RunDeferredAction(session, creation);
}

}  // namespace

UINT WINAPI CreateLinks(MSIHANDLE install) {
    return RunAction(install, L"Tessaline:CreateLinks: ", CreateAllLinks);
}
