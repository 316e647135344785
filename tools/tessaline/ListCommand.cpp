/*
 * Lists the links of a package with what would be decided for them, as a text table or as JSON.
 * RunList opens the package and calls ListLinks, which reads the rows, prepares a session and lets
 * ScheduleLink judge them one by one; WriteText or WriteJson then prints the result. Notes and
 * errors go to `err`, so `out` carries nothing but the listing. The links keep the order in which
 * the table's rows were read.
 */
#include "ListCommand.h"

#include "JsonText.h"
#include "ScanSession.h"
#include "Tessaline.h"
#include "TextTable.h"
#include "tools/package/SessionProperties.h"
#include "platform/posix/WideText.h"
#include "sources/stdInstallLib/MsiHandle.h"
#include "tools/package/PackageOpen.h"

namespace tessaline {
namespace {

constexpr int kListed = 0;
constexpr int kTableUnreadable = 1;

// An empty full path means it could not be worked out, which is not shown as a difference.
bool ReadsElsewhere(const std::wstring& written, const std::wstring& full) {
    return !full.empty() && full != written;
}

// A path as written, and where the actions read it when that differs
// ("C:\\a\\..\\b (reads as C:\\b)").
std::wstring AsRead(const std::wstring& written, const std::wstring& full) {
    return ReadsElsewhere(written, full) ? written + L" (reads as " + full + L")" : written;
}

void WriteJson(std::ostream& out, const std::vector<ListedLink>& links) {
    out << "{\"links\": [";
    // The separator goes before a link and changes after the first, so no comma trails the last
    // one. No links give {"links": []}.
    const char* separator = "\n  ";
    for (const ListedLink& link : links) {
        const bool scheduled = link.schedule.Scheduled();
        // The link and target are the formatted paths, while condition, re_target and exclude are
        // the table's own text; re_target is thus a string even when it holds a number.
        out << separator << "{\"id\": " << JsonString(link.row.key)
            << ", \"symlink\": " << JsonString(link.schedule.symlink)
            << ", \"target\": " << JsonString(link.schedule.target)
            << ", \"condition\": " << JsonString(link.row.condition)
            << ", \"condition_result\": " << JsonString(ConditionText(link.schedule.condition))
            << ", \"re_target\": " << JsonString(link.row.reTarget)
            << ", \"exclude\": " << JsonString(link.row.exclude)
            << ", \"scheduled\": " << (scheduled ? "true" : "false")
            << ", \"reason\": " << JsonString(actions::DecisionReason(link.schedule.decision));
        // Where the actions read a path, when that differs from its text.
        if (ReadsElsewhere(link.schedule.symlink, link.schedule.symlinkFullPath))
            out << ", \"symlink_full_path\": " << JsonString(link.schedule.symlinkFullPath);
        // Like symlink_full_path, this key is left out when the path reads as written or is not
        // known.
        if (ReadsElsewhere(link.schedule.target, link.schedule.targetFullPath))
            out << ", \"target_full_path\": " << JsonString(link.schedule.targetFullPath);
        out << "}";
        separator = ",\n  ";
    }
    out << (links.empty() ? "]}\n" : "\n]}\n");
}

void WriteText(std::ostream& out, const std::vector<ListedLink>& links) {
    std::vector<TableCells> rows;
    size_t scheduled = 0;
    for (const ListedLink& link : links) {
        const bool isScheduled = link.schedule.Scheduled();
        scheduled += isScheduled ? 1 : 0;
        // A condition is shown with its result, as in "A=1 -> true".
        const std::wstring condition =
            link.row.condition.empty()
                ? L"(none)"
                : link.row.condition + L" -> " + ConditionText(link.schedule.condition);
        rows.push_back(
            {link.row.key,
             isScheduled ? L"yes" : L"no: " + actions::DecisionReason(link.schedule.decision),
             condition, AsRead(link.schedule.symlink, link.schedule.symlinkFullPath),
             AsRead(link.schedule.target, link.schedule.targetFullPath)});
    }
    WriteTextTable(out, {L"ID", L"SCHEDULED", L"CONDITION", L"LINK", L"TARGET"}, rows);
    out << scheduled << " of " << links.size() << (links.size() == 1 ? " row" : " rows")
        << " scheduled\n";
}

}  // namespace

bool ListLinks(MSIHANDLE database, const Options& options, std::vector<ListedLink>& links,
               std::vector<std::wstring>& notes, std::wstring& problem) {
    std::vector<LinkTableRow> rows;
    // Read before a session is made: without the table there is nothing to schedule.
    if (!ReadLinkTable(database, rows, problem))
        return false;
    const package::ToolSession session(database);
    bool scanSequenced = false;
    package::InstallerSettings installer;
    installer.windows = options.windows;
    // Assigns `notes`, so whatever the caller had in it is gone, and the note below has to be
    // added after this call.
    notes = PrepareScanSession(database, session.Handle(), options.mode, options.properties,
                               DirectoryTiming::AtCostFinalize, scanSequenced, installer);
    // The rows are still judged and listed in this case, under this note.
    if (!scanSequenced)
        notes.push_back(
            L"no ScanTable action is in InstallExecuteSequence: the installer "
            L"schedules nothing; shown is what it would schedule");
    for (LinkTableRow& row : rows) {
        // The schedule must be made before `row` is moved from in the next statement.
        ScheduledLink schedule = ScheduleLink(session.Handle(), row);
        links.push_back({std::move(row), std::move(schedule)});
    }
    return true;
}

int RunList(const Options& options, std::ostream& out, std::ostream& err) {
    std::string why;
    // Makes the same reads as the listing below and drops what they give, the problem too. The
    // output comes from the ListLinks call further down, on the opened handle.
    const auto list = [&options](MSIHANDLE readable) {
        std::vector<ListedLink> links;
        std::vector<std::wstring> notes;
        std::wstring problem;
        ListLinks(readable, options, links, notes, problem);
    };
    const msistd::CMSIHANDLE database(package::OpenReadPackage(options.package, list, why), true);
    // A zero handle means the package was not opened; `why` may be empty, and then no reason is
    // printed.
    if (database.MsiHandle() == 0) {
        err << "tessaline list: cannot read package '" << options.package << "'"
            << (why.empty() ? "" : ": " + why) << '\n';
        return kExitBadUsage;
    }
    std::vector<ListedLink> links;
    std::vector<std::wstring> notes;
    std::wstring problem;
    if (!ListLinks(database.MsiHandle(), options, links, notes, problem)) {
        err << "tessaline list: " << standin::ToUtf8(problem)
            << ": ScanTable's query fails and nothing is scheduled\n";
        return kTableUnreadable;
    }
    for (const std::wstring& note : notes)
        err << "tessaline list: note: " << standin::ToUtf8(note) << '\n';
    if (options.json)
        WriteJson(out, links);
    else
        WriteText(out, links);
    return kListed;
}

}  // namespace tessaline
