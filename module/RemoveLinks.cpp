// RemoveLinks: removes each link of its list whose target directory is gone,
// whatever the order of the list: a link kept because its target directory
// was there is looked at again once the others are gone. Then it takes away
// the links the product's record remembers that the list no longer holds.
#include "linkops/LinkRemoval.h"
#include "linkops/PathState.h"
#include "module/ActionRunner.h"
#include "module/Actions.h"
#include "module/DeferredAction.h"
#include "module/RememberedLinks.h"

namespace actions {

namespace {

const std::vector<LinkEntryAttribute> RemovalAttributes = {SymlinkAttribute, TargetAttribute,
                                                           ReTargetAttribute, ExcludeAttribute};

// Whether the record says another product of the family made the link
// since this one did: it is that product's to remove.
bool MadeByAnotherProduct(const LinkEntry& entry, EntryWork& work) {
    const RememberedLink* known = work.record ? work.record->Find(entry.symlink) : nullptr;
    return known && !known->productCode.empty() &&
           !SameGuid(known->productCode, work.settings.productCode);
}

EntryOutcome RemoveEntryLink(const LinkEntry& entry, EntryWork& work) {
    if (MadeByAnotherProduct(entry, work))
        return PlainOutcome(Outcome::KeptOtherProduct);
    // A directory (or a link to one) at the target keeps the link; a file
    // there does not. A target that cannot be read may well be there: the
    // link stays.
    const linkops::PathState state =
        linkops::InspectLinkTarget(entry.symlink, entry.target, work.changes.session);
    if (state.kind == linkops::PathKind::Unreadable)
        return PlainOutcome(Outcome::RemovalFailed, FailureReason::Unreadable);
    if (state.IsDirectory())
        return PlainOutcome(Outcome::KeptTargetExists);
    return RemovalOutcome(linkops::RemoveLink(entry.symlink, work.changes));
}

// The links kept because their target directory was there are looked at
// again while a pass removes any: removing one link (and the directories
// it leaves empty) may take away another's target.
void RemoveKeptLinksAgain(EntryWork& work) {
    for (bool removedAny = true; removedAny;) {
        removedAny = false;
        std::vector<LinkEntry> kept;
        kept.swap(work.keptEntries);
        for (const LinkEntry& entry : kept) {
            const linkops::PathState state = linkops::LinkTargetState(entry.symlink, entry.target);
            if (state.IsDirectory() || state.kind == linkops::PathKind::Unreadable) {
                work.keptEntries.push_back(entry);
                continue;
            }
            work.changes.session.Log(EntryLine(
                entry, RemovalAttributes, L"Processing again, its target directory is gone: "));
            UseLimitsOf(entry.symlink, work);
            ReportOutcome(entry, RemovalOutcome(linkops::RemoveLink(entry.symlink, work.changes)),
                          work);
            removedAny = true;
        }
    }
}

bool OfThisProduct(const RememberedLink& link, const RunSettings& settings) {
    return link.productCode.empty() || SameGuid(link.productCode, settings.productCode);
}

void FinishRemoval(EntryWork& work) {
    RemoveKeptLinksAgain(work);
    TakeUnlistedLinks(work, OfThisProduct);
    // The product goes: a link it leaves behind is no longer its own.
    if (work.record)
        for (const LinkEntry& entry : work.keptEntries)
            work.record->Forget(entry.symlink);
}

void RemoveAllLinks(msistd::CSession& session) {
    static const DeferredActionKind removal = {JournalRole::Removal, JournalRole::Creation,
                                               RemovalAttributes, RemoveEntryLink, FinishRemoval};
    RunDeferredAction(session, removal);
}

}  // namespace

}  // namespace actions

UINT WINAPI RemoveLinks(MSIHANDLE install) {
    return actions::RunAction(install, L"Tessaline:RemoveLinks: ", actions::RemoveAllLinks);
}
