// Where add puts the recipe's rows: next to the package's own standard
// actions, on numbers nothing holds, or a refusal that says what is in the way.
#include <gtest/gtest.h>

#include "tools/tessaline/SequencePlacement.h"

namespace {

using tessaline::SequenceEntry;
using Rows = std::vector<SequenceEntry>;

// The rows wixl writes for a package with files.
Rows Standard() {
    return {{L"CostInitialize", L"", 800},     {L"FileCost", L"", 900},
            {L"CostFinalize", L"", 1000},      {L"InstallValidate", L"", 1400},
            {L"InstallInitialize", L"", 1500}, {L"RemoveFiles", L"", 3500},
            {L"InstallFiles", L"", 4000},      {L"InstallFinalize", L"", 6600}};
}

TEST(SequencePlacement, PutsEachActionNextToItsAnchorWithTheRecipesCondition) {
    Rows placed;
    std::string error;
    ASSERT_TRUE(tessaline::PlaceRecipe(Standard(), placed, error)) << error;
    const struct {
        const wchar_t* action;
        const wchar_t* condition;
        long sequence;
    } expected[] = {
        {L"ScanTable", L"", 1001},
        {L"RemoveSymbolicLinksRollback", L"REMOVE~=\"ALL\" AND NOT UPGRADINGPRODUCTCODE", 3499},
        {L"RemoveSymbolicLinks", L"REMOVE~=\"ALL\" AND NOT UPGRADINGPRODUCTCODE", 3501},
        {L"CreateSymbolicLinksRollback", L"NOT Installed OR REINSTALL", 3999},
        {L"CreateSymbolicLinks", L"NOT Installed OR REINSTALL", 4001},
        {L"ReTargetSymbolicLinksRollback", L"REINSTALL", 4002},
        {L"ReTargetSymbolicLinks", L"REINSTALL", 4003},
        {L"CreateSymbolicLinksCommit", L"", 6599},
    };
    ASSERT_EQ(placed.size(), 8u);
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].action, expected[i].action);
        EXPECT_EQ(placed[i].condition, expected[i].condition) << expected[i].action;
        EXPECT_EQ(placed[i].sequence, expected[i].sequence) << expected[i].action;
    }
}

TEST(SequencePlacement, FollowsAnchorsWhereverThePackageHasThem) {
    Rows rows = {{L"InstallFiles", L"", 20},
                 {L"RemoveFiles", L"", 10},
                 {L"CostFinalize", L"", 5},
                 {L"InstallFinalize", L"", 40}};
    Rows placed;
    std::string error;
    ASSERT_TRUE(tessaline::PlaceRecipe(rows, placed, error)) << error;
    std::vector<long> numbers;
    for (const SequenceEntry& row : placed)
        numbers.push_back(row.sequence);
    EXPECT_EQ(numbers, (std::vector<long>{6, 9, 11, 19, 21, 22, 23, 39}));
}

// The links go once the package's files and folders are gone: after
// RemoveFolders where the package has it (a package with CreateFolder or
// RemoveFolder rows), else after RemoveFiles.
TEST(SequencePlacement, RemovalGoesAfterRemoveFoldersWhenThePackageHasIt) {
    Rows rows = Standard();
    rows.push_back({L"RemoveFolders", L"", 3600});
    rows.push_back({L"CreateFolders", L"", 3700});
    Rows placed;
    std::string error;
    ASSERT_TRUE(tessaline::PlaceRecipe(rows, placed, error)) << error;
    ASSERT_EQ(placed[2].action, L"RemoveSymbolicLinks");
    EXPECT_EQ(placed[2].sequence, 3601);
    EXPECT_EQ(placed[1].sequence, 3499) << "its rollback stays before RemoveFiles";
}

TEST(SequencePlacement, RefusesWhenAnAnchorIsMissingOrItsNeighbourIsTaken) {
    const struct {
        const char* what;
        Rows extra;
        const wchar_t* dropped;
        std::string error;
    } cases[] = {
        {"no InstallFiles",
         {},
         L"InstallFiles",
         "the package's InstallExecuteSequence has no InstallFiles: cannot place "
         "CreateSymbolicLinksRollback before it"},
        {"no CostFinalize",
         {},
         L"CostFinalize",
         "the package's InstallExecuteSequence has no CostFinalize: cannot place ScanTable "
         "after it"},
        {"1001 taken",
         {{L"MyAction", L"", 1001}},
         nullptr,
         "no free sequence number after CostFinalize (1000) for ScanTable: MyAction holds 1001; "
         "move that row or renumber the sequence"},
        {"4002 taken",
         {{L"Other", L"", 4002}},
         nullptr,
         "no free sequence number after CreateSymbolicLinks (4001) for "
         "ReTargetSymbolicLinksRollback: Other holds 4002; move that row or renumber the "
         "sequence"},
        {"no RemoveFolders nor RemoveFiles",
         {},
         L"RemoveFiles",
         "the package's InstallExecuteSequence has no RemoveFiles: cannot place "
         "RemoveSymbolicLinksRollback before it"},
        {"3499 taken",
         {{L"Other", L"", 3499}},
         nullptr,
         "no free sequence number before RemoveFiles (3500) for RemoveSymbolicLinksRollback: "
         "Other holds 3499; move that row or renumber the sequence"},
    };
    for (const auto& c : cases) {
        Rows rows;
        for (const SequenceEntry& row : Standard())
            if (!c.dropped || row.action != c.dropped)
                rows.push_back(row);
        rows.insert(rows.end(), c.extra.begin(), c.extra.end());
        Rows placed;
        std::string error;
        EXPECT_FALSE(tessaline::PlaceRecipe(rows, placed, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

}  // namespace
