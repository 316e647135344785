// The record of the links the products of one family made (one file per
// record key, RunSettings.h), kept with rollback in the actions' folder
// (linkops/StateFolder.h): what a later uninstallation or upgrade must
// remove even when the table no longer yields it, and how far the climb of
// emptied directories may go above each link.
#pragma once

#include <map>
#include <string>

#include "linkops/ChangeContext.h"
#include "sources/stdInstallLib/Session.h"

namespace actions {

struct RememberedLink {
    std::wstring path;    // the link
    std::wstring target;  // what it was made to point at, as it was made
    // The target the run's list named when the link was made: the table's
    // target, also for a link a re-target pointed elsewhere.
    std::wstring listedTarget;
    bool directoryLink = false;
    // The deepest level of the link's path that stood before the link was
    // first made: the climb removes nothing from it upwards.
    std::wstring boundary;
    std::wstring productCode;  // the product that made it (or last made it)
    bool seen = false;         // the run's list holds it; not kept in the file
};

class LinkRecord {
public:
    // Reads the record `key` in `folder`; none there is an empty record.
    // False, with a line that says why, when it is there but cannot be read.
    [[nodiscard]] bool Load(const std::wstring& folder, const std::wstring& key,
                            const msistd::CSession& session);

    // The link remembered at `path` (compared as Windows compares paths);
    // null when none is.
    RememberedLink* Find(const std::wstring& path);

    // Remembers `link` in place of what was remembered at its path.
    void Remember(const RememberedLink& link);
    void Forget(const std::wstring& path);

    // Every remembered link, by its path as Windows compares paths.
    using Links = std::map<std::wstring, RememberedLink>;
    Links& All() { return links; }

    // Writes the record when it changed since Load, its content before
    // journaled first, so that a rollback puts it back; a record left with
    // no link goes. False, with a line that says why, when it could not be
    // written; the record is then as it was.
    [[nodiscard]] bool Save(const linkops::ChangeContext& context);

private:
    std::wstring path;
    bool existed = false;
    std::string loaded;  // the file's content as read
    Links links;
};

}  // namespace actions
