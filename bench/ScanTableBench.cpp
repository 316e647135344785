// ScanTable over N rows with formatted paths and conditions: how the time per
// row grows with the table. Each package is written once and opened afresh
// for every run.
#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Interleave.h"
#include "bench/LogReplay.h"
#include "bench/Measurement.h"
#include "bench/Stopwatch.h"
#include "module/Actions.h"
#include "platform/Platform.h"
#include "platform/posix/DebugOutput.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/InstallerStandIn.h"
#include "module/LinkTableDeclaration.h"

namespace bench {

namespace {

const wchar_t* const Prefix = L"Tessaline:ScanTable: ";

// Conditions in turn: true, absent, false, a longer true one.
const char* const Conditions[] = {
    "INSTALLME",
    "",
    "NOT INSTALLME",
    "VersionNT >= 600 AND (FLAVOUR = \"full\" OR INSTALLME) AND NOT REMOVE~=\"ALL\"",
};

// Writes a package whose Tessaline table holds `rows` rows; answers its path.
std::string WriteTablePackage(size_t rows) {
    std::vector<std::string> sql = {actions::CreateLinkTableSql(actions::LinkTableForm::AnyText)};
    sql.reserve(rows + 1);
    for (size_t i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        sql.push_back(actions::InsertLinkRowSql(
            {"Link" + n,
             "[LINKDIR]links\\group " + std::to_string(i % 100) + "\\[ProductName] " + n,
             "[INSTALLDIR]App " + std::to_string(i % 7) + ".0\\bin", Conditions[i % 4],
             i % 3 == 0 ? "1" : "", i % 5 == 0 ? "beta|old" : ""}));
    }
    const char* base = std::getenv("TMPDIR");
    const std::string path = std::string(base && *base ? base : "/tmp") + "/tessaline-bench-" +
                             std::to_string(getpid()) + "-" + std::to_string(rows) + ".msi";
    std::string error;
    if (!standin::WritePackage(path, sql, &error))
        throw std::runtime_error("cannot write the package: " + error);
    return path;
}

void SetProperty(MSIHANDLE session, const wchar_t* name, const wchar_t* value) {
    if (MsiSetPropertyW(session, name, value) != 0)
        throw std::runtime_error("cannot set a property");
}

Duration RunScan(const std::string& package, size_t rows, std::vector<std::wstring>& log) {
    std::string error;
    const MSIHANDLE database = standin::OpenDatabase(package, &error);
    if (database == 0)
        throw std::runtime_error("cannot open the package: " + error);
    const MSIHANDLE session = standin::CreateSession(database);
    SetProperty(session, L"LINKDIR", L"C:\\Links\\");
    SetProperty(session, L"INSTALLDIR", L"C:\\Program Files\\Vendor\\");
    SetProperty(session, L"ProductName", L"Product");
    SetProperty(session, L"INSTALLME", L"1");
    SetProperty(session, L"VersionNT", L"601");
    Stopwatch watch;
    ScanTable(session);
    const Duration seconds = watch.Elapsed();
    log = standin::InstallerLog(session);
    MsiCloseHandle(session);
    MsiCloseHandle(database);
    standin::ClearDebugOutput();
    // Three rows of four are accepted.
    const size_t accepted = rows - rows / 4;
    const std::wstring listLine = Prefix + std::wstring(L"output XML: ");
    size_t entries = 0;
    for (const std::wstring& line : log) {
        if (line.compare(0, listLine.size(), listLine) != 0)
            continue;
        for (size_t at = line.find(L"<entry "); at != std::wstring::npos;
             at = line.find(L"<entry ", at + 1))
            ++entries;
    }
    if (entries != accepted)
        throw std::runtime_error("ScanTable scheduled " + std::to_string(entries) + " of " +
                                 std::to_string(accepted) + " rows");
    return seconds;
}

}  // namespace

std::vector<Measurement> RunScanTable(const RunPlan& plan) {
    std::vector<std::string> packages;
    for (size_t rows : plan.sizes)
        packages.push_back(WriteTablePackage(rows));
    standin::SetWindowsVersion(6, 1);

    auto scan = [&](size_t s, Measurement& result) {
        std::vector<std::wstring> log;
        result.library = Least(result.library, RunScan(packages[s], plan.sizes[s], log));
        result.logLines = log.size();
        result.log = Least(result.log, ReplayLogTime(log, Prefix));
    };
    auto nothing = [](size_t, Measurement&) {};
    std::vector<Measurement> results;
    try {
        results = RunInterleaved("ScanTable", plan, scan, nothing);
    } catch (...) {
        for (const std::string& package : packages)
            std::remove(package.c_str());
        throw;
    }
    for (const std::string& package : packages)
        std::remove(package.c_str());
    return results;
}

}  // namespace bench
