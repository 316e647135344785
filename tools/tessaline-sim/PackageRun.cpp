#include "PackageRun.h"

#include <algorithm>
#include <map>

#include "module/Actions.h"
#include "platform/posix/DebugOutput.h"
#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/WideText.h"
#include "sources/stdInstallLib/MsiHandle.h"
#include "tools/package/CustomActionKind.h"
#include "tools/package/PackageSession.h"
#include "tools/package/PackageTables.h"
#include "tools/package/SessionProperties.h"

namespace tessalinesim {

using package::ClassifyCustomAction;
using package::CustomAction;
using package::CustomActionKind;
using package::FormatText;
using package::GetProperty;
using package::SequenceRow;
using package::SetProperty;

namespace {

using ActionFunction = UINT(WINAPI*)(MSIHANDLE);

ActionFunction LibraryExport(const std::wstring& entryPoint) {
    if (entryPoint == L"ScanTable")
        return &ScanTable;
    if (entryPoint == L"CreateLinks")
        return &CreateLinks;
    if (entryPoint == L"RemoveLinks")
        return &RemoveLinks;
    if (entryPoint == L"ReTargetLinks")
        return &ReTargetLinks;
    return nullptr;
}

}  // namespace

PackageRun::PackageRun(MSIHANDLE database, MSIHANDLE session, std::ostream& out,
                       std::ostream& err)
    : database_(database), session_(session), out_(out), err_(err) {}

void PackageRun::SetProperties(
    Mode mode, const std::vector<std::pair<std::wstring, std::wstring>>& properties) {
    package::SetPackageProperties(database_, session_, mode, properties);
}

void PackageRun::ResolveDirectoryProperties() {
    for (const std::wstring& problem : package::ResolveDirectoryProperties(database_, session_))
        Note(problem);
}

bool PackageRun::ConditionHolds(const std::wstring& action, const std::wstring& condition) {
    switch (MsiEvaluateConditionW(session_, condition.c_str())) {
    case MSICONDITION_TRUE:
    case MSICONDITION_NONE:
        return true;
    case MSICONDITION_FALSE:
        return false;
    default:
        // The installer stops an installation here; the simulator goes on.
        Note(L"the condition of " + action + L" does not parse (\"" + condition +
             L"\"): the action is not run");
        return false;
    }
}

void PackageRun::RunAction(const std::wstring& name, const std::wstring& entryPoint,
                           MSIHANDLE session) {
    out_ << "Action start: " << standin::ToUtf8(name) << '\n';
    standin::ClearInstallerLog(session);
    LibraryExport(entryPoint)(session);
    for (const std::wstring& line : standin::InstallerLog(session))
        out_ << standin::ToUtf8(line) << '\n';
    standin::ClearInstallerLog(session);
    standin::ClearDebugOutput();  // echoed already when asked for; not kept
    out_ << "Action ended: " << standin::ToUtf8(name) << '\n';
    out_.flush();
}

void PackageRun::RunScriptAction(const ScriptAction& action) {
    const msistd::CMSIHANDLE session(standin::CreateDeferredSession(action.customActionData),
                                     true);
    if (session.MsiHandle() == 0) {
        Note(L"no session could be made for " + action.name + L": the action is not run");
        return;
    }
    const std::wstring productCode = GetProperty(session_, L"ProductCode");
    if (!productCode.empty())
        SetProperty(session.MsiHandle(), L"ProductCode", productCode);
    RunAction(action.name, action.entryPoint, session.MsiHandle());
}

void PackageRun::Run(bool rollback) {
    std::vector<SequenceRow> sequence;
    if (!package::ReadSequence(database_, sequence))
        Note(L"the package has no InstallExecuteSequence table: nothing to run");
    const bool costFinalizeSequenced =
        std::any_of(sequence.begin(), sequence.end(),
                    [](const SequenceRow& row) { return row.action == L"CostFinalize"; });
    if (!costFinalizeSequenced)
        ResolveDirectoryProperties();

    const std::map<std::wstring, CustomAction> customActions = package::ReadCustomActions(database_);
    std::vector<ScriptAction> script, rollbackScript, commitScript;
    for (const SequenceRow& row : sequence) {
        if (row.action == L"CostFinalize") {
            ResolveDirectoryProperties();
            continue;
        }
        const auto found = customActions.find(row.action);
        if (found == customActions.end())
            continue;  // a standard action: not performed
        const CustomAction& action = found->second;
        const CustomActionKind kind = ClassifyCustomAction(action.type, action.target);
        if (kind == CustomActionKind::NotPerformed || !ConditionHolds(row.action, row.condition))
            continue;
        switch (kind) {
        case CustomActionKind::Immediate:
            RunAction(row.action, action.target, session_);
            break;
        case CustomActionKind::SetProperty:
            SetProperty(session_, FormatText(session_, action.source),
                        FormatText(session_, action.target));
            break;
        case CustomActionKind::Deferred:
        case CustomActionKind::Rollback:
        case CustomActionKind::Commit: {
            // The installer writes the action's CustomActionData into the
            // script now, from the property named after the action.
            const ScriptAction queued{row.action, action.target,
                                      GetProperty(session_, row.action)};
            (kind == CustomActionKind::Deferred   ? script
             : kind == CustomActionKind::Rollback ? rollbackScript
                                                  : commitScript)
                .push_back(queued);
            break;
        }
        case CustomActionKind::NotPerformed:
            break;
        }
    }

    for (const ScriptAction& action : script)
        RunScriptAction(action);
    if (rollback) {
        for (auto action = rollbackScript.rbegin(); action != rollbackScript.rend(); ++action)
            RunScriptAction(*action);
    } else {
        for (const ScriptAction& action : commitScript)
            RunScriptAction(action);
    }
}

void PackageRun::Note(const std::wstring& line) {
    err_ << "tessaline-sim: note: " << standin::ToUtf8(line) << '\n';
}

}  // namespace tessalinesim
