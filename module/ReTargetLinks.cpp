// ReTargetLinks: points each re-targetable link whose target has vanished at
// the newest directory beside the old target.
#include <cwchar>

#include "linkops/LinkCreation.h"
#include "linkops/PathState.h"
#include "linkops/TargetSearch.h"
#include "module/ActionRunner.h"
#include "module/Actions.h"
#include "module/DeferredAction.h"

namespace {

// The switch is a decimal number read as the C library reads one: leading
// blanks and one sign allowed, digits up to the first other character, and
// a text that does not start that way reads as 0. Anything but 0 enables.
bool IsReTargetable(const std::wstring& reTarget) {
    return std::wcstol(reTarget.c_str(), nullptr, 10) != 0;
}

void ReTargetEntryLink(const LinkEntry& entry, const msistd::CSession& session) {
    if (!IsReTargetable(entry.re_target))
        return;
    // Only the old target counts: the link itself is not looked at. One
    // that cannot be read may well be there: the link stays.
    const linkops::PathState state =
        linkops::InspectLinkTarget(entry.symlink, entry.target, session);
    if (state.kind == linkops::PathKind::Unreadable) {
        session.Log(L"Failed: failed to create (Re-Target) link");
        return;
    }
    if (state.Exists()) {
        session.Log(
            L"Old target exists. No need to re-map this link. "
            L"Continue processing with the next link");
        return;
    }
    // The search logs why it found nothing.
    const std::wstring newTarget =
        linkops::SearchNewTarget(entry.symlink, entry.target, entry.exclude, session);
    if (newTarget.empty())
        return;
    if (linkops::CreateLink(entry.symlink, newTarget, session))
        session.Log(L"Success: link is created. Re-Targeted");
    else
        session.Log(L"Failed: failed to create (Re-Target) link");
}

void ReTargetAllLinks(msistd::CSession& session) {
    RunDeferredAction(session, EntryAttributes::All, ReTargetEntryLink);
}

}  // namespace

UINT WINAPI ReTargetLinks(MSIHANDLE install) {
    return RunAction(install, L"Tessaline:ReTargetLinks: ", ReTargetAllLinks);
}
