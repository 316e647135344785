// ScanTable: reads the Tessaline table and schedules its accepted rows as the
// link list of the deferred actions.
#include <string>
#include <vector>

#include "linkops/PathState.h"
#include "module/ActionRunner.h"
#include "module/Actions.h"
#include "module/CollapseBackslashes.h"
#include "module/HiddenProperties.h"
#include "module/LinkEntry.h"
#include "module/LinkListWriter.h"
#include "module/LinkTableDeclaration.h"
#include "module/RowDecision.h"
#include "module/RunSchedule.h"
#include "sources/stdInstallLib/CallCheck.h"
#include "sources/stdInstallLib/Database.h"
#include "sources/stdInstallLib/Record.h"
#include "sources/stdInstallLib/View.h"

namespace actions {

namespace {

const wchar_t* const Separator = L"###################################################";

// The line ScanTable's own check of the view's execution names in its
// report. Logs and the scripts that read them know this number: it is fixed,
// not the line of the check in this file.
const int ViewExecutionCheckLine = 443;

// Symbolic links came with Windows 6.0.
bool WindowsSupportsSymbolicLinks() {
    OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    version.dwMajorVersion = 6;
    version.dwMinorVersion = 0;
    version.wServicePackMajor = 0;
    version.wServicePackMinor = 0;
    ULONGLONG condition = 0;
    condition = VerSetConditionMask(condition, VER_MAJORVERSION, VER_GREATER_EQUAL);
    condition = VerSetConditionMask(condition, VER_MINORVERSION, VER_GREATER_EQUAL);
    condition = VerSetConditionMask(condition, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    condition = VerSetConditionMask(condition, VER_SERVICEPACKMINOR, VER_GREATER_EQUAL);
    const DWORD compared =
        VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR | VER_SERVICEPACKMINOR;
    return VerifyVersionInfoW(&version, compared, condition) != 0;
}

// Processes one fetched row; true when it added an entry to the list.
bool ProcessRow(const msistd::CRecord& row, LinkListWriter& links,
                std::vector<std::wstring>& linkPaths, const msistd::CSession& session) {
    const WrittenPaths written = {row.Field(SymlinkField).Value(), row.Field(TargetField).Value()};
    LinkEntry entry;
    entry.symlink = session.Format(written.symlink);
    entry.target = session.Format(written.target);
    entry.re_target = row.Field(ReTargetField).Value();
    entry.exclude = row.Field(ExcludeField).Value();
    // Evaluated for every row, also for one skipped below.
    const MSICONDITION condition =
        MsiEvaluateConditionW(session.MsiHandle(), row.Field(ConditionField).Value().c_str());

    session.Log(Separator);
    session.Log(L"Processing: symlink = " + entry.symlink + L", target = " + entry.target +
                L", condition: " + row.Field(ConditionField).Value() + L", re-target: " +
                entry.re_target + L", exclude: " + entry.exclude);
    entry.symlink = CollapseBackslashes(entry.symlink);
    entry.target = CollapseBackslashes(entry.target);

    const RowDecision decision = DecideRow(written, entry, condition);
    for (const std::wstring& line : DecisionLines(decision, condition))
        session.Log(line);
    bool added = false;
    if (decision.outcome == RowOutcome::Scheduled) {
        // What stands of the link's path before the run lays out any file:
        // the levels below were made for the product.
        entry.existing = linkops::DeepestExistingLevel(entry.symlink);
        // A DOM call that fails leaves the list without this row; the
        // other rows are scheduled as usual.
        added = links.Add(entry);
        if (added)
            linkPaths.push_back(entry.symlink);
        else
            session.Log(L"Failed: failed to add the link to the XML document");
    }
    session.Log(Separator);
    return added;
}

// The values of the hidden properties show in no line of this action, nor,
// through the list, of the deferred actions.
void HideHiddenValues(msistd::CSession& session, LinkListWriter& links) {
    std::vector<std::wstring> values = HiddenPropertyValues(session);
    for (const std::wstring& value : values)
        session.Hide(value);
    links.CarryHiddenValues(std::move(values));
}

void ScanLinkTable(msistd::CSession& session) {
    session.Log(L"Starting...");
    if (!WindowsSupportsSymbolicLinks()) {
        session.Log(L"Current version of Windows does not support symbolic links.");
        return;
    }
    session.Log(std::wstring(L"execute query: ") + kScanQuery);

    const msistd::CDatabase database = session.ActiveDatabase();
    if (database.MsiHandle() == 0) {
        // The installer gives no database to a deferred, rollback or commit
        // action; MsiGetActiveDatabase sets no error code to name that.
        session.Log(
            L"Failed: no database attached: the session has no active database "
            L"(ScanTable must be an immediate custom action)");
        return;
    }
    const msistd::CView view = database.OpenView(kScanQuery);
    if (view.MsiHandle() == 0) {
        session.Log(L"Failed: failed to create view: " +
                    msistd::SystemErrorText(msistd::LastCallResult()));
        return;
    }
    if (msistd::CheckCall(view.Execute(), L"ScanTable", L"view.Execute()", L"module",
                          ViewExecutionCheckLine) != 0) {
        session.Log(L"Failed: failed to create view: " +
                    msistd::SystemErrorText(msistd::LastCallResult()));
        return;
    }

    LinkListWriter links;
    if (!links.Create(session))
        return;
    HideHiddenValues(session, links);

    std::vector<std::wstring> linkPaths;
    // The end of the rows and a failing fetch both end the loop with handle 0.
    for (msistd::CRecord row = view.Fetch(); row.MsiHandle() != 0; row = view.Fetch())
        ProcessRow(row, links, linkPaths, session);

    const RunSettings settings = ScheduledRunSettings(session, database, linkPaths);
    if (linkPaths.empty()) {
        // A product may have made links that no row yields now (a condition
        // that held at installation): without a list, its removal or its
        // next version could not take them.
        if (settings.recordKey.empty()) {
            session.Log(
                L"There are no CreateSymbolicLinks records found. "
                L"Ignore CreateSymbolicLinks processing");
            return;
        }
        session.Log(
            L"There are no CreateSymbolicLinks records found: the list holds no link, "
            L"for the links the product made before");
    }
    if (!WriteRunSettings(settings, links)) {
        session.Log(L"Failed: failed to write the run's settings into the XML document");
        return;
    }
    links.Publish(session);
}

}  // namespace

}  // namespace actions

UINT WINAPI ScanTable(MSIHANDLE install) {
    return actions::RunAction(install, L"Tessaline:ScanTable: ", actions::ScanLinkTable);
}
