/*
 * Builds a test package from table rows, runs the simulator on it, and turns what it printed and
 * what it left on disk into strings a test can compare. PackageSpec holds the rows, and Sql()
 * renders them as statements that WritePackage() passes on to create the database, followed by a
 * cabinet when one is named. Run() then needs that package file unless the call is plain, and it
 * replaces the stored output that the marker and line queries read. The path helpers work directly
 * on the directory standing for drive C:, so a test can lay out files before a run or inspect them
 * after it.
 */
#include "SimFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "TestCabinet.h"
#include "platform/posix/FileSystemEntries.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/InstallerStandIn.h"
#include "tools/package/StandardTables.h"
#include "tools/tessaline-sim/Simulator.h"
#include "module/LinkTableDeclaration.h"
#include "tests/support/DriveSnapshot.h"

namespace simtest {
namespace fs = std::filesystem;

// The rows refer to one another by key, so renaming a directory or component here means changing
// each row that names it. The directory names, file names and contents are repeated by hand in
// InstallPath() and MakeProductTree(), which have to change with them.
PackageSpec::PackageSpec() {
    properties = {{"ProductCode", "{11111111-2222-3333-4444-555555555555}"},
                  {"ProductName", "Demo"},
                  {"ALLUSERS", "1"}};
    // DefaultDir is "short|long": "DEMO~1|Demo" gives the long name Demo. The "." makes
    // ProgramFilesFolder add no level of its own below its parent.
    directories = {{"TARGETDIR", "", "SourceDir"},
                   {"ProgramFilesFolder", "TARGETDIR", "."},
                   {"INSTALLDIR", "ProgramFilesFolder", "DEMO~1|Demo"},
                   {"APPSDIR", "INSTALLDIR", "Apps"},
                   {"APP12DIR", "APPSDIR", "APP12~1|App 1.2"}};
    components = {{"Readme", "INSTALLDIR", ""}, {"App12", "APP12DIR", ""}};
    files = {{"ReadmeFile", "Readme", "README.TXT|readme.txt", "Demo readme", 1},
             {"App12File", "App12", "app.txt", "App 1.2", 2}};
    // The types differ by one flag: 3073 is the deferred action, 3329 adds 256 for its rollback
    // form and 3585 adds 512 for the commit form. The rollback of a creation calls RemoveLinks and
    // that of a removal calls CreateLinks, each undoing its partner, while re-targeting uses the
    // same entry point both ways.
    customActions = {{"ScanTable", 1, "TessalineDll", "ScanTable"},
                     {"CreateSymbolicLinksRollback", 3329, "TessalineDll", "RemoveLinks"},
                     {"CreateSymbolicLinks", 3073, "TessalineDll", "CreateLinks"},
                     {"RemoveSymbolicLinksRollback", 3329, "TessalineDll", "CreateLinks"},
                     {"RemoveSymbolicLinks", 3073, "TessalineDll", "RemoveLinks"},
                     {"ReTargetSymbolicLinksRollback", 3329, "TessalineDll", "ReTargetLinks"},
                     {"ReTargetSymbolicLinks", 3073, "TessalineDll", "ReTargetLinks"},
                     {"CreateSymbolicLinksCommit", 3585, "TessalineDll", "CreateLinks"}};
    const std::string removal = "REMOVE~=\"ALL\" AND NOT UPGRADINGPRODUCTCODE";
    // Each rollback action has a lower number than the action it undoes (3499 before 3501, 3999
    // before 4001, 4002 before 4003), because Windows Installer only rolls back with what was
    // already scheduled when the failure came. The deferred actions must stay between
    // InstallInitialize and InstallFinalize, and ScanTable follows CostFinalize because directory
    // paths are resolved there.
    sequence = {{"CostInitialize", "", 800},
                {"CostFinalize", "", 1000},
                {"ScanTable", "", 1001},
                {"InstallInitialize", "", 1500},
                {"RemoveSymbolicLinksRollback", removal, 3499},
                {"RemoveFiles", "", 3500},
                {"RemoveSymbolicLinks", removal, 3501},
                {"CreateSymbolicLinksRollback", "NOT Installed OR REINSTALL", 3999},
                {"InstallFiles", "", 4000},
                {"CreateSymbolicLinks", "NOT Installed OR REINSTALL", 4001},
                {"ReTargetSymbolicLinksRollback", "REINSTALL", 4002},
                {"ReTargetSymbolicLinks", "REINSTALL", 4003},
                {"CreateSymbolicLinksCommit", "", 6599},
                {"InstallFinalize", "", 6600}};
    links = {
        {"CurrentLink", "[INSTALLDIR]current", "[APPSDIR]App 1.2", "", "1", "beta"},
        {"ReadmeLink", "[INSTALLDIR]docs\\readme.txt", "[INSTALLDIR]readme.txt", "", "", ""},
        {"NeverLink", "[INSTALLDIR]never", "[INSTALLDIR]readme.txt", "NEVER_SET = \"1\"", "", ""}};
}

namespace {

// A quoted SQL text; the tests' values hold no single quote.
std::string Text(const std::string& value) {
    return "'" + value + "'";
}

// INSERT of the columns whose value is not empty (libmsi's SQL has no NULL
// literal: a column left out is null). Values are SQL literals.
std::string Insert(const std::string& table,
                   const std::vector<std::pair<std::string, std::string>>& columns) {
    // A column whose value is empty is dropped from both lists, which keeps names and values
    // paired. The TARGETDIR row has no parent, so it becomes INSERT INTO `Directory` (`Directory`,
    // `DefaultDir`) VALUES ('TARGETDIR', 'SourceDir').
    std::string names, values;
    for (const auto& column : columns) {
        if (column.second.empty())
            continue;
        names += (names.empty() ? "`" : ", `") + column.first + "`";
        values += (values.empty() ? "" : ", ") + column.second;
    }
    return "INSERT INTO `" + table + "` (" + names + ") VALUES (" + values + ")";
}

// Text("") would yield a pair of quotes, which Insert() keeps as an empty string value; returning
// nothing at all makes Insert() leave the column null. Use this for nullable columns and Text()
// for required ones.
std::string TextOrNothing(const std::string& value) {
    return value.empty() ? std::string() : Text(value);
}

}  // namespace

// Tables are created before any row is inserted. Rows held as plain string vectors are indexed
// without a check, so each must carry all its elements: three for directories and components, two
// for createFolders, five for removeFiles.
std::vector<std::string> PackageSpec::Sql() const {
    std::vector<std::string> sql = {
        package::CreateTableSql(package::kPropertyTable),
        package::CreateTableSql(package::kDirectoryTable),
        package::CreateTableSql(package::kCustomActionTable),
        actions::CreateLinkTableSql(),
        package::CreateTableSql(package::kComponentTable),
        package::CreateTableSql(package::kFileTable),
        package::CreateTableSql(package::kMediaTable),
        package::CreateTableSql(package::kCreateFolderTable),
        package::CreateTableSql(package::kRemoveFileTable),
    };
    // Without the flag neither the table nor its rows are written, since an INSERT into a missing
    // table would fail. The second test of the flag below has to stay in step with this one.
    if (hasSequenceTable)
        sql.push_back(package::CreateTableSql(package::kInstallExecuteSequenceTable));
    for (const auto& property : properties)
        sql.push_back(Insert(
            "Property", {{"Property", Text(property.first)}, {"Value", Text(property.second)}}));
    for (const auto& row : directories)
        sql.push_back(Insert("Directory", {{"Directory", Text(row[0])},
                                           {"Directory_Parent", TextOrNothing(row[1])},
                                           {"DefaultDir", Text(row[2])}}));
    for (const auto& row : components)
        sql.push_back(Insert("Component", {{"Component", Text(row[0])},
                                           {"Directory_", Text(row[1])},
                                           {"Attributes", "0"},
                                           {"Condition", TextOrNothing(row[2])}}));
    // Media.LastSequence is the highest file sequence, whatever the order of the rows: 2 for the
    // default files, and 1 for a package without files.
    int lastSequence = 1;
    for (const FileRow& row : files) {
        // FileSize comes from the content given in the spec, even for a file kept out of the
        // cabinet.
        sql.push_back(Insert("File", {{"File", Text(row.key)},
                                      {"Component_", Text(row.component)},
                                      {"FileName", Text(row.fileName)},
                                      {"FileSize", std::to_string(row.content.size())},
                                      {"Sequence", std::to_string(row.sequence)}}));
        lastSequence = std::max(lastSequence, row.sequence);
    }
    sql.push_back(Insert("Media", {{"DiskId", "1"},
                                   {"LastSequence", std::to_string(lastSequence)},
                                   {"Cabinet", TextOrNothing(cabinet)}}));
    for (const auto& row : createFolders)
        sql.push_back(
            Insert("CreateFolder", {{"Directory_", Text(row[0])}, {"Component_", Text(row[1])}}));
    // InstallMode goes in unquoted, so the fifth element must be a numeric literal; an empty one
    // leaves the column null. ReTarget_ in the link rows below works the same way.
    for (const auto& row : removeFiles)
        sql.push_back(Insert("RemoveFile", {{"FileKey", Text(row[0])},
                                            {"Component_", Text(row[1])},
                                            {"FileName", TextOrNothing(row[2])},
                                            {"DirProperty", Text(row[3])},
                                            {"InstallMode", row[4]}}));
    for (const auto& row : customActions)
        sql.push_back(Insert("CustomAction", {{"Action", Text(row.action)},
                                              {"Type", std::to_string(row.type)},
                                              {"Source", TextOrNothing(row.source)},
                                              {"Target", TextOrNothing(row.target)}}));
    if (hasSequenceTable)
        for (const auto& row : sequence)
            sql.push_back(
                Insert("InstallExecuteSequence", {{"Action", Text(row.action)},
                                                  {"Condition", TextOrNothing(row.condition)},
                                                  {"Sequence", std::to_string(row.sequence)}}));
    for (const auto& row : links)
        sql.push_back(Insert("Tessaline", {{"Tessaline", Text(row.key)},
                                           {"Symlink_", Text(row.symlink)},
                                           {"Target_", Text(row.target)},
                                           {"Condition_", TextOrNothing(row.condition)},
                                           {"ReTarget_", row.reTarget},
                                           {"Exclude_", TextOrNothing(row.exclude)}}));
    // Running last lets these statements change or delete rows inserted above as well as add new
    // ones.
    sql.insert(sql.end(), extraSql.begin(), extraSql.end());
    return sql;
}

// The paths are built from temp, which is declared before them in the class and is therefore
// constructed first; moving it below them would read an unconstructed member.
SimFixture::SimFixture() : drive(temp.Path() + "/C"), package(temp.Path() + "/package.msi") {
    fs::create_directory(drive);
}

// A failed ASSERT returns from this function only, so the calling test carries on unless it checks
// for a fatal failure itself. The package comes first because an embedded cabinet is added to the
// existing file.
void SimFixture::WritePackage(const PackageSpec& spec) {
    std::string error;
    ASSERT_TRUE(standin::WritePackage(package, spec.Sql(), &error)) << error;
    std::map<std::string, std::string> contents;
    // A file with inCabinet false keeps its row in the File table but has no data in the cabinet,
    // which lets a test describe a package with a missing file.
    for (const FileRow& file : spec.files)
        if (file.inCabinet)
            contents[file.key] = file.content;
    // "#product.cab" gives an embedded cabinet named product.cab, while "product.cab" stays a file
    // beside the package. An empty name means no cabinet is written.
    const bool embedded = !spec.cabinet.empty() && spec.cabinet[0] == '#';
    const std::string cabinetName = embedded ? spec.cabinet.substr(1) : spec.cabinet;
    if (cabinetName.empty())
        return;
    const std::string cabinet = temp.Path() + "/" + cabinetName;
    // The cabinet name may include a subfolder, which is created here.
    fs::create_directories(fs::path(cabinet).parent_path());
    ASSERT_TRUE(WriteCabinet(cabinet, contents, error)) << error;
    if (embedded) {
        ASSERT_TRUE(AddStream(package, cabinetName, cabinet, error)) << error;
        // The cabinet had to exist as a file to be copied into the package; removing it leaves the
        // stream as the one copy, so a run cannot pick up the loose file instead.
        fs::remove(cabinet);
    }
}

// A plain call passes the arguments untouched, for runs that need no drive or package. Otherwise
// the package path goes last, after the options. The simulator's status is returned, not asserted,
// so tests can expect failures.
int SimFixture::Run(std::vector<std::string> arguments, bool plain) {
    if (!plain) {
        arguments.push_back("--drive");
        arguments.push_back("C=" + drive);
        arguments.push_back(package);
    }
    std::ostringstream output, errors;
    const int status = tessalinesim::RunSimulator(arguments, output, errors);
    out = output.str();
    err = errors.str();
    return status;
}

std::vector<std::string> SimFixture::ActionMarkers() const {
    std::vector<std::string> markers;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Action start: ", 0) == 0 || line.rfind("Action ended: ", 0) == 0)
            markers.push_back(line);
    return markers;
}

std::vector<std::string> SimFixture::ActionsRun() const {
    std::vector<std::string> names;
    // The prefix "Action start: " is 14 characters long, so substr(14) leaves the rest of the
    // line: "Action start: ScanTable" gives "ScanTable". An action that runs twice is listed
    // twice.
    for (const std::string& marker : ActionMarkers())
        if (marker.rfind("Action start: ", 0) == 0)
            names.push_back(marker.substr(14));
    return names;
}

// The whole line must match, not a part of it, and only standard output is searched.
bool SimFixture::Printed(const std::string& line) const {
    std::istringstream lines(out);
    for (std::string printed; std::getline(lines, printed);)
        if (printed == line)
            return true;
    return false;
}

// The folder is fixed to the default product's INSTALLDIR; a spec that changes its directories is
// not followed here.
std::string SimFixture::InstallPath(const std::string& relative) const {
    return drive + "/Program Files (x86)/Demo/" + relative;
}

void SimFixture::MakeDirectory(const std::string& relative) const {
    fs::create_directories(InstallPath(relative));
}

// Missing parent folders are created and an existing file is overwritten. The stream is a
// temporary, so the content is flushed and closed before the function returns.
void SimFixture::MakeFile(const std::string& relative, const std::string& content) const {
    fs::create_directories(fs::path(InstallPath(relative)).parent_path());
    std::ofstream(InstallPath(relative)) << content;
}

void SimFixture::MakeProductTree() const {
    MakeFile("readme.txt", "Demo readme");
    MakeFile("Apps/App 1.2/app.txt", "App 1.2");
}

bool SimFixture::IsLink(const std::string& relative) const {
    return fs::is_symlink(fs::symlink_status(InstallPath(relative)));
}

// Because the link itself is examined, a link whose target is gone still counts as existing.
bool SimFixture::Exists(const std::string& relative) const {
    return fs::exists(fs::symlink_status(InstallPath(relative)));
}

// Opening the path follows links, so this reads a link's target. A missing file gives an empty
// string, just as an empty file does; use Exists() to tell them apart.
std::string SimFixture::Content(const std::string& relative) const {
    std::ifstream file(InstallPath(relative));
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

namespace {

// Where the actions keep their journals and records on drive C:, with the
// levels above it.
const std::string kStateFolder = "Windows/Installer/Tessaline/";
const char* const kStateFolderLevels[] = {"Windows/", "Windows/Installer/"};

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

}  // namespace

std::vector<std::string> SimFixture::StateFiles() const {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code passed in, a folder that does not exist yields no entries instead of
    // throwing, so a drive without state gives an empty list.
    for (const auto& item : fs::directory_iterator(drive + "/" + kStateFolder, error))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SimFixture::Tree() const {
    std::vector<std::string> entries = TreeWithState();
    // Removal keeps the order of the remaining entries, so the result is still sorted.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const std::string& entry) {
                                     return StartsWith(entry, kStateFolder) ||
                                            entry + "Tessaline/" == kStateFolder;
                                 }),
                  entries.end());
    // A level made only to hold the state folder is no part of the tree.
    for (const char* level : kStateFolderLevels) {
        const auto found = std::find(entries.begin(), entries.end(), level);
        if (found != entries.end() && (found + 1 == entries.end() || !StartsWith(found[1], level)))
            entries.erase(found);
    }
    return entries;
}

