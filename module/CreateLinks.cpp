// CreateLinks: makes every link of its list. Installing a product anew (a
// first installation, or a new version in a major upgrade), it then takes
// away the links the product's family made before that its list no longer
// holds.
#include "linkops/LinkCreation.h"
#include "module/ActionRunner.h"
#include "module/Actions.h"
#include "module/DeferredAction.h"
#include "module/RememberedLinks.h"

namespace {

EntryOutcome CreateEntryLink(const LinkEntry& entry, EntryWork& work) {
    return CreationOutcome(linkops::CreateLink(entry.symlink, entry.target, work.changes),
                           entry.target, Outcome::Created, Outcome::CreationFailed);
}

bool AnyProduct(const RememberedLink&, const RunSettings&) {
    return true;
}

void TakeLinksOfEarlierVersions(EntryWork& work) {
    if (work.settings.firstInstallation)
        TakeUnlistedLinks(work, AnyProduct);
}

void CreateAllLinks(const msistd::CSession& session) {
    static const DeferredActionKind creation = {JournalRole::Creation,
                                                JournalRole::Removal,
                                                {SymlinkAttribute, TargetAttribute},
                                                CreateEntryLink,
                                                TakeLinksOfEarlierVersions};
    RunDeferredAction(session, creation);
}

}  // namespace

UINT WINAPI CreateLinks(MSIHANDLE install) {
    return RunAction(install, L"Tessaline:CreateLinks: ", CreateAllLinks);
}
