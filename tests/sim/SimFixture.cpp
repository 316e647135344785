#include "SimFixture.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/InstallerStandIn.h"
#include "tools/tessaline-sim/Simulator.h"

namespace simtest {
namespace fs = std::filesystem;

PackageSpec::PackageSpec() {
    properties = {{"ProductCode", "{11111111-2222-3333-4444-555555555555}"},
                  {"ProductName", "Demo"}};
    directories = {{"TARGETDIR", "", "SourceDir"},
                   {"ProgramFilesFolder", "TARGETDIR", "."},
                   {"INSTALLDIR", "ProgramFilesFolder", "DEMO~1|Demo"},
                   {"APPSDIR", "INSTALLDIR", "Apps"}};
    customActions = {{"ScanTable", 1, "TessalineDll", "ScanTable"},
                     {"CreateSymbolicLinksRollback", 3329, "TessalineDll", "RemoveLinks"},
                     {"CreateSymbolicLinks", 3073, "TessalineDll", "CreateLinks"},
                     {"RemoveSymbolicLinksRollback", 3329, "TessalineDll", "CreateLinks"},
                     {"RemoveSymbolicLinks", 3073, "TessalineDll", "RemoveLinks"},
                     {"ReTargetSymbolicLinks", 3073, "TessalineDll", "ReTargetLinks"}};
    sequence = {{"CostInitialize", "", 800},
                {"CostFinalize", "", 1000},
                {"ScanTable", "", 1001},
                {"InstallInitialize", "", 1500},
                {"RemoveSymbolicLinksRollback", "REMOVE~=\"ALL\"", 3499},
                {"RemoveFiles", "", 3500},
                {"RemoveSymbolicLinks", "REMOVE~=\"ALL\"", 3501},
                {"CreateSymbolicLinksRollback", "NOT Installed", 3999},
                {"InstallFiles", "", 4000},
                {"CreateSymbolicLinks", "NOT Installed", 4001},
                {"ReTargetSymbolicLinks", "REINSTALL", 4002},
                {"InstallFinalize", "", 6600}};
    links = {{"CurrentLink", "[INSTALLDIR]current", "[APPSDIR]App 1.2", "", "1", "beta"},
             {"ReadmeLink", "[INSTALLDIR]docs\\readme.txt", "[INSTALLDIR]readme.txt", "", "", ""},
             {"NeverLink", "[INSTALLDIR]never", "[INSTALLDIR]readme.txt", "NEVER_SET = \"1\"", "",
              ""}};
}

namespace {

// A quoted SQL text; the tests' values hold no single quote.
std::string Text(const std::string& value) { return "'" + value + "'"; }

// INSERT of the columns whose value is not empty (libmsi's SQL has no NULL
// literal: a column left out is null). Values are SQL literals.
std::string Insert(const std::string& table,
                   const std::vector<std::pair<std::string, std::string>>& columns) {
    std::string names, values;
    for (const auto& column : columns) {
        if (column.second.empty())
            continue;
        names += (names.empty() ? "`" : ", `") + column.first + "`";
        values += (values.empty() ? "" : ", ") + column.second;
    }
    return "INSERT INTO `" + table + "` (" + names + ") VALUES (" + values + ")";
}

std::string TextOrNothing(const std::string& value) {
    return value.empty() ? std::string() : Text(value);
}

}  // namespace

std::vector<std::string> PackageSpec::Sql() const {
    std::vector<std::string> sql = {
        "CREATE TABLE `Property` (`Property` CHAR(72) NOT NULL, `Value` LONGCHAR NOT NULL "
        "PRIMARY KEY `Property`)",
        "CREATE TABLE `Directory` (`Directory` CHAR(72) NOT NULL, `Directory_Parent` CHAR(72), "
        "`DefaultDir` CHAR(255) NOT NULL PRIMARY KEY `Directory`)",
        "CREATE TABLE `CustomAction` (`Action` CHAR(72) NOT NULL, `Type` SHORT NOT NULL, "
        "`Source` CHAR(72), `Target` CHAR(255) PRIMARY KEY `Action`)",
        "CREATE TABLE `Tessaline` (`Tessaline` CHAR(72) NOT NULL, `Symlink_` CHAR(0) NOT NULL, "
        "`Target_` CHAR(0) NOT NULL, `Condition_` CHAR(0), `ReTarget_` SHORT, `Exclude_` CHAR(0) "
        "PRIMARY KEY `Tessaline`)",
    };
    if (hasSequenceTable)
        sql.push_back(
            "CREATE TABLE `InstallExecuteSequence` (`Action` CHAR(72) NOT NULL, `Condition` "
            "CHAR(255), `Sequence` SHORT PRIMARY KEY `Action`)");
    for (const auto& property : properties)
        sql.push_back(Insert("Property", {{"Property", Text(property.first)},
                                          {"Value", Text(property.second)}}));
    for (const auto& row : directories)
        sql.push_back(Insert("Directory", {{"Directory", Text(row[0])},
                                           {"Directory_Parent", TextOrNothing(row[1])},
                                           {"DefaultDir", Text(row[2])}}));
    for (const auto& row : customActions)
        sql.push_back(Insert("CustomAction", {{"Action", Text(row.action)},
                                              {"Type", std::to_string(row.type)},
                                              {"Source", TextOrNothing(row.source)},
                                              {"Target", TextOrNothing(row.target)}}));
    if (hasSequenceTable)
        for (const auto& row : sequence)
            sql.push_back(Insert("InstallExecuteSequence",
                                 {{"Action", Text(row.action)},
                                  {"Condition", TextOrNothing(row.condition)},
                                  {"Sequence", std::to_string(row.sequence)}}));
    for (const auto& row : links)
        sql.push_back(Insert("Tessaline", {{"Tessaline", Text(row.key)},
                                           {"Symlink_", Text(row.symlink)},
                                           {"Target_", Text(row.target)},
                                           {"Condition_", TextOrNothing(row.condition)},
                                           {"ReTarget_", row.reTarget},
                                           {"Exclude_", TextOrNothing(row.exclude)}}));
    return sql;
}

SimFixture::SimFixture()
    : drive(temp.Path() + "/C"), package(temp.Path() + "/package.msi") {
    fs::create_directory(drive);
}

void SimFixture::TearDown() {
    EXPECT_EQ(standin::OpenHandleCount(), 0u) << "the simulator left handles open";
    EXPECT_EQ(standin::OpenKernelHandleCount(), 0u) << "the simulator left handles open";
    standin::ResetFileSystemStandIn();
}

void SimFixture::WritePackage(const PackageSpec& spec) {
    std::string error;
    ASSERT_TRUE(standin::WritePackage(package, spec.Sql(), &error)) << error;
}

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
    for (const std::string& marker : ActionMarkers())
        if (marker.rfind("Action start: ", 0) == 0)
            names.push_back(marker.substr(14));
    return names;
}

