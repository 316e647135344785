// What the link operations of one action work with: the log, the run's
// journal, where the climb of emptied directories must stop, and how an
// earlier link that a new one replaces is dealt with.
#pragma once

#include <string>
#include <vector>

#include "linkops/RunJournal.h"
#include "sources/stdInstallLib/Session.h"

namespace linkops {

// Where the climb of emptied directories stops without removing, besides a
// directory that is not empty, a link or junction, a volume's root and the
// system's standard folders (SystemFolders.h).
struct ClimbLimits {
    // The deepest level of the link's path that stood before the product
    // made the link: it and every level above it stay. Empty: no such level
    // is known.
    std::wstring boundary;
    // Folders that are never removed: the installer's standard folders as
    // the installing user has them.
    std::vector<std::wstring> keptFolders;
};

struct ChangeContext {
    explicit ChangeContext(const msistd::CSession& session) : session(session) {}

    // Writes `entry` into the journal, when there is one, before the change
    // it announces is made. False, with a line that says why, when it could
    // not be written: the change must then not be made.
    [[nodiscard]] bool Announce(const JournalEntry& entry) const;

    // Announces `entry`, a change to the link at `entry.path`, with the
    // target and kind that link has now, read from the link itself, so that
    // a rollback can check it or make it again. False, with a line that says
    // why, when they cannot be read: the link must then be left as it is.
    [[nodiscard]] bool AnnounceLinkChange(JournalEntry entry) const;

    const msistd::CSession& session;
    RunJournal* journal = nullptr;  // none: nothing is journaled
    ClimbLimits limits;
    // The deepest level of the path of the link being made that stood when
    // the run was scheduled: a rollback removes the levels below it that the
    // link's removal leaves empty, since they came with the run. Empty: not
    // known, and a rollback removes only the directories it journaled.
    std::wstring stoodBefore;
    // An earlier link that a new one replaced stays under its kept name, for
    // the installation's commit to delete; otherwise it goes once the new
    // link stands.
    bool keepEarlierLinks = false;
};

}  // namespace linkops
