// The run journal: what a deferred action changed is undone by its rollback
// exactly, whatever else stands in the tree, and the commit removes what was
// kept for that rollback.
#include "RunFixture.h"

namespace {

const std::wstring Create = L"Tessaline:CreateLinks: ";
const std::wstring Remove = L"Tessaline:RemoveLinks: ";

class RunJournal : public RunTest {
protected:
    // The tree of a machine with earlier links: one to a directory that the
    // run replaces, one whose target is missing (the run cannot make its new
    // one), and an empty folder of the user's.
    void MakeEarlierLinks() {
        ClearDrive();
        MakeDirectory("old/app");
        MakeDirectory("new/app");
        MakeDirectory("links");
        MakeLink(L"C:\\links\\app", L"C:\\old\\app", true);
        MakeLink(L"C:\\links\\stale", L"C:\\gone", true);
        MakeDirectory("Users/User/Desktop");
    }
    // The installation's list over that tree: a replacement, a target that
    // is missing, a link below three missing levels and one in the user's
    // empty folder.
    static std::vector<ListEntry> Installation() {
        return {{L"C:\\links\\app", L"C:\\new\\app", L"C:\\links"},
                {L"C:\\links\\stale", L"C:\\missing", L"C:\\links"},
                {L"C:\\made\\deep\\link", L"C:\\new\\app", L"C:"},
                {L"C:\\Users\\User\\Desktop\\app", L"C:\\new\\app", L"C:\\Users\\User\\Desktop"}};
    }
    void ExpectEarlierTree() const {
        EXPECT_EQ(TargetOf(L"C:\\links\\app"), Posix(L"C:\\old\\app"));
        EXPECT_EQ(TargetOf(L"C:\\links\\stale"), Posix(L"C:\\gone"));
        EXPECT_FALSE(Exists("links/app.tessaline-previous"));
        EXPECT_FALSE(Exists("made"));
        EXPECT_TRUE(Exists("Users/User/Desktop"));
        EXPECT_FALSE(Exists("Users/User/Desktop/app"));
    }
};

// Whatever the list says, a rollback that finds no journal of its run did
// nothing to undo; before, RemoveLinks as a rollback removed every link of
// its list, an earlier one whose replacement never came among them.
TEST_F(RunJournal, ARollbackWithoutAJournalOfItsRunChangesNothing) {
    MakeEarlierLinks();
    const std::wstring lists[] = {
        ListText(RunRoot(), Installation()),
        testsupport::LinkListText({{L"C:\\links\\app", L"C:\\gone"}}),
    };
    for (const std::wstring& list : lists) {
        const Lines log = Run(RemoveLinks, list, standin::ScriptPart::Rollback);
        EXPECT_EQ(log.back(),
                  Remove + L"Rollback: nothing to undo: no journal of CreateLinks in this run");
        ExpectEarlierTree();
    }
}

// A failed first installation over earlier links leaves each as it was,
// with or without the commit action: kept aside until the commit, or made
// again from the journal.
TEST_F(RunJournal, ARolledBackInstallationLeavesTheEarlierLinksAndFoldersAsTheyWere) {
    for (const bool commit : {true, false}) {
        MakeEarlierLinks();
        RunRoot root;
        root.commit = commit;
        const std::wstring list = ListText(root, Installation());
        const Lines made = Run(CreateLinks, list);
        EXPECT_EQ(TargetOf(L"C:\\links\\app"), Posix(L"C:\\new\\app"));
        EXPECT_EQ(Exists("links/app.tessaline-previous"), commit) << "kept for the commit";
        EXPECT_TRUE(Exists("made/deep/link"));

        const Lines undone = Run(RemoveLinks, list, standin::ScriptPart::Rollback);
        EXPECT_TRUE(Holds(undone, Remove + L"Rollback: undoing what CreateLinks did in this run"));
        ExpectEarlierTree();
        EXPECT_EQ(StateFiles(), std::vector<std::string>{}) << "commit " << commit;
    }
}

TEST_F(RunJournal, TheCommitRemovesTheKeptLinksAndTheJournals) {
    MakeEarlierLinks();
    const std::wstring list = ListText(RunRoot(), Installation());
    Run(CreateLinks, list);
    EXPECT_EQ(StateFiles(),
              (std::vector<std::string>{"{00000000-0000-4000-8000-000000000001}.create.journal",
                                        "{AAAAAAAA-0000-4000-8000-000000000000}.record"}));
    ASSERT_TRUE(Exists("links/app.tessaline-previous"));

    // Any of the exports closes the run.
    const Lines committed = Run(ReTargetLinks, list, standin::ScriptPart::Commit);
    EXPECT_TRUE(Holds(committed,
                      L"Tessaline:ReTargetLinks: Commit: removing the earlier link "
                      L"kept at C:\\links\\app.tessaline-previous"));
    EXPECT_FALSE(Exists("links/app.tessaline-previous"));
    EXPECT_EQ(TargetOf(L"C:\\links\\app"), Posix(L"C:\\new\\app"));
    EXPECT_EQ(StateFiles(),
              (std::vector<std::string>{"{AAAAAAAA-0000-4000-8000-000000000000}.record"}));
    // Nothing kept any more: a second commit finds nothing.
    EXPECT_EQ(Run(CreateLinks, list, standin::ScriptPart::Commit).back(),
              Create + L"Commit: nothing kept for this run");
}

// A removal's rollback makes again exactly what was removed: each link with
// its kind and its target text as it was (a relative one stays relative),
// and the directories the climb took.
TEST_F(RunJournal, ARolledBackRemovalMakesAgainWhatItRemoved) {
    MakeDirectory("app/links");
    MakeFile("data.txt");
    MakeLink(L"C:\\app\\links\\dir", L"C:\\gone\\dir", true);
    MakeLink(L"C:\\app\\links\\file.txt", L"..\\..\\data.txt", false);
    const std::string relativeText = standin::SymbolicLinkTarget(Posix("app/links/file.txt"));
    const std::wstring list =
        ListText(RunRoot(), {{L"C:\\app\\links\\dir", L"C:\\gone\\dir", L""},
                             {L"C:\\app\\links\\file.txt", L"C:\\data.txt", L""}});
    Run(RemoveLinks, list);
    ASSERT_FALSE(Exists("app"));

    const Lines undone = Run(CreateLinks, list, standin::ScriptPart::Rollback);
    EXPECT_TRUE(Holds(undone, Create + L"Rollback: undoing what RemoveLinks did in this run"));
    EXPECT_EQ(TargetOf(L"C:\\app\\links\\dir"), Posix(L"C:\\gone\\dir"));
    EXPECT_TRUE(IsDirectoryLink(L"C:\\app\\links\\dir"));
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("app/links/file.txt")), relativeText);
    EXPECT_FALSE(IsDirectoryLink(L"C:\\app\\links\\file.txt"));
    EXPECT_EQ(StateFiles(), std::vector<std::string>{}) << "the record came back as it was: none";
}

