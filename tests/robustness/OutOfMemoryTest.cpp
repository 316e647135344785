// Memory running out inside an action: the stand-in throws std::bad_alloc
// from one platform call, as an allocation would in the library's code
// around it. The exported function catches it, logs one "Failed: " line as
// its last, returns 0, and leaves no handle open. (tests/sweep throws at
// every call in turn; these cases name the places that matter most.)
#include <cctype>
#include <string>

#include "module/Actions.h"
#include "tests/support/LinkListText.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/WideText.h"
#include "tests/robustness/RobustnessFixture.h"

namespace robustness {
namespace {

struct OutOfMemoryCase {
    const char* action;
    const char* function;
    unsigned nth;
};

class OutOfMemory : public RobustnessTest, public ::testing::WithParamInterface<OutOfMemoryCase> {
protected:
    // Lists that make two links, replacing one, under missing parents; remove
    // them; re-target one.
    void SetUp() override {
        RobustnessTest::SetUp();
        MakeDirectory(L"C:\\apps\\v1");
        MakeDirectory(L"C:\\apps\\v2");
        MakeDirectory(L"C:\\links");
        ASSERT_NE(
            CreateSymbolicLinkW(L"C:\\links\\old", L"C:\\apps\\v1", SYMBOLIC_LINK_FLAG_DIRECTORY),
            0)
            << GetLastError();
        ASSERT_NE(RemoveDirectoryW(L"C:\\apps\\v1"), 0);
        ASSERT_TRUE(Exists(L"C:\\links\\old"));
        list = testsupport::LinkListText({{L"C:\\links\\old", L"C:\\apps\\v1", L"1"},
                                          {L"C:\\new\\a\\b", L"C:\\apps\\v2", L"1"}});
        creations =
            L"<links>"
            L"<entry symlink=\"C:\\links\\old\" target=\"C:\\apps\\v2\"/>"
            L"<entry symlink=\"C:\\new\\a\\b\" target=\"C:\\apps\\v2\"/>"
            L"</links>";
    }

    ActionRun RunCase(const OutOfMemoryCase& c) {
        const std::string action = c.action;
        standin::ClearFaults();
        standin::InjectFault(c.function, c.nth, 0, standin::FaultKind::ThrowBadAlloc);
        ActionRun run;
        if (action == "ScanTable") {
            run = RunScanTable({{"C:\\links\\[INSTALLDIR]a", "C:\\apps\\v2", "INSTALLME", "1", "x"},
                                {"C:\\links\\b", "C:\\apps\\v2", "", "", ""}});
        } else if (action == "CreateLinks") {
            run = RunDeferred(CreateLinks, creations);
        } else if (action == "RemoveLinks") {
            run = RunDeferred(RemoveLinks, list);
        } else {
            run = RunDeferred(ReTargetLinks, list);
        }
        reached = standin::LastInjectedFunction();
        standin::ClearFaults();
        return run;
    }

