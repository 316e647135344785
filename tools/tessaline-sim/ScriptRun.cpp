/*
 * Plays a finished script back. Run passes over the steps once: deferred custom actions and file
 * actions take effect at once, while rollback and commit actions are only collected. It then runs
 * the commit actions in order, or goes back through the rollback items from the last to the first.
 * RunCustomAction serves all three kinds of custom action, each call in a session of its own.
 */
#include "ScriptRun.h"

#include "LibraryExport.h"
#include "platform/posix/InstallerStandIn.h"
#include "sources/stdInstallLib/MsiHandle.h"
#include "tools/package/SessionProperties.h"

namespace tessalinesim {

// `files_` is built from `folder_`, so the header must keep declaring `folder_` first: members are
// made in that order, not in the order of this list.
ScriptRun::ScriptRun(const std::string& packagePath, RunReport& report)
    : report_(report), files_(packagePath, folder_, report) {}

void ScriptRun::RunCustomAction(const ScriptStep& step, const std::wstring& productCode) {
    const msistd::CMSIHANDLE session(standin::CreateDeferredSession(step.customActionData), true);
    if (session.MsiHandle() == 0) {
        report_.Note(L"no session could be made for " + step.name + L": the action is not run");
        return;
    }
    if (!productCode.empty())
        package::SetProperty(session.MsiHandle(), L"ProductCode", productCode);
    // What MsiGetMode tells the action about its part of the script.
    standin::SetScriptPart(session.MsiHandle(),
                           step.kind == ScriptStep::Kind::Rollback ? standin::ScriptPart::Rollback
                           : step.kind == ScriptStep::Kind::Commit ? standin::ScriptPart::Commit
                                                                   : standin::ScriptPart::Script);
    RunReport& report = report_;
    // The sink is in place before the entry point is called, so the lines the action logs fall
    // between its ActionStart and ActionEnd.
    standin::SetCompactInstallerLogSink(
        session.MsiHandle(), [&report](const standin::CompactText& line) { report.LogLine(line); });
    report_.ActionStart(step.name);
    LibraryExport(step.entryPoint)(session.MsiHandle());
    report_.ActionEnd(step.name);
}

void ScriptRun::Run(const Script& script, bool rollback) {
    // What a rollback goes back through: rollback actions, and what each file
    // action changed, in the order the script reached them.
    struct RollbackItem {
        const ScriptStep* step;
        FileUndo undo;
    };
    // Both lists point into `script.steps`, which must stay unchanged until Run returns.
    std::vector<RollbackItem> rollbackScript;
    std::vector<const ScriptStep*> commits;
    for (const ScriptStep& step : script.steps) {
        switch (step.kind) {
        case ScriptStep::Kind::Deferred:
            RunCustomAction(step, script.productCode);
            break;
        case ScriptStep::Kind::Rollback:
            rollbackScript.push_back({&step, FileUndo()});
            break;
        case ScriptStep::Kind::Commit:
            commits.push_back(&step);
            break;
        case ScriptStep::Kind::Files: {
            FileUndo undo;
            report_.ActionStart(step.name);
            files_.Perform(step.files, undo);
            report_.ActionEnd(step.name);
            rollbackScript.push_back({&step, std::move(undo)});
            break;
        }
        }
    }
    if (!rollback) {
        for (const ScriptStep* step : commits)
            RunCustomAction(*step, script.productCode);
        return;
    }
    // Steps rollback A, files B, rollback C are gone through as C, B, A. A file action that
    // changed nothing has an empty undo and is not reported.
    for (auto item = rollbackScript.rbegin(); item != rollbackScript.rend(); ++item) {
        if (item->step->kind == ScriptStep::Kind::Rollback) {
            RunCustomAction(*item->step, script.productCode);
        } else if (!item->undo.empty()) {
            const std::wstring name = L"Rollback: " + item->step->name;
            report_.ActionStart(name);
            files_.Undo(item->undo);
            report_.ActionEnd(name);
        }
    }
}

}  // namespace tessalinesim
