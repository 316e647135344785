// Removing one symbolic link and the directories its removal leaves empty.
#pragma once

#include <string>

#include "linkops/ChangeContext.h"
#include "sources/stdInstallLib/Session.h"

namespace linkops {

// What RemoveLink did.
struct RemovalResult {
    enum class Status {
        Removed,       // the link is gone
        NothingThere,  // nothing stood at the path: counts as removed
        RealEntry,     // a real file or directory holds the path: left alone
        Unreadable,    // the path could not be read
        Refused,       // the link is, or lies beyond, a link an ordinary user could have made
        NotRemoved,    // the system refused the removal
        NotJournaled,  // the run's journal could not be written: the link stays
    };
    Status status = Status::NotRemoved;

    // Gone, or never there.
    bool LinkGone() const { return status == Status::Removed || status == Status::NothingThere; }
};

// Removes the symbolic link at `linkPath` (the link, never its target), then
// Removes the symbolic link at `linkPath` (the link, never its target), then
// the directories left empty above it. The path is read as the system reads
// it (its full path, logged where it differs); the link is removed through
// a handle that opened it and found it a link, so a name swapped for a real
// file or directory in between is never removed. A real file or directory
// at the path is left untouched, and so (run with administrator rights) is a
// link that is, or is reached through, a link that an ordinary user could
// have made (RedirectionCheck.h). The removal is journaled first. Every step
// goes to the context's log.
// With Climb::None the directories above stay, emptied or not.
enum class Climb { EmptiedDirectories, None };
RemovalResult RemoveLink(const std::wstring& linkPath, ChangeContext& context,
                         Climb climb = Climb::EmptiedDirectories);

// RemoveLink for a path that is a full path already, such as a name made
// beside one or one a journal holds (it is not made full once more, which
// could change it).
RemovalResult RemoveLinkAtFullPath(const std::wstring& fullPath, ChangeContext& context,
                                   Climb climb = Climb::EmptiedDirectories);

// The same with a context of its own; true when the link is gone or was
// never there.
[[nodiscard]] bool RemoveLink(const std::wstring& linkPath, const msistd::CSession& session);

// Removes `directory` (a full path) when it is an empty directory that is
// no link or junction, drive or share root, nor standard folder, and lies
// within the context's limits, confirmed and removed through one handle and
// journaled first; logs it. False, with nothing removed and nothing logged,
// otherwise.
[[nodiscard]] bool RemoveEmptyDirectory(const std::wstring& directory, ChangeContext& context);

// Removes `path` (a full path) and then each parent in turn while
// RemoveEmptyDirectory lets it go; stops silently at the first that stays.
void RemoveEmptyDirectories(const std::wstring& path, ChangeContext& context);

}  // namespace linkops
