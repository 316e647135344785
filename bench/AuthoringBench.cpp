// tessaline check and tessaline list over N rows: how the time per row grows
// with the table. Each package is made once (LinkPackage.h) and opened
// afresh for every run.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Interleave.h"
#include "bench/LinkPackage.h"
#include "bench/Measurement.h"
#include "bench/Stopwatch.h"
#include "platform/posix/InstallerStandIn.h"
#include "sources/stdInstallLib/MsiHandle.h"
#include "tools/tessaline/CheckCommand.h"
#include "tools/tessaline/CommandLine.h"
#include "tools/tessaline/ListCommand.h"

namespace bench {
namespace {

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
            packages.push_back(MakeLinkPackage(rows, LinkConditions::Mixed));
        auto run = [&](size_t s, Measurement& result) {
            result.library =
                Least(result.library, item == "check" ? TimeCheck(packages[s])
                                                      : TimeList(packages[s], plan.sizes[s]));
        };
        auto nothing = [](size_t, Measurement&) {};
        const std::vector<Measurement> results = RunInterleaved(
            item == "check" ? "TessalineCheck" : "TessalineList", plan, run, nothing);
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