bool SimFixture::Printed(const std::string& line) const {
    std::istringstream lines(out);
    for (std::string printed; std::getline(lines, printed);)
        if (printed == line)
            return true;
    return false;
}

std::string SimFixture::InstallPath(const std::string& relative) const {
    return drive + "/Program Files (x86)/Demo/" + relative;
}

void SimFixture::MakeDirectory(const std::string& relative) const {
    fs::create_directories(InstallPath(relative));
}

void SimFixture::MakeFile(const std::string& relative) const {
    fs::create_directories(fs::path(InstallPath(relative)).parent_path());
    std::ofstream(InstallPath(relative)) << relative << '\n';
}

void SimFixture::MakeProductTree() const {
    MakeFile("readme.txt");
    MakeFile("Apps/App 1.2/app.txt");
}

bool SimFixture::IsLink(const std::string& relative) const {
    return fs::is_symlink(fs::symlink_status(InstallPath(relative)));
}

bool SimFixture::Exists(const std::string& relative) const {
    return fs::exists(fs::symlink_status(InstallPath(relative)));
}

std::string SimFixture::LinkText(const std::string& relative) const {
    std::error_code error;
    const fs::path target = fs::read_symlink(InstallPath(relative), error);
    return error ? std::string() : target.string();
}

}  // namespace simtest
