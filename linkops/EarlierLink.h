// An earlier link at a link path, kept aside while its replacement is made:
// renamed beside itself, so that it can be put back, kind and target as they
// were, should the new link not come to be. Renaming needs no privilege, so
// putting back works where making a link again would not.
#pragma once

#include <string>

#include "linkops/ChangeContext.h"
#include "sources/stdInstallLib/Session.h"

namespace linkops {

class EarlierLink {
public:
    EarlierLink() = default;
    // A link still kept aside when its keeper goes (the new one was never
    // judged, as when memory ran out) is put back, silently.
    virtual ~EarlierLink();
    EarlierLink(const EarlierLink&) = delete;
    EarlierLink& operator=(const EarlierLink&) = delete;

    // Renames the link at `linkPath` to a free name beside it, journaled
    // first with its target and kind. False, with the link where it was,
    // when it cannot be moved (or journaled).
    bool MoveAside(const std::wstring& linkPath, ChangeContext& context);

    // The new link stands: the earlier one, under its kept name, is removed.
    void Discard(ChangeContext& context);

    // The new link stands, and the earlier one stays under its kept name for
    // the installation's commit to remove (or a rollback to put back): its
    // kept name, which this keeper forgets. Empty when none is kept.
    std::wstring Keep(const msistd::CSession& session);

    // The new link could not be made: the earlier one goes back to its path.
    void PutBack(const msistd::CSession& session);

private:
    std::wstring linkPath;  // where it stood, as given
    std::wstring keptPath;  // where it is kept; empty when none is kept
};

}  // namespace linkops
