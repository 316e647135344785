// What the link operations of one action work with: the log, and how an
// earlier link that a new one replaces is dealt with.
#pragma once

#include "sources/stdInstallLib/Session.h"

namespace linkops {

struct ChangeContext {
    explicit ChangeContext(const msistd::CSession& session) : session(session) {}

    const msistd::CSession& session;
    // An earlier link that a new one replaced stays under its kept name, for
    // the installation's commit to delete; otherwise it goes once the new
    // link stands.
    bool keepEarlierLinks = false;
};

}  // namespace linkops
