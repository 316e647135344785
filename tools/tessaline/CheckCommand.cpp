/*
 * Opens a package, runs the checks on it and prints their findings as JSON or as a text table.
 * RunCheck is the command itself: it opens the database, calls CheckPackage and turns the result
 * into output and an exit status. CheckPackage reads one view of the package and passes it with a
 * shared Findings through the checks, so the order of its calls is the order of the report. The
 * checks on links come last, as they need a usable link table and a session prepared from the
 * database.
 */
#include "CheckCommand.h"

#include "CheckActions.h"
#include "CheckInstallContext.h"
#include "CheckLibraryDll.h"
#include "CheckLinkPaths.h"
#include "CheckLinks.h"
#include "CheckSequenceRows.h"
#include "CheckSetters.h"
#include "CheckTable.h"
#include "CheckUnsetProperties.h"
#include "JsonText.h"
#include "LinkTable.h"
#include "PackageView.h"
#include "ScanSession.h"
#include "Tessaline.h"
#include "TextTable.h"
#include "tools/package/SessionProperties.h"
#include "platform/posix/WideText.h"
#include "sources/stdInstallLib/MsiHandle.h"
#include "tools/package/PackageOpen.h"

namespace tessaline {
namespace {

constexpr int kNoError = 0;
constexpr int kErrors = 1;

std::wstring SeverityText(Severity severity) {
    return severity == Severity::Error ? L"error" : L"warning";
}

void WriteJson(std::ostream& out, const Findings& findings) {
    out << "{\"findings\": [";
    // The comma goes before each finding but the first, so none trails after the last. Without
    // findings the output is {"findings": []} on one line.
    const char* separator = "\n  ";
    for (const Finding& finding : findings.All()) {
        out << separator << "{\"severity\": " << JsonString(SeverityText(finding.severity))
            << ", \"code\": " << JsonString(standin::FromUtf8(finding.code))
            << ", \"table\": " << JsonString(finding.table)
            << ", \"row\": " << JsonString(finding.row)
            << ", \"message\": " << JsonString(finding.message)
            << ", \"fix\": " << JsonString(finding.fix) << "}";
        separator = ",\n  ";
    }
    out << (findings.All().empty() ? "]}\n" : "\n]}\n");
}

// Each finding takes two table rows, the second holding only its fix under the message. The line
// with the totals is printed even when there is no table, for example "setup.msi: 1 error, 0
// warnings".
void WriteText(std::ostream& out, const std::string& package, const Findings& findings) {
    size_t errors = 0, warnings = 0;
    std::vector<TableCells> rows;
    for (const Finding& finding : findings.All()) {
        (finding.severity == Severity::Error ? errors : warnings) += 1;
        // A finding about a whole table has an empty row name, and the table then stands alone
        // without a trailing space.
        const std::wstring where = finding.table + (finding.row.empty() ? L"" : L" " + finding.row);
        rows.push_back({SeverityText(finding.severity), standin::FromUtf8(finding.code), where,
                        finding.message});
        rows.push_back({L"", L"", L"", L"fix: " + finding.fix});
    }
    if (!rows.empty())
        WriteTextTable(out, {L"SEVERITY", L"CODE", L"WHERE", L"FINDING"}, rows);
    out << package << ": " << errors << (errors == 1 ? " error, " : " errors, ") << warnings
        << (warnings == 1 ? " warning" : " warnings") << '\n';
}

}  // namespace

Findings CheckPackage(MSIHANDLE database) {
    Findings findings;
    const PackageView view = ReadPackageView(database);
    CheckCustomActions(view, findings);
    CheckLibraryDll(view, findings);
    CheckSequence(view, findings);
    CheckSequenceRows(view, findings);
    CheckInstallContext(view, findings);
    // Reading the rows relies on the table's definition, so a faulty one ends the check here with
    // the findings made so far.
    if (!CheckTableDefinition(view, findings))
        return findings;

    std::vector<LinkTableRow> rows;
    std::wstring problem;
    if (!ReadLinkTable(database, rows, problem))
        return findings;  // reported with the table's definition
    // The session has to be prepared before CheckLinks and CheckLinkPaths receive its handle; the
    // two checks after them work from the view and the rows alone.
    const package::ToolSession session(database);
    bool scanSequenced = false;
    // Directories first: the rows are checked as the author meant them to be
    // read, also when ScanTable is placed too early (reported above).
    PrepareScanSession(database, session.Handle(), package::Mode::Install, {},
                       DirectoryTiming::First, scanSequenced);
    CheckLinks(view, session.Handle(), rows, findings);
    CheckLinkPaths(view, session.Handle(), rows, findings);
    CheckLateSetters(view, rows, findings);
    CheckUnsetProperties(view, rows, findings);
    return findings;
}

int RunCheck(const Options& options, std::ostream& out, std::ostream& err) {
    std::string why;
    // The opener is given the whole check as its trial read, and the findings of such a run are
    // dropped; those for the report come from the call further down.
    const msistd::CMSIHANDLE database(
        package::OpenReadPackage(
            options.package, [](MSIHANDLE readable) { CheckPackage(readable); }, why),
        true);
    if (database.MsiHandle() == 0) {
        err << "tessaline check: cannot read package '" << options.package << "'"
            << (why.empty() ? "" : ": " + why) << '\n';
        return kExitBadUsage;
    }
    const Findings findings = CheckPackage(database.MsiHandle());
    if (options.json)
        WriteJson(out, findings);
    else
        WriteText(out, options.package, findings);
    // Warnings alone leave the status at 0, so a build that tests it stops only on errors.
    return findings.HasErrors() ? kErrors : kNoError;
}

}  // namespace tessaline
