// Where the actions keep what outlives a call: the run journals and the
// records of the links products made. A folder ordinary users cannot write,
// since what is read from it steers what an action with administrator
// rights removes and makes.
#pragma once

#include <string>

#include "sources/stdInstallLib/Session.h"

namespace linkops {

// The folder; with `makeMissing`, made when missing (with its missing
// levels), else empty, without a line, when it is not there. An action with
// administrator rights uses <the system's Windows folder>\Installer\Tessaline:
// the installer's own folder, which only administrators may write. An action
// that runs as the installing user (a per-user installation) uses
// `userFolder`\Tessaline, `userFolder` being that user's local application
// data folder; it is empty when none is known. Empty, with a line that says
// why, when the folder cannot be had, or a level of it is a link an
// ordinary user could have made (RedirectionCheck.h).
std::wstring OpenStateFolder(const std::wstring& userFolder, bool makeMissing,
                             const msistd::CSession& session);

}  // namespace linkops
