/*
 * Picks from the record the links not marked as seen, filters them by the caller's choice, and
 * gives each the removal and the outcome report of a listed entry. The seen marks must be set
 * before TakeUnlistedLinks runs, or links still on the list would be taken too.
 */
#include "module/RememberedLinks.h"

#include <vector>

#include "linkops/LinkRemoval.h"
#include "linkops/LinkTarget.h"
#include "linkops/PathState.h"

namespace actions {

namespace {

const std::vector<LinkEntryAttribute> ShownAttributes = {SymlinkAttribute, TargetAttribute};

EntryOutcome TakeLink(const RememberedLink& link, EntryWork& work) {
    // A link that points elsewhere now, or a file or directory in its place,
    // is not what the product made.
    const linkops::PathState state = linkops::InspectPath(link.path);
    // A missing path does not count as changed: it goes on to RemoveLink, whose result decides the
    // outcome.
    if (state.kind != linkops::PathKind::Missing &&
        !linkops::LinkPointsAt(link.path, link.target)) {
        return PlainOutcome(Outcome::KeptChanged);
    }
    UseLimitsOf(link.path, work);
    return RemovalOutcome(linkops::RemoveLink(link.path, work.changes));
}

}  // namespace

void TakeUnlistedLinks(EntryWork& work, RememberedLinkChoice choice) {
    if (!work.record)
        return;
    // Copied out first, so that forgetting a link below cannot disturb the walk over the record's
    // map.
    std::vector<RememberedLink> taken;
    for (const auto& known : work.record->All())
        if (!known.second.seen && choice(known.second, work.settings))
            taken.push_back(known.second);
    for (const RememberedLink& link : taken) {
        LinkEntry entry;
        entry.symlink = link.path;
        entry.target = link.target;
        work.changes.session.Log(EntryLine(
            entry, ShownAttributes, L"Processing a remembered link the list no longer holds: "));
        const EntryOutcome outcome = TakeLink(link, work);
        ReportOutcome(entry, outcome, work);
        if (outcome.outcome == Outcome::KeptChanged)
            work.record->Forget(link.path);
    }
}

}  // namespace actions
