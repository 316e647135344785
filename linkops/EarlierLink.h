// An earlier link at a link path, kept aside while its replacement is made:
// renamed beside itself, so that it can be put back, kind and target as they
// were, should the new link not come to be. Renaming needs no privilege, so
// putting back works where making a link again would not.
//
// The earlier link is moved, and moved back, through a handle that opened
// it and found it a link, held until the new link is judged: a name swapped
// for something else in between is never what is moved.
#pragma once

#include <string>

#include "linkops/ChangeContext.h"
#include "linkops/EntryHandle.h"
#include "sources/stdInstallLib/Session.h"

namespace linkops {

class EarlierLink {
public:
    EarlierLink() = default;
    // A link still kept aside when its keeper goes while a failure unwinds
    // the entry (memory ran out before the new link was judged) is put back,
    // silently. One left unjudged on an ordinary return (a fault of the
    // caller, which must Discard or PutBack) stays under its kept name,
    // where the tree shows it.
    virtual ~EarlierLink();
    EarlierLink(const EarlierLink&) = delete;
    EarlierLink& operator=(const EarlierLink&) = delete;

    // Renames the link at `linkPath` (a full path) to a free name beside it,
    // journaled first with its target and kind. False, with the link where
    // it was, when it cannot be moved (or journaled).
    [[nodiscard]] bool MoveAside(const std::wstring& linkPath, ChangeContext& context);

    // The new link stands: the earlier one, under its kept name, is removed.
    void Discard(ChangeContext& context);

    // The new link stands, and the earlier one stays under its kept name for
    // the installation's commit to remove (or a rollback to put back): its
    // kept name, which this keeper forgets. Empty when none is kept.
    std::wstring Keep(const msistd::CSession& session);

    // The new link could not be made: the earlier one goes back to its path.
    void PutBack(const msistd::CSession& session);

private:
    std::wstring linkPath;  // where it stood, full
    std::wstring keptPath;  // where it is kept; empty when none is kept
    EntryHandle kept;       // the earlier link, while it is kept aside
    int unwinding = 0;      // failures unwinding when it was moved aside
};

}  // namespace linkops
