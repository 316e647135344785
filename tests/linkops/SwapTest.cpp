// A name on the way swapped while a step runs, as another process with
// rights over a folder could swap it: the check reads one thing, the step
// meets another. Removing a link and moving an earlier link aside act
// through a handle that opened the entry and found it a link, so what came
// in its place (a real file, reached through a junction to a system folder)
// is never deleted or moved; at worst the step fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "LinkFixture.h"
#include "linkops/LinkCreation.h"
#include "linkops/LinkRemoval.h"
#include "platform/posix/FaultInjection.h"
#include "platform/posix/FileSystemStandIn.h"
#include "platform/posix/WideText.h"

namespace {

using linkopstest::successText;
using Lines = std::vector<std::wstring>;

const char* const userSid = standin::kOrdinaryUserSid;
const std::wstring notALinkText = L"The file or directory is not a reparse point.\r\n";

class Swap : public linkopstest::LinkFixture {
protected:
    // C:\ProgramData\Vendor, a folder an ordinary user made, holding the
    // link `name`; C:\Windows\System32 holding a real file of that name.
    void SetUpFolders(const std::wstring& name) {
        MakeFile(L"C:\\Data\\tool.dll", "data");
        MakeFile(L"C:\\Windows\\System32\\" + name, "system");
        MakeDirectory(L"C:\\ProgramData\\Vendor");
        ASSERT_TRUE(standin::SetOwner(Posix(L"C:\\ProgramData\\Vendor"), userSid));
        MakeLink(L"C:\\ProgramData\\Vendor\\" + name, L"C:\\Data\\tool.dll", false);
    }

    // What the user does at the moment planned: the folder aside, a
    // junction to System32 in its place.
    std::function<void()> FolderForAJunction() {
        const std::string vendor = Posix(L"C:\\ProgramData\\Vendor");
        const std::string system32 = Posix(L"C:\\Windows\\System32");
        return [vendor, system32] {
            ASSERT_EQ(std::rename(vendor.c_str(), (vendor + ".old").c_str()), 0);
            ASSERT_EQ(symlink((system32 + "/").c_str(), vendor.c_str()), 0);
            standin::SetReparseTag(vendor, IO_REPARSE_TAG_MOUNT_POINT);
            standin::SetOwner(vendor, userSid);
        };
    }
};

// The folder is swapped after the checks, just before the step: the
// removal's line is the moment.
TEST_F(Swap, ARemovalNeverDeletesTheRealFileBehindASwappedFolder) {
    SetUpFolders(L"tool.dll");
    standin::RunBeforeCall("MsiProcessMessage", 1, FolderForAJunction());
    EXPECT_FALSE(linkops::RemoveLink(L"C:\\ProgramData\\Vendor\\tool.dll", Session()));
    EXPECT_EQ(TakeLog(), Lines({L"Removing link: C:\\ProgramData\\Vendor\\tool.dll",
                                L"DeleteFile return code: " + notALinkText}));
    EXPECT_EQ(FileContent(L"C:\\Windows\\System32\\tool.dll"), "system");
    EXPECT_TRUE(IsFileLink(L"C:\\ProgramData\\Vendor.old\\tool.dll"));
}

// The earlier link's folder is swapped just before it is moved aside: the
// real file behind the junction is neither moved nor replaced.
TEST_F(Swap, AReplacementNeverMovesTheRealFileBehindASwappedFolder) {
    SetUpFolders(L"app");
    MakeDirectory(L"C:\\Apps\\App 1.0");
    // The second line, "Keeping the earlier link as ...".
    standin::RunBeforeCall("MsiProcessMessage", 2, FolderForAJunction());
    EXPECT_FALSE(
        linkops::CreateLink(L"C:\\ProgramData\\Vendor\\app", L"C:\\Apps\\App 1.0", Session()));
    const Lines log = TakeLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2], L"MoveFile return code: " + notALinkText);
    EXPECT_EQ(FileContent(L"C:\\Windows\\System32\\app"), "system");
    EXPECT_EQ(Names(L"C:\\Windows\\System32"), std::vector<std::string>{"app"});
    EXPECT_TRUE(IsFileLink(L"C:\\ProgramData\\Vendor.old\\app"));
}

// The link itself swapped for a real file after the open: the handle holds
// the link, and the file in its place is not deleted.
TEST_F(Swap, WhatTakesTheLinksNameAfterTheOpenIsNeverDeleted) {
    MakeFile(L"C:\\Data\\tool.dll", "data");
    MakeDirectory(L"C:\\Links");
    MakeLink(L"C:\\Links\\tool.dll", L"C:\\Data\\tool.dll", false);
    const std::string link = Posix(L"C:\\Links\\tool.dll");
    standin::RunBeforeCall("SetFileInformationByHandle", 1, [link] {
        ASSERT_EQ(std::rename(link.c_str(), (link + ".moved").c_str()), 0);
        std::ofstream(link) << "real";
    });
    EXPECT_FALSE(linkops::RemoveLink(L"C:\\Links\\tool.dll", Session()));
    EXPECT_EQ(FileContent(L"C:\\Links\\tool.dll"), "real");
    EXPECT_EQ(FileContent(L"C:\\Data\\tool.dll"), "data");
    TakeLog();
}

}  // namespace
