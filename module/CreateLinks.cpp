// CreateLinks: makes every link of its list. Installing a product anew (a
// first installation, or a new version in a major upgrade), it then takes
// away the links the product's family made before that its list no longer
// holds.
#include "linkops/LinkCreation.h"
#include "module/ActionRunner.h"
#include "module/Actions.h"
#include "module/DeferredAction.h"
#include "module/RememberedLinks.h"
#include "module/SteeredPass.h"

namespace actions {

namespace {

EntryOutcome CreateEntryLink(const LinkEntry& entry, EntryWork& work) {
    return CreationOutcome(linkops::CreateLink(entry.symlink, entry.target, work.changes),
                           entry.target, Outcome::Created, Outcome::CreationFailed);
}

// A link this product made (left by an earlier installation of it), or one
// a product this installation replaces made; never one of a product of the
// family that stays installed beside it.
bool OfThisOrAReplacedProduct(const RememberedLink& link, const RunSettings& settings) {
    if (link.productCode.empty() || SameGuid(link.productCode, settings.productCode))
        return true;
    for (const std::wstring& replaced : settings.replacedProducts)
        if (SameGuid(link.productCode, replaced))
            return true;
    return false;
}

void TakeLinksOfEarlierVersions(EntryWork& work) {
    if (work.settings.firstInstallation)
        TakeUnlistedLinks(work, OfThisOrAReplacedProduct);
    else
        NoteLinksLeftAsMade(work);
}

void CreateAllLinks(msistd::CSession& session) {
    static const DeferredActionKind creation = {JournalRole::Creation,
                                                JournalRole::Removal,
                                                {SymlinkAttribute, TargetAttribute},
                                                CreateEntryLink,
                                                TakeLinksOfEarlierVersions};
    RunDeferredAction(session, creation);
}

}  // namespace

}  // namespace actions

UINT WINAPI CreateLinks(MSIHANDLE install) {
    return actions::RunAction(install, L"Tessaline:CreateLinks: ", actions::CreateAllLinks);
}
