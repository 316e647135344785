// ReTargetLinks: points each re-targetable link whose target has vanished at
// the newest directory beside the old target.
#include <cwchar>

#include "linkops/LinkCreation.h"
#include "linkops/PathState.h"
#include "linkops/TargetSearch.h"
#include "module/ActionRunner.h"
#include "module/Actions.h"
#include "module/DeferredAction.h"
#include "module/SteeredPass.h"

namespace actions {

namespace {

// The switch is a decimal number read as the C library reads one: leading
// blanks and one sign allowed, digits up to the first other character, and
// a text that does not start that way reads as 0. Anything but 0 enables.
bool IsReTargetable(const std::wstring& reTarget) {
    return std::wcstol(reTarget.c_str(), nullptr, 10) != 0;
}

EntryOutcome ReTargetEntryLink(const LinkEntry& entry, EntryWork& work) {
    linkops::ChangeContext& context = work.changes;
    if (!IsReTargetable(entry.re_target))
        return PlainOutcome(Outcome::NotReTargetable);
    // Only the old target counts: the link itself is not looked at. One
    // that cannot be read may well be there: the link stays.
    const linkops::PathState state =
        linkops::InspectLinkTarget(entry.symlink, entry.target, context.session);
    if (state.kind == linkops::PathKind::Unreadable)
        return PlainOutcome(Outcome::ReTargetFailed, FailureReason::Unreadable);
    if (state.Exists())
        return PlainOutcome(Outcome::OldTargetExists);
    // The search logs why it found nothing.
    const std::wstring newTarget =
        linkops::SearchNewTarget(entry.symlink, entry.target, entry.exclude, context.session);
    if (newTarget.empty())
        return PlainOutcome(Outcome::NoNewTarget);
    return CreationOutcome(linkops::CreateLink(entry.symlink, newTarget, context), newTarget,
                           Outcome::ReTargeted, Outcome::ReTargetFailed);
}

void ReTargetAllLinks(msistd::CSession& session) {
    static const DeferredActionKind reTargeting = {
        JournalRole::ReTargeting,
        JournalRole::ReTargeting,
        {SymlinkAttribute, TargetAttribute, ReTargetAttribute, ExcludeAttribute},
        ReTargetEntryLink,
        NoteLinksLeftAsMade};
    RunDeferredAction(session, reTargeting);
}

}  // namespace

}  // namespace actions

UINT WINAPI ReTargetLinks(MSIHANDLE install) {
    return actions::RunAction(install, L"Tessaline:ReTargetLinks: ", actions::ReTargetAllLinks);
}
