// The simulator's install of a package of N links (LinkPackage.h, no
// conditions, so every link is made) against a plain loop of the same
// file-system calls on the same tree (PlainCreateLink). The simulator runs in
// process, from its command line on: it opens the package, walks the
// sequence, runs ScanTable and CreateLinks and writes every log line to a
// file, as to a redirected standard output. The package has no files, so
// none is laid out; the application directories the links point to are made
// once, before the runs, and each run's links are removed after it.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Interleave.h"
#include "bench/LinkActionTiming.h"
#include "bench/LinkPackage.h"
#include "bench/LinkWorkload.h"
#include "bench/Measurement.h"
#include "bench/PlainLinkCalls.h"
#include "bench/ScratchDrive.h"
#include "bench/Stopwatch.h"
#include "platform/Platform.h"
#include "tools/tessaline-sim/Simulator.h"

namespace bench {

namespace {

// Where the package's INSTALLDIR lands: [ROOTDRIVE]Product\.
const wchar_t* const InstallDirectory = L"C:\\Product\\";
const char* const SuccessLine = "Tessaline:CreateLinks: Success: link is created";

size_t CountLines(const std::string& path, const std::string& wanted) {
    std::ifstream in(path);
    size_t count = 0;
    for (std::string line; std::getline(in, line);)
        count += line == wanted ? 1 : 0;
    return count;
}

Duration RunSimulator(const ScratchDrive& drive, const std::string& package, size_t rows,
                      const std::string& logPath) {
    std::ofstream out(logPath, std::ios::trunc);
    std::ofstream err(logPath + ".err", std::ios::trunc);
    Stopwatch watch;
    const int status =
        tessalinesim::RunSimulator({"--drive", "C=" + drive.Path(), package}, out, err);
    out.flush();
    const Duration seconds = watch.Elapsed();
    out.close();
    err.close();
    const size_t made = CountLines(logPath, SuccessLine);
    if (status != 0 || made != rows)
        throw std::runtime_error("the simulator made " + std::to_string(made) + " of " +
                                 std::to_string(rows) + " links (exit status " +
                                 std::to_string(status) + "; log in " + logPath + ")");
    return seconds;
}

}  // namespace

std::vector<Measurement> RunSimulatorInstall(const RunPlan& plan) {
    ScratchDrive drive(L'C');
    const std::string logPath = drive.Path() + ".log";
    std::vector<std::string> packages;
    std::vector<LinkWorkload> workloads;
    try {
        CreateDirectoryW(InstallDirectory, nullptr);
        for (size_t k = 0; k < kPackageTargetDirectories; ++k) {
            const std::wstring application =
                InstallDirectory + std::wstring(L"App ") + std::to_wstring(k) + L".0";
            CreateDirectoryW(application.c_str(), nullptr);
            CreateDirectoryW((application + L"\\bin").c_str(), nullptr);
        }
        for (size_t rows : plan.sizes) {
            packages.push_back(MakeLinkPackage(rows, LinkConditions::None));
            LinkWorkload workload;
            workload.root = InstallDirectory + std::wstring(L"links");
            for (size_t i = 0; i < rows; ++i)
                workload.links.push_back({InstallDirectory + PackageLinkPath(i),
                                          InstallDirectory + PackageTargetPath(i), true});
            workloads.push_back(std::move(workload));
        }
        auto simulator = [&](size_t s, Measurement& result) {
            result.library =
                Least(result.library, RunSimulator(drive, packages[s], plan.sizes[s], logPath));
            drive.RemoveTree(workloads[s].root);
        };
        auto plain = [&](size_t s, Measurement& result) {
            result.plain =
                Least(result.plain, TimePlainLoop(PlainCreateLink, workloads[s], "the plain loop"));
            drive.RemoveTree(workloads[s].root);
        };
        std::vector<Measurement> results =
            RunInterleaved("SimulatorInstall", plan, simulator, plain);
        for (const std::string& package : packages)
            std::remove(package.c_str());
        std::remove(logPath.c_str());
        std::remove((logPath + ".err").c_str());
        return results;
    } catch (...) {
        for (const std::string& package : packages)
            std::remove(package.c_str());
        throw;
    }
}

}  // namespace bench
