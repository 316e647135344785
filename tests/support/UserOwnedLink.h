// A link an ordinary user made: what an elevated action must not follow.
// Header-only, for every test area.
#pragma once

#include <unistd.h>

#include <string>

#include "platform/posix/FileSystemStandIn.h"

namespace testsupport {

// A directory link at `posixLink` to the directory `posixTarget`, owned by
// the stand-in's ordinary user (kOrdinaryUserSid), as one who may create
// folders where it stands could make it. False when it cannot be made.
inline bool MakeUserOwnedLink(const std::string& posixLink, const std::string& posixTarget) {
    return symlink((posixTarget + "/").c_str(), posixLink.c_str()) == 0 &&
           standin::SetOwner(posixLink, standin::kOrdinaryUserSid);
}

}  // namespace testsupport
