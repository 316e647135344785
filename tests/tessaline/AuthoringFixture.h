// A package like the ones wixl builds, written in the test's own folder; a
// LINKS.csv and a stand-in DLL beside it; and the authoring command run in
// process on them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/StandInTest.h"
#include "tests/support/TempDirectory.h"
#include "tools/tessaline/Finding.h"

namespace authoringtest {

// The demo's links: a directory link that may be re-pointed, a file link, and
// a row whose condition is false by default.
extern const char* const kDemoLinks;

// Statements that give the skeleton App 1.2's app.txt: the Component and File
// tables, the directory APP12DIR (APPSDIR's App 1.2), the component App12
// there and its file App12File.
std::vector<std::string> App12FileSql();

class AuthoringFixture : public testsupport::StandInTest {
protected:
    AuthoringFixture();

    // The product skeleton: Property (ALLUSERS 1, DEMO_LEGACY_LINK 0),
    // Directory (INSTALLDIR is
    // C:\Program Files (x86)\Demo\, APPSDIR its Apps\), the standard
    // InstallExecuteSequence of a package with files, empty CustomAction and
    // Binary tables; then `extra` statements.
    void WriteSkeleton(const std::vector<std::string>& extra = {});
    void WriteLinks(const std::string& text);

    // Runs the command with `arguments`; keeps stdout and stderr.
    int Run(const std::vector<std::string>& arguments);
    // "add PACKAGE --links LINKS --dll DLL" and `extra`.
    int Add(const std::vector<std::string>& extra = {});
    // The skeleton with the demo links added: the package every check test
    // starts from.
    void WriteAddedPackage();

    // Runs `sql` on the package file and writes it back.
    void Change(const std::vector<std::wstring>& sql);
    // Runs one statement whose two markers take `name` and a stream of
    // `bytes` ("INSERT INTO `Binary` (`Name`, `Data`) VALUES (?, ?)").
    void InsertStream(const std::wstring& sql, const std::wstring& name, const std::string& bytes);
    // The data of the package's Binary row `name`; empty without one.
    std::string Binary(const std::wstring& name) const;
    // Sets the summary information's Template ("Intel;1033", "x64;1033").
    void SetTemplate(const std::string& text);
    // The rows `query` answers, fields joined by "|".
    std::vector<std::wstring> Rows(const std::wstring& query) const;
    tessaline::Findings Check() const;

    std::string Bytes(const std::string& path) const;
    // The names in the test's folder, sorted.
    std::vector<std::string> FolderEntries() const;

    testsupport::TempDirectory temp;
    std::string package;  // the .msi
    std::string links;    // LINKS.csv
    std::string dll;      // a test DLL of this version for 32-bit packages (TestDll.h)
    std::string out;
    std::string err;
};

// "code severity row" of each finding, for comparisons.
std::vector<std::string> Summary(const tessaline::Findings& findings);

}  // namespace authoringtest
