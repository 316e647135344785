// RemoveLinks: removes each link of its list whose target directory is gone.
#include "linkops/LinkRemoval.h"
#include "linkops/PathState.h"
#include "module/ActionRunner.h"
#include "module/Actions.h"
#include "module/DeferredAction.h"

namespace {

EntryOutcome RemoveEntryLink(const LinkEntry& entry, linkops::ChangeContext& context) {
    // A directory (or a link to one) at the target keeps the link; a file
    // there does not. A target that cannot be read may well be there: the
    // link stays.
    const linkops::PathState state =
        linkops::InspectLinkTarget(entry.symlink, entry.target, context.session);
    EntryOutcome outcome;
    if (state.kind == linkops::PathKind::Unreadable) {
        outcome.outcome = Outcome::RemovalFailed;
        outcome.reason = FailureReason::Unreadable;
        return outcome;
    }
    if (state.IsDirectory()) {
        outcome.outcome = Outcome::KeptTargetExists;
        return outcome;
    }
    return RemovalOutcome(linkops::RemoveLink(entry.symlink, context));
}

void RemoveAllLinks(const msistd::CSession& session) {
    static const DeferredActionKind removal = {
        {SymlinkAttribute, TargetAttribute, ReTargetAttribute, ExcludeAttribute}, RemoveEntryLink};
    RunDeferredAction(session, removal);
}

}  // namespace

UINT WINAPI RemoveLinks(MSIHANDLE install) {
    return RunAction(install, L"Tessaline:RemoveLinks: ", RemoveAllLinks);
}
