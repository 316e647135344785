#include "bench/LinkPackage.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/WideText.h"
#include "tools/package/StandardTables.h"
#include "tools/tessaline/Tessaline.h"

namespace bench {

namespace {

std::string ScratchPath(const std::string& name) {
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/tessaline-bench-" +
           std::to_string(getpid()) + "-" + name;
}

// Conditions in turn: none, true, false, a longer one (CSV-quoted).
const char* const MixedConditions[] = {
    "", "INSTALLME", "NOT INSTALLME",
    "\"(FLAVOUR = \"\"full\"\" OR INSTALLME) AND VersionNT >= 600\""};

}  // namespace

std::wstring PackageLinkPath(size_t row) {
    return L"links\\group " + std::to_wstring(row / 100) + L"\\link " + std::to_wstring(row);
}

std::wstring PackageTargetPath(size_t row) {
    return L"App " + std::to_wstring(row % kPackageTargetDirectories) + L".0\\bin";
}

std::string MakeLinkPackage(size_t rows, LinkConditions conditions) {
    const std::string name =
        std::to_string(rows) + (conditions == LinkConditions::None ? "-all" : "");
    const std::string package = ScratchPath(name + ".msi");
    const std::string links = ScratchPath(name + ".csv");
    const std::string dll = ScratchPath("Tessaline.dll");
    std::vector<std::string> sql = {
        package::CreateTableSql(package::kPropertyTable),
        package::CreateTableSql(package::kDirectoryTable),
        package::CreateTableSql(package::kInstallExecuteSequenceTable),
        "INSERT INTO `Property` (`Property`, `Value`) VALUES ('INSTALLME', '1')",
        // Per machine: the actions run with the rights that make links.
        "INSERT INTO `Property` (`Property`, `Value`) VALUES ('ALLUSERS', '1')",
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
        csv << "Link" << i << ",[INSTALLDIR]" << standin::ToUtf8(PackageLinkPath(i))
            << ",[INSTALLDIR]" << standin::ToUtf8(PackageTargetPath(i)) << ","
            << (conditions == LinkConditions::Mixed ? MixedConditions[i % 4] : "") << ","
            << (i % 3 == 0 ? "1" : "") << "," << (i % 5 == 0 ? "beta|old" : "") << "\n";
    csv.close();
    std::ofstream(dll) << "DLL";

    std::ostringstream out, err;
    const int status =
        tessaline::RunTessaline({"add", package, "--links", links, "--dll", dll}, ".", out, err);
    std::remove(links.c_str());
    std::remove(dll.c_str());
    if (status != 0) {
        std::remove(package.c_str());
        throw std::runtime_error("tessaline add: " + err.str());
    }
    return package;
}

}  // namespace bench