// What someone else put in place since the run is not the run's to undo:
// it stays, and so does the earlier link, under its kept name.
TEST_F(RunJournal, ARollbackLeavesWhatChangedSince) {
    MakeEarlierLinks();
    MakeDirectory("other");
    const std::wstring list = ListText(RunRoot(), Installation());
    Run(CreateLinks, list);
    ASSERT_EQ(unlink(Posix("links/app").c_str()), 0);
    MakeLink(L"C:\\links\\app", L"C:\\other", true);

    const Lines undone = Run(RemoveLinks, list, standin::ScriptPart::Rollback);
    EXPECT_TRUE(Holds(
        undone, Remove + L"Rollback: leaving C:\\links\\app: it is not the link this run made"));
    EXPECT_TRUE(Holds(undone, Remove +
                                  L"Rollback: the earlier link stays at "
                                  L"C:\\links\\app.tessaline-previous: C:\\links\\app is taken"));
    EXPECT_EQ(TargetOf(L"C:\\links\\app"), Posix(L"C:\\other"));
    EXPECT_EQ(TargetOf(L"C:\\links\\app.tessaline-previous"), Posix(L"C:\\old\\app"));
    EXPECT_FALSE(Exists("made")) << "the run's own link and folders went";
}

// Where no rollback can come (rollback disabled), nothing is journaled, and
// an earlier link that a new one replaced goes at once, as it always did.
TEST_F(RunJournal, WithoutARollbackNothingIsJournaled) {
    MakeEarlierLinks();
    RunRoot root;
    root.rollback = false;
    const std::wstring list = ListText(root, Installation());
    Run(CreateLinks, list);
    EXPECT_FALSE(Exists("links/app.tessaline-previous"));
    EXPECT_EQ(StateFiles(),
              (std::vector<std::string>{"{AAAAAAAA-0000-4000-8000-000000000000}.record"}));
    EXPECT_EQ(Run(RemoveLinks, list, standin::ScriptPart::Rollback).back(),
              Remove + L"Rollback: nothing to undo: no journal of CreateLinks in this run");
}