std::vector<std::string> SimFixture::TreeWithState() const {
    std::vector<std::string> entries;
    for (const auto& [relative, item] : testsupport::SnapshotDrive(drive)) {
        std::string entry = relative;
        if (standin::IsLinkKind(item.kind)) {
            entry +=
                " -> " + item.target + (item.kind == standin::EntryKind::DirectoryLink ? "/" : "");
        } else if (item.kind == standin::EntryKind::Directory) {
            entry += "/";
        } else {
            std::ifstream file(drive + "/" + relative);
            std::string content((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
            // Just one line break is dropped, so "a\n\n" still shows one and differs from "a\n".
            if (!content.empty() && content.back() == '\n')
                content.pop_back();
            entry += " = " + content;
        }
        entries.push_back(entry);
    }
    // The suffixes can change the order of the bare paths: Apps comes before Apps.txt, but "Apps/"
    // sorts after "Apps.txt = ...". Sorting the finished entries gives the order tests compare
    // against.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Returns the text stored in the link, without resolving it. A path that is missing or is not a
// link gives an empty string.
std::string SimFixture::LinkText(const std::string& relative) const {
    std::error_code error;
    const fs::path target = fs::read_symlink(InstallPath(relative), error);
    return error ? std::string() : target.string();
}

}  // namespace simtest
