// The walk of one simulated run: the package's properties and directories,
// then InstallExecuteSequence in order, running the immediate actions at once
// and writing the deferred, rollback and commit actions and the file actions
// into the script that ScriptRun performs afterwards.
#pragma once

#include <string>
#include <vector>

#include "CommandLine.h"
#include "FilePlan.h"
#include "RunReport.h"
#include "Script.h"
#include "platform/Platform.h"

namespace tessalinesim {

class PackageRun {
public:
    // `database` and `session` stay the caller's. The immediate actions' log
    // and the notes about the package go to `report`. Without `files`, no
    // file action goes into the script.
    PackageRun(MSIHANDLE database, MSIHANDLE session, RunReport& report, bool files);

    // The session's properties as package::SetPackageProperties sets them;
    // answers the installation context.
    package::InstallContext SetProperties(
        Mode mode, const std::vector<std::pair<std::wstring, std::wstring>>& properties,
        const package::InstallerSettings& installer);

    // Walks the sequence and answers the script it wrote.
    Script Walk();

private:
    bool ConditionHolds(const std::wstring& action, const std::wstring& condition);
    void AddToScript(ScriptStep::Kind kind, const std::wstring& name,
                     const std::wstring& entryPoint, Script& script);

    MSIHANDLE database_;
    MSIHANDLE session_;
    RunReport& report_;
    bool files_;
    FilePlanner planner_;
};

}  // namespace tessalinesim
