// Fixture for the robustness tests: fresh stand-ins and drive C: on a fresh
// temporary directory (DriveTest). Actions run in sessions that are closed
// before the fixture's check that nothing was left open.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/DriveTest.h"
#include "tests/support/LinkListText.h"
#include "tests/support/LinkTablePackage.h"
#include "tests/support/SessionReading.h"

namespace robustness {

using Lines = std::vector<std::wstring>;

struct ActionRun {
    UINT result = 0;
    Lines log;
    std::vector<std::wstring> properties;  // the seven, for ScanTable (empty when unset)
};

using Row = testsupport::LinkRow;

class RobustnessTest : public testsupport::DriveTest {
protected:
    // Runs a deferred action with `data` as its CustomActionData.
    ActionRun RunDeferred(UINT(WINAPI* action)(MSIHANDLE), const std::wstring& data) const;
    // Runs ScanTable on a package whose table holds `rows` (as raw SQL text),
    // in a session that has `properties` besides INSTALLME=1; `error` is set
    // when the package cannot be made.
    ActionRun RunScanTable(
        const std::vector<Row>& rows,
        const std::vector<std::pair<std::wstring, std::wstring>>& properties = {},
        std::string* error = nullptr) const;

    // How many entries the drive holds, at any depth (links not followed).
    size_t EntriesOnDrive() const;
};

// The log without each line's prefix (lines without it stay whole).
Lines WithoutPrefix(const Lines& log, const std::wstring& prefix);
using testsupport::CountStarting;
size_t LongestLine(const Lines& log);
using testsupport::LinkListText;

}  // namespace robustness
