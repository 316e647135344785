/*
 * Gives the authoring tests a temporary folder with a package, a links file and a DLL, runs the
 * command in-process on them and reads the results back. WriteSkeleton and WriteLinks must come
 * before Add, which works on the files they leave; Run then stores the command's output in out and
 * err. Changes made behind the command's back go to a staged copy that replaces the package once
 * committed. The reading methods open the package anew on each call, so they see what is on disk
 * and not the state of an earlier handle.
 */
#include "AuthoringFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/Libmsi.h"
#include "platform/posix/WideText.h"
#include "sources/stdInstallLib/MsiHandle.h"
#include "tests/support/TestDll.h"
#include "tools/package/PackageQuery.h"
#include "tools/package/PackageStreams.h"
#include "tools/package/StandardTables.h"
#include "tools/tessaline/CheckCommand.h"
#include "tools/tessaline/PackageEditor.h"
#include "tools/tessaline/StagedFile.h"
#include "tools/tessaline/Tessaline.h"

namespace authoringtest {
namespace fs = std::filesystem;

// Covers the forms a links file can take: CRLF line ends, empty fields and a quoted field. The
// last condition reads DEMO_LEGACY_LINK = "1" once its doubled quotes are undone.
const char* const kDemoLinks =
    "Id,Symlink,Target,Condition,ReTarget,Exclude\r\n"
    "CurrentLink,[INSTALLDIR]current,[APPSDIR]App 1.2,,1,beta\r\n"
    "ReadmeLink,[INSTALLDIR]docs\\readme.txt,[INSTALLDIR]readme.txt,,,\r\n"
    "LegacyLink,[INSTALLDIR]legacy,[APPSDIR]App 1.2,\"DEMO_LEGACY_LINK = \"\"1\"\"\",,\r\n";

// Meant as extra statements for WriteSkeleton: the Directory table and its APPSDIR row must exist
// before these run, while the Component and File tables are created here. The result is a folder
// App 1.2 under APPSDIR, the target of two of the demo links, installed with one file. Names are
// written as short|long.
std::vector<std::string> App12FileSql() {
    return {package::CreateTableSql(package::kComponentTable),
            package::CreateTableSql(package::kFileTable),
            "INSERT INTO `Directory` (`Directory`, `Directory_Parent`, `DefaultDir`) VALUES "
            "('APP12DIR', 'APPSDIR', 'APP12~1|App 1.2')",
            "INSERT INTO `Component` (`Component`, `Directory_`, `Attributes`) VALUES "
            "('App12', 'APP12DIR', 0)",
            "INSERT INTO `File` (`File`, `Component_`, `FileName`, `FileSize`, `Sequence`) VALUES "
            "('App12File', 'App12', 'APP~1.TXT|app.txt', 7, 1)"};
}

// Of the three paths only the DLL is written here. The package and the links file do not exist
// until a test writes them.
AuthoringFixture::AuthoringFixture()
    : package(temp.Path() + "/product.msi"),
      links(temp.Path() + "/links.csv"),
      dll(temp.Path() + "/Tessaline.dll") {
    std::ofstream(dll, std::ios::binary) << testsupport::TestDllBytes(testsupport::TestDll());
}

// Statements run in order, so tables come before their rows and extra comes last, where it may add
// to either. The method returns void because ASSERT_TRUE needs that; a failure ends this method,
// not the test that called it.
void AuthoringFixture::WriteSkeleton(const std::vector<std::string>& extra) {
    std::vector<std::string> sql = {
        package::CreateTableSql(package::kPropertyTable),
        package::CreateTableSql(package::kDirectoryTable),
        package::CreateTableSql(package::kInstallExecuteSequenceTable),
        package::CreateTableSql(package::kCustomActionTable),
        package::CreateTableSql(package::kBinaryTable),
        "INSERT INTO `Property` (`Property`, `Value`) VALUES ('ProductName', 'Demo')",
        "INSERT INTO `Property` (`Property`, `Value`) VALUES ('ALLUSERS', '1')",
        "INSERT INTO `Property` (`Property`, `Value`) VALUES ('DEMO_LEGACY_LINK', '0')",
        "INSERT INTO `Directory` (`Directory`, `DefaultDir`) VALUES ('TARGETDIR', 'SourceDir')",
        "INSERT INTO `Directory` (`Directory`, `Directory_Parent`, `DefaultDir`) VALUES "
        "('ProgramFilesFolder', 'TARGETDIR', '.')",
        "INSERT INTO `Directory` (`Directory`, `Directory_Parent`, `DefaultDir`) VALUES "
        "('INSTALLDIR', 'ProgramFilesFolder', 'DEMO~1|Demo')",
        "INSERT INTO `Directory` (`Directory`, `Directory_Parent`, `DefaultDir`) VALUES "
        "('APPSDIR', 'INSTALLDIR', 'Apps')",
    };
    // The gaps between the numbers leave room for the rows add puts directly before or after a
    // standard action, such as 3499 and 3501 around RemoveFiles.
    const std::pair<const char*, int> standard[] = {
        {"CostInitialize", 800},   {"FileCost", 900},           {"CostFinalize", 1000},
        {"InstallValidate", 1400}, {"InstallInitialize", 1500}, {"RemoveFiles", 3500},
        {"InstallFiles", 4000},    {"RegisterProduct", 6100},   {"InstallFinalize", 6600}};
    for (const auto& row : standard)
        sql.push_back(std::string("INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) "
                                  "VALUES ('") +
                      row.first + "', " + std::to_string(row.second) + ")");
    sql.insert(sql.end(), extra.begin(), extra.end());
    std::string error;
    ASSERT_TRUE(standin::WritePackage(package, sql, &error)) << error;
}

void AuthoringFixture::WriteLinks(const std::string& text) {
    std::ofstream(links, std::ios::binary) << text;
}

// The second argument stands for the folder the command lies in, from which it finds its DLLs.
// Both texts are replaced on each call, also when the command fails.
int AuthoringFixture::Run(const std::vector<std::string>& arguments) {
    std::ostringstream output, errors;
    const int status = tessaline::RunTessaline(arguments, temp.Path() + "/bin", output, errors);
    out = output.str();
    err = errors.str();
    return status;
}

// Passes --dll, so the search for a DLL beside the command is left out; tests of that search call
// Run instead. Extra arguments go to the end.
int AuthoringFixture::Add(const std::vector<std::string>& extra) {
    std::vector<std::string> arguments = {"add", package, "--links", links, "--dll", dll};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return Run(arguments);
}

void AuthoringFixture::WriteAddedPackage() {
    WriteSkeleton();
    WriteLinks(kDemoLinks);
    ASSERT_EQ(Add(), 0) << err;
}

namespace {

// Runs each statement with its values on the package at `path`, through a
// staged copy as add writes.
void EditPackage(
    const std::string& path,
    const std::vector<std::pair<std::wstring, std::vector<tessaline::SqlValue>>>& statements) {
    // A failed assertion before the last step returns early and leaves the package at path as it
    // was, since the statements are written to the staged file.
    std::string error;
    tessaline::StagedFile staged;
    ASSERT_TRUE(staged.Create(path, error)) << error;
    {
        // The inner block ends the editor's life before the staged file is moved, so the database
        // is closed by the time it takes the package's name.
        auto editor = tessaline::PackageEditor::Open(path, staged.Path(), error);
        ASSERT_TRUE(editor) << error;
        for (const auto& statement : statements)
            ASSERT_TRUE(editor->Run(statement.first, statement.second, error)) << error;
        // Without the commit the statements would be lost when the editor goes.
        ASSERT_TRUE(editor->Commit(error)) << error;
    }
    ASSERT_TRUE(staged.PutInPlace(error)) << error;
}

}  // namespace

// For statements with their values written in the SQL; they share one commit, so either the whole
// list takes effect or none of it.
void AuthoringFixture::Change(const std::vector<std::wstring>& sql) {
    std::vector<std::pair<std::wstring, std::vector<tessaline::SqlValue>>> statements;
    for (const std::wstring& statement : sql)
        statements.push_back({statement, {}});
    EditPackage(package, statements);
}

// The SQL needs two markers, the name first and the data second, as in VALUES (?, ?). Stream data
// is bound from a file, so the bytes go through one in the temporary folder.
void AuthoringFixture::InsertStream(const std::wstring& sql, const std::wstring& name,
                                    const std::string& bytes) {
    const std::string data = temp.Path() + "/stream.data";
    std::ofstream(data, std::ios::binary) << bytes;
    EditPackage(
        package,
        {{sql, {tessaline::SqlValue::Text(name), tessaline::SqlValue::StreamFromFile(data)}}});
    // The file must last until the edit has been committed, and must then go, or FolderEntries
    // would list it. An assertion that fails in EditPackage returns here, so the removal still
    // happens.
    std::filesystem::remove(data);
}

std::string AuthoringFixture::Binary(const std::wstring& name) const {
    std::string error;
    const msistd::CMSIHANDLE database(standin::OpenDatabase(package, &error), true);
    std::string bytes;
    package::ReadBinary(database.MsiHandle(), name, bytes);
    return bytes;
}

// The template is in the summary information, which is no table that SQL can change, so this goes
// to libmsi directly with the same staging as EditPackage.
void AuthoringFixture::SetTemplate(const std::string& text) {
    std::string error;
    tessaline::StagedFile staged;
    ASSERT_TRUE(staged.Create(package, error)) << error;
    {
        const standin::DatabaseOwner database(libmsi_database_new(
            package.c_str(), LIBMSI_DB_FLAGS_TRANSACT, staged.Path().c_str(), nullptr));
        ASSERT_TRUE(database);
        // The 1 is the number of properties that may be changed, and one is set below.
        const standin::SummaryOwner summary(libmsi_summary_info_new(database.get(), 1, nullptr));
        ASSERT_TRUE(summary);
        ASSERT_TRUE(libmsi_summary_info_set_string(summary.get(), LIBMSI_PROPERTY_TEMPLATE,
                                                   text.c_str(), nullptr));
        // Persisting puts the summary into the open database, and the commit then writes the
        // database to the staged path; in the other order the new template would miss the file.
        // Both owners are released at the end of the block, the summary first, before the file is
        // moved.
        ASSERT_TRUE(libmsi_summary_info_persist(summary.get(), nullptr));
        ASSERT_TRUE(libmsi_database_commit(database.get(), nullptr));
    }
    ASSERT_TRUE(staged.PutInPlace(error)) << error;
}

// Turns each row into one string with bars between the columns, so a test can compare whole tables
// as lists. Values a, empty and b give a||b; a query that finds no rows gives an empty list.
std::vector<std::wstring> AuthoringFixture::Rows(const std::wstring& query) const {
    std::string error;
    const msistd::CMSIHANDLE database(standin::OpenDatabase(package, &error), true);
    std::vector<package::Row> rows;
    package::ReadRows(database.MsiHandle(), query, rows);
    std::vector<std::wstring> joined;
    for (const package::Row& row : rows) {
        std::wstring line;
        for (size_t i = 0; i < row.size(); ++i)
            line += (i ? L"|" : L"") + row[i];
        joined.push_back(line);
    }
    return joined;
}

tessaline::Findings AuthoringFixture::Check() const {
    std::string error;
    const msistd::CMSIHANDLE database(standin::OpenDatabase(package, &error), true);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_NE(database.MsiHandle(), 0u) << error;
    return tessaline::CheckPackage(database.MsiHandle());
}

// Read in binary so that the comparison covers the exact bytes. A file that cannot be opened gives
// an empty string.
std::string AuthoringFixture::Bytes(const std::string& path) const {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<std::string> AuthoringFixture::FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.Path()))
        names.push_back(entry.path().filename().string());
    // The iterator's order is unspecified, so the names are sorted to be comparable. Subfolders
    // appear by name, without their content.
    std::sort(names.begin(), names.end());
    return names;
}

// Reduces a finding to its code, severity and row, so tests that compare these lines do not depend
// on the wording of messages.
std::vector<std::string> Summary(const tessaline::Findings& findings) {
    std::vector<std::string> lines;
    for (const tessaline::Finding& finding : findings.All())
        lines.push_back(finding.code +
                        (finding.severity == tessaline::Severity::Error ? " error " : " warning ") +
                        standin::ToUtf8(finding.row));
    return lines;
}

}  // namespace authoringtest
