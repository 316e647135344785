// What each file action of the sequence is to do in this run, worked out when
// the walk reaches it: which components change (all of them, less those whose
// condition is false), where their files and folders are, which folders a
// removal may take away once they are empty.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "FileStep.h"
#include "RunReport.h"
#include "platform/Platform.h"
#include "tools/package/DirectoryResolver.h"
#include "tools/package/PackageFileTables.h"

namespace tessalinesim {

class FilePlanner {
public:
    // `database` and `session` stay the caller's; problems go to `report`.
    FilePlanner(MSIHANDLE database, MSIHANDLE session, RunReport& report);

    // The step that `action` writes into the script now. False when it has
    // nothing to do in this run (InstallFiles on a removal, RemoveFiles on an
    // installation without RemoveFile rows for it, ...).
    bool Plan(FileActionKind kind, const std::wstring& action, FileStep& step);

private:
    enum class Change { None, Install, Reinstall, Remove };

    Change ChangeOfRun() const;
    void ReadTablesOnce();
    std::set<std::wstring> ChangingComponents(const std::wstring& action);
    std::wstring DirectoryPath(const std::wstring& directory, const std::wstring& action);
    std::set<std::wstring> ProtectedFolders() const;
    void AddFolderChain(const std::wstring& directory, bool stopAtCreatedFolder,
                        const std::wstring& action, std::vector<std::wstring>& folders);

    void PlanInstallFiles(Change change, const std::set<std::wstring>& components, FileStep& step);
    void PlanRemoveFiles(Change change, const std::set<std::wstring>& components, FileStep& step);
    void PlanCreateFolders(const std::set<std::wstring>& components, FileStep& step);
    void PlanRemoveFolders(const std::set<std::wstring>& components, FileStep& step);

    MSIHANDLE database_;
    MSIHANDLE session_;
    RunReport& report_;
    bool tablesRead_ = false;
    package::PackageFileTables tables_;
    std::map<std::wstring, package::DirectoryRow> directories_;
    std::set<std::wstring> createdFolders_;  // directories of CreateFolder rows
    std::set<std::wstring> protected_;       // ProtectedFolders() when the step is planned
    std::set<std::wstring> noted_;           // each problem is noted once a run
};

// Deepest first, each folder once (names compared as Windows does, without
// regard to case).
void OrderFoldersForRemoval(std::vector<std::wstring>& folders);

}  // namespace tessalinesim
