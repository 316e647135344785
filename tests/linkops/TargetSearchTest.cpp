#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LinkFixture.h"
#include "linkops/TargetSearch.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/WideText.h"

namespace {

using Lines = std::vector<std::wstring>;
using WideNames = std::vector<std::wstring>;

const std::wstring checking = L"Find directories: Checking directory found on exclude filter";
const std::wstring excludedPrefix = L"Find directories: directory excluded: ";
const std::wstring includedPrefix = L"Find directories: directory included: ";

class TargetSearch : public linkopstest::LinkFixture {
protected:
    // The names the log reports with `linePrefix`, sorted, each preceded by
    // the checking line.
    static WideNames Reported(const Lines& lines, const std::wstring& linePrefix) {
        WideNames names;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].compare(0, linePrefix.size(), linePrefix) != 0)
                continue;
            EXPECT_TRUE(i > 0 && lines[i - 1] == checking) << i;
            names.push_back(lines[i].substr(linePrefix.size()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(TargetSearch, ChoosesTheNewestDirectoryBesideTheOldTarget) {
    MakeDirectory(L"C:\\Apps\\App 1.3");
    MakeDirectory(L"C:\\Apps\\App 1.10");
    MakeDirectory(L"C:\\Apps\\current-old");
    MakeFile(L"C:\\Apps\\readme.txt");
    MakeLink(L"C:\\Apps\\App 9.9", L"C:\\Apps\\App 1.3", true);  // a reparse point
    MakeDirectory(L"C:\\Links");
    EXPECT_EQ(linkops::SearchNewTarget(L"C:\\Links\\current", L"C:\\Apps\\App 1.2", L"", Session()),
              L"C:\\Apps\\App 1.10");
    // Listing order: NTFS keeps names in upper-case order.
    EXPECT_EQ(TakeLog(),
              Lines({L"Searching new target for the link: C:\\Links\\current", checking,
                     includedPrefix + L"App 1.10", checking, includedPrefix + L"App 1.3", checking,
                     excludedPrefix + L"current-old", L"New target is found: C:\\Apps\\App 1.10"}));
}

TEST_F(TargetSearch, ExcludeItemsMatchAnywhereInTheNameCaseSensitively) {
    struct Case {
        const wchar_t* exclude;
        WideNames excluded;
        WideNames included;
        const wchar_t* chosen;
    };
    const Case cases[] = {
        {L"beta|old",
         {L"App 2.0 beta", L"old-App 1.0"},
         {L"App 1.5", L"App 2.0 Beta"},
         L"C:\\Apps\\App 2.0 Beta"},
        {L"|beta||",
         {L"App 2.0 beta"},
         {L"App 1.5", L"App 2.0 Beta", L"old-App 1.0"},
         L"C:\\Apps\\App 2.0 Beta"},
        {L"Beta|2.0",
         {L"App 2.0 Beta", L"App 2.0 beta"},
         {L"App 1.5", L"old-App 1.0"},
         L"C:\\Apps\\App 1.5"},
        {L"App", {L"App 1.5", L"App 2.0 Beta", L"App 2.0 beta", L"old-App 1.0"}, {}, L""},
    };
    // Made beside each other outside Windows' rules, which keep one name
    // per spelling without regard to case.
    for (const char* name : {"App 2.0 beta", "old-App 1.0", "App 2.0 Beta", "App 1.5"})
        MakeDirectory(std::string("Apps/") + name);
    for (const Case& c : cases) {
        EXPECT_EQ(linkops::SearchNewTarget(L"C:\\Links\\current", L"C:\\Apps\\App 1.2", c.exclude,
                                           Session()),
                  c.chosen)
            << c.exclude;
        const Lines lines = TakeLog();
        EXPECT_EQ(Reported(lines, excludedPrefix), c.excluded) << c.exclude;
        EXPECT_EQ(Reported(lines, includedPrefix), c.included) << c.exclude;
        EXPECT_EQ(lines.back(), *c.chosen ? L"New target is found: " + std::wstring(c.chosen)
                                          : L"No suitable targets were found in C:\\Apps");
    }
}

TEST_F(TargetSearch, NamesBeginningWithAPointAreCandidatesLikeAnyOther) {
    MakeDirectory(L"C:\\Apps\\App 1.0");
    MakeDirectory(L"C:\\Apps\\.App 3.0");
    EXPECT_EQ(linkops::SearchNewTarget(L"C:\\Links\\current", L"C:\\Apps\\App 0.9", L"", Session()),
              L"C:\\Apps\\.App 3.0");
}

TEST_F(TargetSearch, DriveRootAsSearchDirectory) {
    MakeDirectory(L"C:\\App 1.3");
    MakeDirectory(L"C:\\Links");
    EXPECT_EQ(linkops::SearchNewTarget(L"C:\\Links\\current", L"C:\\App 1.2", L"", Session()),
              L"C:\\App 1.3");
    const Lines lines = TakeLog();
    EXPECT_EQ(Reported(lines, includedPrefix), WideNames({L"App 1.3", L"Links"}));
    EXPECT_EQ(lines.back(), L"New target is found: C:\\App 1.3");
}

TEST_F(TargetSearch, ListingEndedByAnErrorKeepsTheNamesGatheredBeforeIt) {
    MakeDirectory(L"C:\\Apps\\App 1.1");
    MakeDirectory(L"C:\\Apps\\App 1.2");
    MakeDirectory(L"C:\\Apps\\App 1.3");
    // ".", "..", "App 1.1", "App 1.2", then the failure.
    standin::InjectFault("FindNextFileW", 4, ERROR_ACCESS_DENIED);
    EXPECT_EQ(linkops::SearchNewTarget(L"C:\\Links\\current", L"C:\\Apps\\App 1.0", L"", Session()),
              L"C:\\Apps\\App 1.2");
    EXPECT_EQ(TakeLog(),
              Lines({L"Searching new target for the link: C:\\Links\\current", checking,
                     includedPrefix + L"App 1.1", checking, includedPrefix + L"App 1.2",
                     L"Find directories: Failed while looping through files in directory: "
                     L"Access is denied.\r\n",
                     L"New target is found: C:\\Apps\\App 1.2"}));
}

TEST_F(TargetSearch, TrailingBackslashOnLinkPathAndOldTargetIsIgnored) {
    MakeDirectory(L"C:\\Apps\\App 1.3");
    MakeDirectory(L"C:\\Apps\\current-old");
    EXPECT_EQ(
        linkops::SearchNewTarget(L"C:\\Links\\current\\", L"C:\\Apps\\App 1.2\\", L"", Session()),
        L"C:\\Apps\\App 1.3");
    const Lines lines = TakeLog();
    EXPECT_EQ(lines.front(), L"Searching new target for the link: C:\\Links\\current\\");
    EXPECT_EQ(Reported(lines, excludedPrefix), WideNames({L"current-old"}));
    EXPECT_EQ(Reported(lines, includedPrefix), WideNames({L"App 1.3"}));
}

TEST_F(TargetSearch, NothingFoundWhereTheSearchDirectoryCannotBeListed) {
    struct Case {
        const wchar_t* oldTarget;
        const wchar_t* searchDirectory;
    };
    const Case cases[] = {
        {L"C:\\Missing\\App 1.2", L"C:\\Missing"},
        {L"App 1.2", L"C:\\Links"},  // relative: beside the link, where nothing is
        {L"C:\\Apps\\readme.txt\\App 1.2", L"C:\\Apps\\readme.txt"},
    };
    MakeFile(L"C:\\Apps\\readme.txt");
    for (const Case& c : cases) {
        EXPECT_EQ(linkops::SearchNewTarget(L"C:\\Links\\current", c.oldTarget, L"", Session()),
                  L"");
        EXPECT_EQ(TakeLog(),
                  Lines({L"Searching new target for the link: C:\\Links\\current",
                         std::wstring(L"No suitable targets were found in ") + c.searchDirectory}));
    }
}

// A relative old target is looked for where the link reaches it, and the
// new one is written relative in the same way.
TEST_F(TargetSearch, ARelativeOldTargetGivesARelativeNewOne) {
    MakeDirectory(L"C:\\Apps\\App 1.3");
    MakeDirectory(L"C:\\Links\\App 2.0");
    const struct {
        const wchar_t* oldTarget;
        const wchar_t* newTarget;
    } cases[] = {
        {L"..\\Apps\\App 1.2", L"..\\Apps\\App 1.3"},
        {L"\\Apps\\App 1.2", L"\\Apps\\App 1.3"},
        {L"App 1.2", L"App 2.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linkops::SearchNewTarget(L"C:\\Links\\current", c.oldTarget, L"", Session()),
                  c.newTarget);
        EXPECT_EQ(TakeLog().back(), std::wstring(L"New target is found: ") + c.newTarget);
    }
}

// The old target is read as the system reads it: its directory is the one
// the search lists, however the path is written. A "/" before its last name
// does not send the search a level higher, to the unrelated folders there.
TEST_F(TargetSearch, TheSearchListsTheDirectoryOfTheOldTargetsFullPath) {
    MakeDirectory(L"C:\\Apps\\App 1.3");
    MakeDirectory(L"C:\\Other 9.0");
    const struct {
        const wchar_t* oldTarget;
        const wchar_t* newTarget;
    } cases[] = {
        {L"C:\\Apps/App 1.2", L"C:\\Apps\\App 1.3"},
        {L"C:/Apps/App 1.2/", L"C:\\Apps\\App 1.3"},
        {L"C:\\gone\\..\\Apps\\App 1.2", L"C:\\Apps\\App 1.3"},
        {L"C:\\Apps.\\App 1.2", L"C:\\Apps\\App 1.3"},
        {L"..\\Apps/App 1.2", L"..\\Apps\\App 1.3"},
        {L"../Apps/App 1.2", L"../Apps\\App 1.3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linkops::SearchNewTarget(L"C:\\Links\\current", c.oldTarget, L"", Session()),
                  c.newTarget)
            << standin::ToUtf8(c.oldTarget);
        EXPECT_EQ(TakeLog().back(), std::wstring(L"New target is found: ") + c.newTarget);
    }
}

// Elevated, the search takes only what SYSTEM, Administrators or
// TrustedInstaller made: a newer folder an ordinary user made beside the
// old target (where users may make folders, as in ProgramData) is skipped,
// with its own line, and so is one whose owner cannot be read. Run as the
// user, every folder counts.
TEST_F(TargetSearch, ElevatedOnlyFoldersOfTrustedOwnersAreCandidates) {
    const std::wstring skipped = L"Find directories: directory skipped: ";
    const std::wstring userSid = standin::FromUtf8(standin::kOrdinaryUserSid);
    MakeDirectory(L"C:\\ProgramData\\Apps\\App 1.3");
    MakeDirectory(L"C:\\ProgramData\\Apps\\App 9.9");
    MakeDirectory(L"C:\\ProgramData\\Apps\\App 2.0");
    ASSERT_TRUE(
        standin::SetOwner(Posix(L"C:\\ProgramData\\Apps\\App 9.9"), standin::kOrdinaryUserSid));
    ASSERT_TRUE(standin::SetOwner(Posix(L"C:\\ProgramData\\Apps\\App 2.0"), "S-1-5-18"));
    const struct {
        bool elevated;
        const char* failing;  // the owner read that fails, of App 1.3
        const wchar_t* chosen;
        WideNames skippedLines;
    } cases[] = {
        {true,
         nullptr,
         L"C:\\ProgramData\\Apps\\App 2.0",
         {skipped + L"App 9.9: a directory owned by " + userSid +
          L", not by SYSTEM, Administrators or TrustedInstaller"}},
        {true,
         "GetSecurityInfo",
         L"C:\\ProgramData\\Apps\\App 2.0",
         {skipped + L"App 1.3: its owner cannot be read: Access is denied.\r\n",
          skipped + L"App 9.9: a directory owned by " + userSid +
              L", not by SYSTEM, Administrators or TrustedInstaller"}},
        {false, nullptr, L"C:\\ProgramData\\Apps\\App 9.9", {}},
    };
    for (const auto& c : cases) {
        standin::SetActionElevated(c.elevated);
        if (c.failing)
            standin::InjectFault(c.failing, 1, ERROR_ACCESS_DENIED);
        EXPECT_EQ(linkops::SearchNewTarget(L"C:\\Links\\current", L"C:\\ProgramData\\Apps\\App 1.2",
                                           L"", Session()),
                  c.chosen);
        WideNames lines;
        for (const std::wstring& line : TakeLog())
            if (line.compare(0, skipped.size(), skipped) == 0)
                lines.push_back(line);
        EXPECT_EQ(lines, c.skippedLines);
        standin::ClearFaults();
    }
}

TEST_F(TargetSearch, OnlyExcludedDirectoriesAndReparsePointsFindNothing) {
    MakeDirectory(L"C:\\Apps\\App 2.0 beta");
    MakeDirectory(L"C:\\Apps\\Real");
    MakeLink(L"C:\\Apps\\App 3.0", L"C:\\Apps\\Real", true);
    MakeFile(L"C:\\Apps\\App 4.0");
    EXPECT_EQ(linkops::SearchNewTarget(L"C:\\Links\\current", L"C:\\Apps\\App 1.2", L"beta|Real",
                                       Session()),
              L"");
    const Lines lines = TakeLog();
    EXPECT_EQ(Reported(lines, includedPrefix), WideNames());
    EXPECT_EQ(Reported(lines, excludedPrefix), WideNames({L"App 2.0 beta", L"Real"}));
    EXPECT_EQ(lines.back(), L"No suitable targets were found in C:\\Apps");
}

TEST_F(TargetSearch, FindDirectoriesReturnsNamesInListingOrder) {
    MakeDirectory(L"C:\\Apps\\b 1.0");
    MakeDirectory(L"C:\\Apps\\A 2.0");
    MakeDirectory(L"C:\\Apps\\c 0.5");
    EXPECT_EQ(linkops::FindDirectories(L"C:\\Apps", {L"c "}, false, Session()),
              WideNames({L"A 2.0", L"b 1.0"}));
}

}  // namespace
