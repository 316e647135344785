// tessaline check and tessaline list over N rows: how the time per row grows
// with the table. Each package is made once, by `tessaline add` from a
// generated LINKS.csv, and opened afresh for every run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Interleave.h"
#include "bench/Measurement.h"
#include "bench/Stopwatch.h"
#include "platform/posix/InstallerStandIn.h"
#include "sources/stdInstallLib/MsiHandle.h"
#include "tools/tessaline/CheckCommand.h"
#include "tools/tessaline/CommandLine.h"
#include "tools/tessaline/ListCommand.h"
#include "tools/tessaline/Tessaline.h"

namespace bench {
namespace {

std::string ScratchPath(const std::string& name) {
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/tessaline-bench-" +
           std::to_string(getpid()) + "-" + name;
}

// Conditions in turn: none, true, false, a longer one.
const char* const Conditions[] = {"", "INSTALLME", "NOT INSTALLME",
                                  "\"(FLAVOUR = \"\"full\"\" OR INSTALLME) AND VersionNT >= 600\""};

// A product skeleton with the standard sequence, then `tessaline add` with
// `rows` links in groups of 100 under INSTALLDIR.
std::string MakePackage(size_t rows) {
    const std::string package = ScratchPath(std::to_string(rows) + ".msi");
    const std::string links = ScratchPath(std::to_string(rows) + ".csv");
    const std::string dll = ScratchPath("Tessaline.dll");
    std::vector<std::string> sql = {
        "CREATE TABLE `Property` (`Property` CHAR(72) NOT NULL, `Value` LONGCHAR NOT NULL "
        "PRIMARY KEY `Property`)",
        "CREATE TABLE `Directory` (`Directory` CHAR(72) NOT NULL, `Directory_Parent` CHAR(72), "
        "`DefaultDir` CHAR(255) NOT NULL PRIMARY KEY `Directory`)",
        "CREATE TABLE `InstallExecuteSequence` (`Action` CHAR(72) NOT NULL, `Condition` "
        "CHAR(255), `Sequence` SHORT PRIMARY KEY `Action`)",
        "INSERT INTO `Property` (`Property`, `Value`) VALUES ('INSTALLME', '1')",
        "INSERT INTO `Directory` (`Directory`, `DefaultDir`) VALUES ('TARGETDIR', 'SourceDir')",
        "INSERT INTO `Directory` (`Directory`, `Directory_Parent`, `DefaultDir`) VALUES "
        "('INSTALLDIR', 'TARGETDIR', 'Product')",
    };
    const std::pair<const char*, int> standard[] = {{"CostFinalize", 1000},
                                                    {"InstallInitialize", 1500},
                                                    {"RemoveFiles", 3500},
                                                    {"InstallFiles", 4000},
                                                    {"InstallFinalize", 6600}};
    for (const auto& row : standard)
        sql.push_back(std::string("INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) "
                                  "VALUES ('") +
                      row.first + "', " + std::to_string(row.second) + ")");
    std::string error;
    if (!standin::WritePackage(package, sql, &error))
        throw std::runtime_error("cannot write the package: " + error);

    std::ofstream csv(links);
    csv << "Id,Symlink,Target,Condition,ReTarget,Exclude\n";
    for (size_t i = 0; i < rows; ++i)
        csv << "Link" << i << ",[INSTALLDIR]links\\group " << i / 100 << "\\link " << i
            << ",[INSTALLDIR]App " << i % 7 << ".0\\bin," << Conditions[i % 4] << ","
            << (i % 3 == 0 ? "1" : "") << "," << (i % 5 == 0 ? "beta|old" : "") << "\n";
    csv.close();
    std::ofstream(dll) << "DLL";

    std::ostringstream out, err;
    const int status = tessaline::RunTessaline(
        {"add", package, "--links", links, "--dll", dll}, ".", out, err);
    std::remove(links.c_str());
    std::remove(dll.c_str());
    if (status != 0)
        throw std::runtime_error("tessaline add: " + err.str());
    return package;
}

Duration TimeCheck(const std::string& package) {
    std::string error;
    Stopwatch watch;
    const msistd::CMSIHANDLE database(standin::OpenDatabase(package, &error), true);
    const tessaline::Findings findings = tessaline::CheckPackage(database.MsiHandle());
    const Duration seconds = watch.Elapsed();
    if (findings.HasErrors())
        throw std::runtime_error("check found errors in the generated package");
    return seconds;
}

Duration TimeList(const std::string& package, size_t rows) {
    std::string error;
    tessaline::Options options;
    std::vector<tessaline::ListedLink> links;
    std::vector<std::wstring> notes;
    std::wstring problem;
    Stopwatch watch;
    const msistd::CMSIHANDLE database(standin::OpenDatabase(package, &error), true);
    tessaline::ListLinks(database.MsiHandle(), options, links, notes, problem);
    const Duration seconds = watch.Elapsed();
    if (links.size() != rows)
        throw std::runtime_error("list gave " + std::to_string(links.size()) + " rows");
    return seconds;
}

std::vector<Measurement> RunAuthoring(const RunPlan& plan, const std::string& item) {
    std::vector<std::string> packages;
    try {
        for (size_t rows : plan.sizes)
            packages.push_back(MakePackage(rows));
        auto run = [&](size_t s, Measurement& result) {
            result.library = Least(result.library, item == "check"
                                                       ? TimeCheck(packages[s])
                                                       : TimeList(packages[s], plan.sizes[s]));
        };
        auto nothing = [](size_t, Measurement&) {};
        const std::vector<Measurement> results =
            RunInterleaved(item == "check" ? "TessalineCheck" : "TessalineList", plan, run,
                           nothing);
        for (const std::string& package : packages)
            std::remove(package.c_str());
        return results;
    } catch (...) {
        for (const std::string& package : packages)
            std::remove(package.c_str());
        throw;
    }
}

}  // namespace

std::vector<Measurement> RunTessalineCheck(const RunPlan& plan) {
    return RunAuthoring(plan, "check");
}

std::vector<Measurement> RunTessalineList(const RunPlan& plan) {
    return RunAuthoring(plan, "list");
}

}  // namespace bench
