/*
 * Finds a run's journals by name and either undoes one or closes those of every role. Both ways
 * derive the folder from the run's settings, read a journal into entries, hand these to linkops
 * and delete the file last. Failures are logged and not returned, so a caller can not tell them
 * from success.
 */
#include "module/RunEnd.h"

#include <vector>

#include "linkops/JournalUndo.h"
#include "linkops/RunJournal.h"
#include "linkops/StateFolder.h"
#include "platform/Platform.h"
#include "sources/stdInstallLib/SystemMessageText.h"

namespace actions {

namespace {

struct RoleNames {
    JournalRole role;
    const wchar_t* fileName;
    const wchar_t* writer;
};

// CommitRun closes the journals in this order. Each role needs a row with its own file name: one
// without would fall back to the first row in NamesOf and share its journal.
const RoleNames Roles[] = {
    {JournalRole::Creation, L"create", L"CreateLinks"},
    {JournalRole::Removal, L"remove", L"RemoveLinks"},
    {JournalRole::ReTargeting, L"retarget", L"ReTargetLinks"},
};

const RoleNames& NamesOf(JournalRole role) {
    for (const RoleNames& names : Roles)
        if (names.role == role)
            return names;
    return Roles[0];
}

// The folder of this run's journals when it is there; empty otherwise.
std::wstring StateFolderOf(const RunSettings& settings, const msistd::CSession& session) {
    // Without a run key no journal can be named, so both callers take the empty folder as nothing
    // kept.
    if (settings.runKey.empty())
        return std::wstring();
    return linkops::OpenStateFolder(settings.userDataFolder, false, session);
}

// Reads the journal at `path`: false, without a line, when there is none,
// and with one when it cannot be read.
bool ReadRunJournal(const std::wstring& path, std::vector<linkops::JournalEntry>& entries,
                    const msistd::CSession& session) {
    if (linkops::ReadJournal(path, entries))
        return true;
    // Read before anything is logged, since a later system call may overwrite the last error.
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND)
        session.Log(L"Error: Can not read the run's journal " + path + L": " +
                    msistd::SystemMessageText(error));
    return false;
}

void RemoveJournal(const std::wstring& path, const msistd::CSession& session) {
    if (!DeleteFileW(path.c_str()))
        session.Log(L"Error: Can not remove the run's journal " + path + L": " +
                    msistd::SystemMessageText(GetLastError()));
}

}  // namespace

// For folder C:\S, key {K} and the removal role this gives C:\S\{K}.remove.journal. Writing and
// undoing must use the same name, or the rollback finds nothing.
std::wstring JournalPath(const std::wstring& folder, const std::wstring& runKey, JournalRole role) {
    return folder + L"\\" + runKey + L"." + NamesOf(role).fileName + L".journal";
}

const wchar_t* JournalWriter(JournalRole role) {
    return NamesOf(role).writer;
}

void RollBackRun(const RunSettings& settings, JournalRole role, const msistd::CSession& session) {
    const std::wstring folder = StateFolderOf(settings, session);
    std::vector<linkops::JournalEntry> entries;
    const std::wstring path =
        folder.empty() ? std::wstring() : JournalPath(folder, settings.runKey, role);
    if (path.empty() || !ReadRunJournal(path, entries, session)) {
        session.Log(std::wstring(L"Rollback: nothing to undo: no journal of ") +
                    JournalWriter(role) + L" in this run");
        return;
    }
    session.Log(std::wstring(L"Rollback: undoing what ") + JournalWriter(role) +
                L" did in this run");
    // The undo gets the run's standard folders as folders to keep; the commit below sets no such
    // limit.
    linkops::ChangeContext context(session);
    context.limits.keptFolders = settings.standardFolders;
    linkops::UndoJournal(entries, context);
    // Comes after the undo, because the file is the lasting list of what there is to undo.
    RemoveJournal(path, session);
}

void CommitRun(const RunSettings& settings, const msistd::CSession& session) {
    const std::wstring folder = StateFolderOf(settings, session);
    bool kept = false;
    for (const RoleNames& names : Roles) {
        // Leaves kept false, so the closing line is still logged.
        if (folder.empty())
            break;
        const std::wstring path = JournalPath(folder, settings.runKey, names.role);
        std::vector<linkops::JournalEntry> entries;
        // One journal that is absent or can not be read does not stop the others from being
        // closed.
        if (!ReadRunJournal(path, entries, session))
            continue;
        // Logs the heading once, at the first journal read: with a create and a remove journal
        // there is one line, and both are closed.
        if (!kept)
            session.Log(L"Commit: removing what this run kept for a rollback");
        kept = true;
        linkops::ChangeContext context(session);
        linkops::CommitJournal(entries, context);
        RemoveJournal(path, session);
    }
    if (!kept)
        session.Log(L"Commit: nothing kept for this run");
}

}  // namespace actions
