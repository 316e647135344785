// An elevated action and the reparse points on its paths: one that an
// ordinary user owns is never followed, never replaced and never removed;
// one that SYSTEM, Administrators or TrustedInstaller owns is followed as
// before; an action that runs as the user follows every one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkFixture.h"
#include "linkops/ActionElevation.h"
#include "linkops/LinkCreation.h"
#include "linkops/LinkRemoval.h"
#include "linkops/RedirectionCheck.h"
#include "linkops/TargetSearch.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/WideText.h"

namespace {

using linkopstest::accessDeniedText;
using linkopstest::successText;
using Lines = std::vector<std::wstring>;

const char* const userSid = standin::kOrdinaryUserSid;
const char* const systemSid = "S-1-5-18";
const char* const administratorsSid = "S-1-5-32-544";
const char* const trustedInstallerSid =
    "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

std::wstring Refusal(const std::wstring& level, const std::string& owner) {
    return L"Error: Not following " + level + L": a link or junction owned by " +
           standin::FromUtf8(owner) + L", not by SYSTEM, Administrators or TrustedInstaller";
}

// Who owns the link on the way, whether the action is elevated, and so
// whether the link is followed.
struct OwnerCase {
    const char* owner;
    bool junction;  // a junction, else a directory symbolic link
    bool elevated;
    bool followed;
};

const OwnerCase ownerCases[] = {
    {userSid, false, true, false},
    {userSid, true, true, false},
    {systemSid, false, true, true},
    {administratorsSid, true, true, true},
    {trustedInstallerSid, false, true, true},
    {userSid, false, false, true},  // the action runs as the user
    {userSid, true, false, true},
};

class Redirection : public linkopstest::LinkFixture {
protected:
    // `level` (in C:\ProgramData) made a link to the directory `farSide`,
    // owned by `c.owner`, and the action elevated or not.
    void MakeLevel(const std::wstring& level, const std::wstring& farSide, const OwnerCase& c) {
        MakeDirectory(farSide);
        MakeDirectory(L"C:\\ProgramData");
        MakeLink(level, farSide, true);
        if (c.junction)
            standin::SetReparseTag(Posix(level), IO_REPARSE_TAG_MOUNT_POINT);
        ASSERT_TRUE(standin::SetOwner(Posix(level), c.owner));
        standin::SetActionElevated(c.elevated);
    }
    // C:\ProgramData\Vendor<i>, a link to C:\Windows\System<i>, as
    // ownerCases[i] says.
    struct Level {
        std::wstring path;
        std::wstring farSide;
    };
    Level MakeLevel(size_t i) {
        const Level level{L"C:\\ProgramData\\Vendor" + std::to_wstring(i),
                          L"C:\\Windows\\System" + std::to_wstring(i)};
        MakeLevel(level.path, level.farSide, ownerCases[i]);
        return level;
    }
};

TEST_F(Redirection, CreationFollowsOnlyALinkItMayTrust) {
    MakeDirectory(L"C:\\Apps\\App 1.0");
    for (size_t i = 0; i < std::size(ownerCases); ++i) {
        const OwnerCase& c = ownerCases[i];
        const auto [level, farSide] = MakeLevel(i);
        // Right below the link, and with two levels to make below it.
        const bool near = linkops::CreateLink(level + L"\\app", L"C:\\Apps\\App 1.0", Session());
        const Lines nearLog = TakeLog();
        const bool deep =
            linkops::CreateLink(level + L"\\a\\b\\app", L"C:\\Apps\\App 1.0", Session());
        const Lines deepLog = TakeLog();
        EXPECT_EQ(near, c.followed) << i;
        EXPECT_EQ(deep, c.followed) << i;
        if (c.followed) {
            EXPECT_EQ(nearLog, Lines({L"Directory Link",
                                      L"CreateSymbolicLink return code: " + successText}));
            EXPECT_TRUE(IsDirectoryLink(farSide + L"\\app")) << i;
            EXPECT_TRUE(IsDirectoryLink(farSide + L"\\a\\b\\app")) << i;
        } else {
            EXPECT_EQ(nearLog, Lines({Refusal(level, c.owner)})) << i;
            EXPECT_EQ(deepLog, Lines({Refusal(level, c.owner)})) << i;
            EXPECT_TRUE(Names(farSide).empty()) << i;
        }
    }
}

TEST_F(Redirection, RemovalFollowsOnlyALinkItMayTrust) {
    MakeDirectory(L"C:\\Apps\\App 1.0");
    for (size_t i = 0; i < std::size(ownerCases); ++i) {
        const OwnerCase& c = ownerCases[i];
        const auto [level, farSide] = MakeLevel(i);
        MakeDirectory(farSide + L"\\sub");
        MakeLink(farSide + L"\\sub\\app", L"C:\\Apps\\App 1.0", true);
        EXPECT_EQ(linkops::RemoveLink(level + L"\\sub\\app", Session()), c.followed) << i;
        if (c.followed) {
            // The emptied directory goes; the climb stops at the link.
            EXPECT_EQ(TakeLog(), Lines({L"Removing link: " + level + L"\\sub\\app",
                                        L"RemoveDirectory return code: " + successText,
                                        L"Remove Path: removed directory: " + level + L"\\sub"}));
            EXPECT_TRUE(Names(farSide).empty()) << i;
            EXPECT_TRUE(IsDirectoryLink(level)) << i;
        } else {
            EXPECT_EQ(TakeLog(), Lines({Refusal(level, c.owner)})) << i;
            EXPECT_TRUE(IsDirectoryLink(farSide + L"\\sub\\app")) << i;
        }
    }
}

// An earlier link at the link path itself that a user made is not the
// package's: it is neither replaced nor removed by an elevated action.
TEST_F(Redirection, AnEarlierLinkAUserOwnsStaysWhereItIs) {
    MakeDirectory(L"C:\\Apps\\App 1.0");
    MakeDirectory(L"C:\\Apps\\Elsewhere");
    MakeDirectory(L"C:\\Links");
    MakeLink(L"C:\\Links\\app", L"C:\\Apps\\Elsewhere", true);
    ASSERT_TRUE(standin::SetOwner(Posix(L"C:\\Links\\app"), userSid));

    EXPECT_FALSE(linkops::CreateLink(L"C:\\Links\\app", L"C:\\Apps\\App 1.0", Session()));
    EXPECT_EQ(TakeLog(), Lines({Refusal(L"C:\\Links\\app", userSid)}));
    EXPECT_FALSE(linkops::RemoveLink(L"C:\\Links\\app", Session()));
    EXPECT_EQ(TakeLog(), Lines({Refusal(L"C:\\Links\\app", userSid)}));
    EXPECT_EQ(LinkTarget(L"C:\\Links\\app"), Posix(L"C:\\Apps\\Elsewhere"));
    EXPECT_EQ(Names(L"C:\\Links"), std::vector<std::string>{"app"});
}

TEST_F(Redirection, TheSearchListsNothingReachedThroughALinkAUserOwns) {
    for (size_t i = 0; i < std::size(ownerCases); ++i) {
        const OwnerCase& c = ownerCases[i];
        const auto [level, farSide] = MakeLevel(i);
        MakeDirectory(farSide + L"\\Apps\\App 1.3");
        const std::wstring found = linkops::SearchNewTarget(
            L"C:\\Links\\current", level + L"\\Apps\\App 1.2", L"", Session());
        const Lines log = TakeLog();
        ASSERT_FALSE(log.empty());
        if (c.followed) {
            EXPECT_EQ(found, level + L"\\Apps\\App 1.3") << i;
        } else {
            EXPECT_EQ(found, L"") << i;
            EXPECT_EQ(log, Lines({L"Searching new target for the link: C:\\Links\\current",
                                  Refusal(level, c.owner),
                                  L"No suitable targets were found in " + level + L"\\Apps"}));
        }
    }
}

// What the check cannot read it does not trust: the level itself, or the
// owner of a link that an administrator owns.
TEST_F(Redirection, ALevelOrAnOwnerThatCannotBeReadRefuses) {
    const struct {
        const char* function;
        unsigned nth;
        std::wstring line;
    } cases[] = {
        {"GetFileAttributesW", 3,
         L"Error: Can not read the attributes of C:\\ProgramData: " + accessDeniedText},
        {"GetFileAttributesW", 4,
         L"Error: Can not read the attributes of C:\\ProgramData\\Vendor: " + accessDeniedText},
        {"CreateFileW", 1,
         L"Error: Not following C:\\ProgramData\\Vendor: its owner cannot be read: " +
             accessDeniedText},
        {"GetSecurityInfo", 1,
         L"Error: Not following C:\\ProgramData\\Vendor: its owner cannot be read: " +
             accessDeniedText},
    };
    MakeDirectory(L"C:\\Apps\\App 1.0");
    MakeLevel(L"C:\\ProgramData\\Vendor", L"C:\\Windows\\System32",
              {administratorsSid, false, true, true});
    for (const auto& c : cases) {
        standin::InjectFault(c.function, c.nth, ERROR_ACCESS_DENIED);
        EXPECT_FALSE(
            linkops::CreateLink(L"C:\\ProgramData\\Vendor\\app", L"C:\\Apps\\App 1.0", Session()))
            << c.function;
        EXPECT_EQ(TakeLog(), Lines({c.line})) << c.function;
        EXPECT_TRUE(Names(L"C:\\Windows\\System32").empty()) << c.function;
        standin::ClearFaults();
    }
}

// A level that the check found missing and that stands when it is used (a
// junction made in between) is checked before a link goes below it, and
// nothing is removed through it.
TEST_F(Redirection, WhatTheCheckFoundMissingIsNeverUsedUnchecked) {
    MakeDirectory(L"C:\\Apps\\App 1.0");
    MakeLevel(L"C:\\ProgramData\\Vendor", L"C:\\Windows\\System32", {userSid, true, true, false});
    MakeLink(L"C:\\Windows\\System32\\old", L"C:\\Apps\\App 1.0", true);
    // The check's read of C:\ProgramData\Vendor, after those of the target,
    // the link path and C:\ProgramData.
    standin::InjectFault("GetFileAttributesW", 4, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(
        linkops::CreateLink(L"C:\\ProgramData\\Vendor\\app", L"C:\\Apps\\App 1.0", Session()));
    EXPECT_EQ(TakeLog(), Lines({Refusal(L"C:\\ProgramData\\Vendor", userSid)}));
    // After the read of the link path and C:\ProgramData.
    standin::InjectFault("GetFileAttributesW", 3, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(linkops::RemoveLink(L"C:\\ProgramData\\Vendor\\old", Session()));
    EXPECT_EQ(TakeLog(), Lines({L"Link does not exist."}));
    EXPECT_EQ(Names(L"C:\\Windows\\System32"), std::vector<std::string>{"old"});
}

// The check reads the path as the system does, its full path: every way
// of writing it meets the same levels, ".." after a level that does not
// exist included, and each refusal names the level of the full path. A
// drive or share root is no level, however it is written.
TEST_F(Redirection, EveryWayOfWritingThePathIsCheckedAtItsFullPath) {
    MakeDirectory(L"C:\\Apps\\App 1.0");
    MakeLevel(L"C:\\ProgramData\\Vendor", L"C:\\Windows\\System32", {userSid, true, true, false});
    ASSERT_TRUE(standin::MapShare(L"\\\\server\\data", Posix(L"C:\\")));
    const struct {
        const wchar_t* link;
        const wchar_t* level;
    } cases[] = {
        {L"C:\\ProgramData\\missing\\..\\Vendor\\newdir\\evil.dll", L"C:\\ProgramData\\Vendor"},
        {L"C:/ProgramData/Vendor/app", L"C:\\ProgramData\\Vendor"},
        {L"C:\\ProgramData\\\\Vendor\\app\\", L"C:\\ProgramData\\Vendor"},
        {L"C:\\ProgramData\\Vendor.\\app", L"C:\\ProgramData\\Vendor"},
        {L"C:\\PROGRAMDATA\\vendor\\app", L"C:\\PROGRAMDATA\\vendor"},
        {L"\\\\?\\C:\\ProgramData\\Vendor\\app", L"\\\\?\\C:\\ProgramData\\Vendor"},
        {L"\\\\server\\data\\ProgramData\\Vendor\\app", L"\\\\server\\data\\ProgramData\\Vendor"},
        {L"\\\\?\\UNC\\server\\data\\ProgramData\\Vendor\\app",
         L"\\\\?\\UNC\\server\\data\\ProgramData\\Vendor"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(linkops::CreateLink(c.link, L"C:\\Apps\\App 1.0", Session()))
            << standin::ToUtf8(c.link);
        const Lines log = TakeLog();
        ASSERT_FALSE(log.empty()) << standin::ToUtf8(c.link);
        EXPECT_EQ(log.back(), Refusal(c.level, userSid)) << standin::ToUtf8(c.link);
        EXPECT_TRUE(Names(L"C:\\Windows\\System32").empty()) << standin::ToUtf8(c.link);
    }
}

// One read a level, however deep the path: a fault planned for the read
// after the last level is never reached.
TEST_F(Redirection, EachLevelIsReadOnce) {
    std::wstring path = L"C:";
    for (int level = 0; level < 40; ++level)
        path += L"\\d";
    MakeDirectory(path);
    for (const unsigned nth : {40u, 41u}) {
        standin::InjectFault("GetFileAttributesW", nth, ERROR_ACCESS_DENIED);
        linkops::RedirectionCheck check(Session());
        EXPECT_EQ(check.Allows(path), nth == 41u) << nth;
        EXPECT_EQ(standin::LastInjectedFunction(), nth == 40u ? "GetFileAttributesW" : "") << nth;
        standin::ClearFaults();
    }
    TakeLog();
}

// The walk ends at the first missing level: nothing can stand below it.
TEST_F(Redirection, AMissingLevelEndsTheWalk) {
    MakeDirectory(L"C:\\Links");
    const struct {
        const wchar_t* path;
        std::wstring::size_type missingEnd;
    } cases[] = {
        {L"C:\\Links", std::wstring::npos},   {L"C:\\Links\\app", 12},
        {L"C:\\Links\\new\\deeper\\app", 12}, {L"C:\\Missing\\Links", 10},
        {L"C:\\", std::wstring::npos},
    };
    for (const auto& c : cases) {
        linkops::RedirectionCheck check(Session());
        EXPECT_TRUE(check.Allows(c.path));
        EXPECT_EQ(check.MissingLevelEnd(), c.missingEnd) << standin::ToUtf8(c.path);
    }
    EXPECT_TRUE(TakeLog().empty());
}

// The token of the thread, else of the process: elevated, or the system's
// own, counts; one that cannot be read counts too.
TEST_F(Redirection, AnActionIsElevatedUnlessItsTokenSaysOtherwise) {
    const struct {
        const char* what;
        const char* user;
        bool elevated;
        const char* failing;
        unsigned nth;
        bool expected;
    } cases[] = {
        {"LocalSystem, not marked elevated", systemSid, false, nullptr, 0, true},
        {"an elevated administrator", "S-1-5-21-1004336348-1177238915-682003330-500", true, nullptr,
         0, true},
        {"the user", userSid, false, nullptr, 0, false},
        {"thread token unreadable", userSid, false, "OpenThreadToken", 1, true},
        {"process token unreadable", userSid, false, "OpenProcessToken", 1, true},
        {"elevation unreadable", userSid, false, "GetTokenInformation", 1, true},
        {"user's size unreadable", userSid, false, "GetTokenInformation", 2, true},
        {"user unreadable", userSid, false, "GetTokenInformation", 3, true},
    };
    for (const auto& c : cases) {
        standin::SetActionToken(c.user, c.elevated);
        if (c.failing)
            standin::InjectFault(c.failing, c.nth, ERROR_ACCESS_DENIED);
        EXPECT_EQ(linkops::ActionRunsElevated(), c.expected) << c.what;
        standin::ClearFaults();
    }
}

}  // namespace
