// Making one symbolic link, with its missing parent directories.
#pragma once

#include <string>

#include "linkops/ChangeContext.h"
#include "sources/stdInstallLib/Session.h"

namespace linkops {

// What CreateLink did.
struct CreationResult {
    enum class Status {
        Created,        // the link stands
        TargetMissing,  // nothing at the target: nothing touched
        PathTaken,      // a real file or directory holds the link path: left alone
        Unreadable,     // the target or the link path could not be read
        Refused,        // an earlier link could not be moved aside, or the path
                        // leads through a link an ordinary user could have made
        NotMade,        // the system did not make the link: all is as before
        NotJournaled,   // the run's journal could not be written: all is as before
    };
    Status status = Status::NotMade;
    bool directoryLink = false;  // the kind the link was made as
    // Where the earlier link that the new one replaced is kept, when it
    // stays for the commit (ChangeContext::keepEarlierLinks); else empty.
    std::wstring keptEarlierLink;

    bool Created() const { return status == Status::Created; }
};

// Makes a symbolic link at `linkPath` pointing to `targetPath`: a directory
// link when the target is a directory (or a link to one), else a file link.
// Refuses a missing target and a real file or directory at the link path;
// replaces an earlier link there. Run with administrator rights, it makes
// and replaces nothing through a link that an ordinary user could have made
// (RedirectionCheck.h). Every decision goes to the context's log. Both
// paths are read as the system reads them (their full paths, logged where
// they differ from the text), and every check and step works on those; a
// relative target is read from the link's directory and linked as written.
// Each change is journaled before it is made.
CreationResult CreateLink(const std::wstring& linkPath, const std::wstring& targetPath,
                          ChangeContext& context);

// The same with a context of its own: the earlier link goes once the new one
// stands. True only when the system made the link.
[[nodiscard]] bool CreateLink(const std::wstring& linkPath, const std::wstring& targetPath,
                              const msistd::CSession& session);

}  // namespace linkops
