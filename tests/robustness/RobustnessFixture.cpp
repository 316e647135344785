#include "tests/robustness/RobustnessFixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "module/Actions.h"
#include "platform/posix/DebugOutput.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/WideText.h"
#include "tests/support/SessionReading.h"

namespace robustness {

ActionRun RobustnessTest::RunDeferred(UINT(WINAPI* action)(MSIHANDLE),
                                      const std::wstring& data) const {
    ActionRun run;
    const MSIHANDLE session = standin::CreateDeferredSession(data);
    // This check does not stop the run: with a zero handle the test is marked failed, yet the
    // action is still called.
    EXPECT_NE(session, 0u);
    run.result = action(session);
    run.log = standin::InstallerLog(session);
    MsiCloseHandle(session);
    standin::ClearDebugOutput();
    return run;
}

ActionRun RobustnessTest::RunScanTable(
    const std::vector<Row>& rows,
    const std::vector<std::pair<std::wstring, std::wstring>>& properties,
    std::string* error) const {
    ActionRun run;
    const testsupport::PackageHandles package =
        testsupport::MakePackage(testsupport::LinkTableSql(rows), error);
    // No test failure is raised here; the caller sees a nonzero result, an empty log and no
    // properties.
    if (package.database == 0) {
        run.result = 0xFFFFFFFF;
        return run;
    }
    const MSIHANDLE session = package.session;
    for (const auto& property : properties)
        MsiSetPropertyW(session, property.first.c_str(), property.second.c_str());
    run.result = ScanTable(session);
    run.log = standin::InstallerLog(session);
    // Values follow the order of ListProperties, so an index in one matches the same index in the
    // other.
    for (const wchar_t* name : testsupport::ListProperties())
        run.properties.push_back(testsupport::PropertyText(session, name));
    MsiCloseHandle(session);
    MsiCloseHandle(package.database);
    standin::ClearDebugOutput();
    return run;
}

size_t RobustnessTest::EntriesOnDrive() const {
    size_t count = 0;
    std::error_code error;
    // With the error code nothing is thrown for an unreadable directory: the iterator becomes the
    // end and the count stops there. The root itself is not counted, so a folder holding one file
    // gives 2.
    for (auto it = std::filesystem::recursive_directory_iterator(DriveRoot(), error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        ++count;
    return count;
}

Lines WithoutPrefix(const Lines& log, const std::wstring& prefix) {
    Lines lines;
    // A line shorter than the prefix compares unequal and stays whole; one equal to it becomes
    // empty but keeps its place, so indexes still match the log.
    for (const auto& line : log)
        lines.push_back(line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size())
                                                                    : line);
    return lines;
}

size_t LongestLine(const Lines& log) {
    size_t longest = 0;
    for (const auto& line : log)
        longest = std::max(longest, line.size());
    return longest;
}

}  // namespace robustness
