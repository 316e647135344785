// Making one symbolic link, with its missing parent directories.
#pragma once

#include <string>

#include "sources/stdInstallLib/Session.h"

namespace linkops {

// Makes a symbolic link at `linkPath` pointing to `targetPath`: a directory
// link when the target is a directory (or a link to one), else a file link.
// Refuses a missing target and a real file or directory at the link path;
// replaces an earlier link there. Run with administrator rights, it makes
// and replaces nothing through a link that an ordinary user could have made
// (RedirectionCheck.h). Every decision goes to `session`'s log.
// True only when the system made the link. Both paths are read as the
// system reads them (their full paths, logged where they differ from the
// text), and every check and step works on those; a relative target is
// read from the link's directory and linked as written.
bool CreateLink(const std::wstring& linkPath, const std::wstring& targetPath,
                const msistd::CSession& session);

}  // namespace linkops