    std::wstring list;       // for RemoveLinks and ReTargetLinks
    std::wstring creations;  // for CreateLinks: both targets there
    std::string reached;
};

const OutOfMemoryCase Cases[] = {
    {"ScanTable", "VerifyVersionInfoW", 1},
    {"ScanTable", "MsiGetActiveDatabase", 1},
    {"ScanTable", "MsiDatabaseOpenViewW", 1},
    {"ScanTable", "MsiViewFetch", 2},
    {"ScanTable", "MsiRecordGetStringW", 3},
    {"ScanTable", "MsiFormatRecordW", 2},
    {"ScanTable", "MsiEvaluateConditionW", 1},
    {"ScanTable", "CoCreateInstance", 1},
    {"ScanTable", "IXMLDOMDocument::createAttribute", 6},
    {"ScanTable", "MsiSetPropertyW", 4},
    {"CreateLinks", "MsiGetPropertyW", 1},
    {"CreateLinks", "CoCreateInstance", 1},
    {"CreateLinks", "IXMLDOMDocument::loadXML", 1},
    {"CreateLinks", "MsiProcessMessage", 5},
    {"CreateLinks", "GetFileAttributesW", 2},
    {"CreateLinks", "GetFullPathNameW", 1},
    {"CreateLinks", "SetFileInformationByHandle", 1},
    {"CreateLinks", "SetFileInformationByHandle", 2},
    {"CreateLinks", "CreateDirectoryW", 2},
    {"CreateLinks", "CreateSymbolicLinkW", 2},
    {"CreateLinks", "FormatMessageW", 1},
    {"RemoveLinks", "GetFileAttributesW", 1},
    {"RemoveLinks", "GetFileInformationByHandleEx", 1},
    {"RemoveLinks", "SetFileInformationByHandle", 1},
    {"RemoveLinks", "FormatMessageW", 1},
    {"ReTargetLinks", "GetFileAttributesW", 1},
    {"ReTargetLinks", "FindFirstFileW", 1},
    {"ReTargetLinks", "FindNextFileW", 2},
    {"ReTargetLinks", "CreateSymbolicLinkW", 1},
};

TEST_P(OutOfMemory, IsCaughtAtTheExportAndLoggedOnce) {
    const OutOfMemoryCase& c = GetParam();
    const ActionRun run = RunCase(c);
    EXPECT_EQ(run.result, 0u);
    std::string log;
    for (const auto& line : run.log)
        log += "\n  | " + standin::ToUtf8(line);
    EXPECT_EQ(reached, c.function) << "the throw was never reached" << log;
    const std::wstring line =
        L"Tessaline:" + standin::FromUtf8(c.action) + L": Failed: out of memory";
    EXPECT_EQ(CountStarting(run.log, line), 1u) << log;
    ASSERT_FALSE(run.log.empty());
    EXPECT_EQ(run.log.back(), line);
}

// The list names the values no line may show; memory running out while it
// loads leaves them unknown, so the list is not shown either.
TEST_F(OutOfMemory, InTheListsLoadShowsNoHiddenValue) {
    MakeDirectory(L"C:\\vault");
    const std::wstring data = testsupport::LinkListText({{L"C:\\links\\p@ss", L"C:\\vault"}},
                                                        L"<links hidden1=\"p@ss\">");
    standin::InjectFault("IXMLDOMDocument::loadXML", 1, 0, standin::FaultKind::ThrowBadAlloc);
    const ActionRun run = RunDeferred(CreateLinks, data);
    standin::ClearFaults();
    ASSERT_FALSE(run.log.empty());
    EXPECT_EQ(run.log.back(), L"Tessaline:CreateLinks: Failed: out of memory");
    for (const std::wstring& line : run.log)
        EXPECT_EQ(line.find(L"p@ss"), std::wstring::npos) << standin::ToUtf8(line);
}

// A close runs in its owner's destructor, and on Windows it cannot throw, so
// the stand-in's FindClose swallows a planned std::bad_alloc (an exception out
// of a destructor would end the process): the listing is closed and the
// action goes on as if memory had sufficed.
TEST_F(OutOfMemory, AtACloseInADestructorIsNoCrash) {
    standin::ClearFaults();
    standin::InjectFault("FindClose", 1, 0, standin::FaultKind::ThrowBadAlloc);
    const ActionRun run = RunDeferred(ReTargetLinks, list);
    reached = standin::LastInjectedFunction();
    standin::ClearFaults();
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(reached, "FindClose");
    EXPECT_EQ(
        CountStarting(run.log, L"Tessaline:ReTargetLinks: Success: link is created. Re-Targeted"),
        1u);
    EXPECT_EQ(CountStarting(run.log, L"Tessaline:ReTargetLinks: Failed: "), 0u);
    ASSERT_FALSE(run.log.empty());
    // The second entry's old target is there: the walk reached its end.
    EXPECT_EQ(run.log.back(),
              L"Tessaline:ReTargetLinks: Old target exists. No need to re-map this link. "
              L"Continue processing with the next link");
}

INSTANTIATE_TEST_SUITE_P(Places, OutOfMemory, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<OutOfMemoryCase>& info) {
                             std::string name = std::string(info.param.action) + "_" +
                                                info.param.function + "_" +
                                                std::to_string(info.param.nth);
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace robustness
