// Fixture for the actions' tests: fresh stand-ins and drive C: mapped to a
// fresh temporary directory (DriveTest).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "module/LinkListReader.h"
#include "platform/Platform.h"
#include "platform/posix/DebugOutput.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/InstallerStandIn.h"
#include "platform/posix/WideText.h"
#include "sources/stdInstallLib/CallCheck.h"
#include "tests/support/DriveTest.h"
#include "tests/support/SessionReading.h"
#include "tests/support/UserOwnedLink.h"

using Lines = std::vector<std::wstring>;

class ModuleTest : public testsupport::DriveTest {
protected:
    // A directory link at `relative` to `target` (both under C:), owned by
    // an ordinary user, as one who may create folders there could make it.
    void MakeUserOwnedLink(const std::string& relative, const std::string& target) const {
        ASSERT_TRUE(testsupport::MakeUserOwnedLink(Posix(relative), Posix(target))) << relative;
    }
    // Where the link at `relative` points, as a POSIX path; empty for no link.
    std::string LinkTarget(const std::string& relative) const {
        return standin::SymbolicLinkTarget(Posix(relative));
    }
};

using testsupport::PropertyText;
using testsupport::SessionHandle;

// A log with the line numbers of call-check reports replaced by "#", so that
// expected logs do not depend on where the library makes its checks.
inline Lines WithoutReportLineNumbers(const Lines& log) {
    static const std::wregex reportLine(L"line:-?[0-9]+\n$");
    Lines result;
    for (const std::wstring& line : log)
        result.push_back(std::regex_replace(line, reportLine, L"line:#"));
    return result;
}

// The report CView::Fetch leaves at the end of every table's rows.
inline std::wstring EndOfRowsReport() {
    return L"Internal call: error code: 259 (No more data is available.\r\n), "
           L"call: MsiViewFetch( MsiHandle(), &record ), function:msistd::CView::Fetch, "
           L"file:sources\\stdInstallLib, line:#";
}

// The report of a property write that failed with `code` (`text` its message).
inline std::wstring PropertyWriteReport(unsigned code, const std::wstring& text) {
    return L"Internal call: error code: " + std::to_wstring(code) + L" (" + text +
           L"\r\n), call: MsiSetProperty( session.MsiHandle(), name.c_str(), value.c_str() ), "
           L"function:msistd::CProperty::Value, file:sources\\stdInstallLib, line:#";
}

// A loaded list's answers, each read expected to succeed.
inline std::optional<std::wstring> ListValue(const actions::LinkListReader& reader, long index,
                                             const std::wstring& name) {
    std::optional<std::wstring> value;
    EXPECT_TRUE(reader.Value(index, name, value)) << index;
    return value;
}

inline std::vector<std::wstring> ListHiddenValues(const actions::LinkListReader& reader) {
    std::vector<std::wstring> values;
    EXPECT_TRUE(reader.HiddenValues(values));
    return values;
}
