// What the installer does itself while the walk of InstallExecuteSequence
// reaches its rows, before any script runs: CostFinalize places the
// directories, the package's files and its components; a type 51 action
// sets a property, a type 35 action a directory and those below it. The
// simulator's walk and the session that list and check prepare both take
// these steps from here.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "DirectoryResolver.h"
#include "PackageFileTables.h"
#include "PackageTables.h"
#include "platform/Platform.h"

namespace package {

class InstallerSteps {
public:
    // `database` and `session` stay the caller's; the session holds the
    // properties of the run (PackageSession.h).
    InstallerSteps(MSIHANDLE database, MSIHANDLE session);

    // Takes the step of `row`, whose condition holds, when it is
    // CostFinalize or a property- or directory-setting action of `actions`:
    // true then. Lines about what could not be done go to `notes`.
    bool Take(const SequenceRow& row, const std::map<std::wstring, CustomAction>& actions,
              std::vector<std::wstring>& notes);

    // CostFinalize's placing, for a walk whose sequence has none (or that
    // wants the directories before the walk).
    void Cost(std::vector<std::wstring>& notes);

private:
    void PlaceDirectories(std::vector<std::wstring>& notes);
    void PlaceFilesAndComponents();
    void SetDirectory(const std::wstring& action, const CustomAction& setter,
                      std::vector<std::wstring>& notes);

    MSIHANDLE database_;
    MSIHANDLE session_;
    bool costed_ = false;
    std::vector<DirectoryRow> directories_;
    PackageFileTables files_;
    // Directories placed by their own property before costing, or by a
    // type 35 action since: the others lie below their parents.
    std::map<std::wstring, std::wstring> placed_;
    std::map<std::wstring, std::wstring> paths_;  // every directory placed, by key
};

}  // namespace package