// A journal that cannot be kept where ordinary users cannot write changes
// nothing, and the earlier links stay as they are.
TEST_F(RunJournal, NoLinkChangesWhenTheJournalCannotBeKept) {
    const struct {
        const char* what;
        bool userJunction;  // else the journal's first write fails
        std::wstring error;
    } cases[] = {
        {"the Installer folder is a user's junction", true,
         L"Error: Not following C:\\Windows\\Installer: a link or junction owned by " +
             standin::FromUtf8(standin::kOrdinaryUserSid) +
             L", not by SYSTEM, Administrators or "
             L"TrustedInstaller"},
        {"the journal's first line cannot be written", false,
         L"Error: Can not write the run's journal C:\\Windows\\Installer\\Tessaline\\"
         L"{00000000-0000-4000-8000-000000000001}.create.journal: There is not enough space on "
         L"the disk.\r\n"},
    };
    for (const auto& c : cases) {
        MakeEarlierLinks();
        if (c.userJunction) {
            MakeDirectory("Elsewhere");
            MakeDirectory("Windows");
            MakeUserOwnedLink("Windows/Installer", "Elsewhere");
        } else {
            standin::InjectFault("WriteFile", 1, 112);
        }
        const Lines log = Run(CreateLinks, ListText(RunRoot(), Installation()));
        ASSERT_GE(log.size(), 2u) << c.what;
        EXPECT_EQ(log[log.size() - 2], Create + c.error) << c.what;
        EXPECT_EQ(log.back(),
                  Create + L"Failed: no link is changed: the run's journal cannot be kept")
            << c.what;
        EXPECT_EQ(TargetOf(L"C:\\links\\app"), Posix(L"C:\\old\\app")) << c.what;
        EXPECT_FALSE(Exists("made")) << c.what;
        standin::ClearFaults();
    }
}

// A creation that stops half-way (the journal cannot take the next entry)
// is undone all the same: what was done before is journaled.
TEST_F(RunJournal, AnInterruptedCreationIsUndone) {
    MakeEarlierLinks();
    const std::wstring list = ListText(RunRoot(), Installation());
    // The header, the first entry's earlier link and its link: the fourth
    // write is the next entry's.
    standin::InjectFault("WriteFile", 4, 112);
    const Lines made = Run(CreateLinks, list);
    EXPECT_EQ(TargetOf(L"C:\\links\\app"), Posix(L"C:\\new\\app"));
    EXPECT_FALSE(Exists("made")) << "nothing more was changed";
    Run(RemoveLinks, list, standin::ScriptPart::Rollback);
    ExpectEarlierTree();
}

// What the run made and took away again (the folders made for a link the
// system did not make, as under Wine) is nothing to undo: the rollback
// makes no folder again only to remove it.
TEST_F(RunJournal, WhatTheRunMadeAndRemovedAgainIsLeftAlone) {
    MakeDirectory("new/app");
    standin::SetSymbolicLinkCreationStubbed(true);
    const std::wstring list =
        ListText(RunRoot(), {{L"C:\\made\\deep\\link", L"C:\\new\\app", L"C:"}});
    const Lines made = Run(CreateLinks, list);
    ASSERT_TRUE(Holds(made, Create + L"Remove Path: removed directory: C:\\made\\deep"));
    standin::SetSymbolicLinkCreationStubbed(false);

    const Lines undone = Run(RemoveLinks, list, standin::ScriptPart::Rollback);
    EXPECT_EQ(undone.back(), Remove + L"Rollback: undoing what CreateLinks did in this run");
    EXPECT_FALSE(Exists("made"));
}

}  // namespace
