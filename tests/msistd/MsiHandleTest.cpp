#include <memory>
#include <vector>

#include "MsistdFixture.h"
#include "sources/stdInstallLib/MsiHandle.h"
#include "tests/support/FailingAllocation.h"

using msistd::CMSIHANDLE;

namespace {

class MsiHandleTest : public MsistdTest {
protected:
    // A real record handle, so closing it shows in the open-handle count.
    static MSIHANDLE NewRecord() { return MsiCreateRecord(1); }
    static bool IsOpen(MSIHANDLE h) {
        // An open record answers its field count; a closed one answers 0.
        return h != 0 && MsiRecordGetFieldCount(h) == 1;
    }
};

TEST_F(MsiHandleTest, ConstructionStates) {
    CMSIHANDLE none;
    EXPECT_EQ(none.MsiHandle(), 0u);
    EXPECT_FALSE(none.Owns());

    CMSIHANDLE ownsZero(0, true);
    EXPECT_TRUE(ownsZero.Owns());

    MSIHANDLE raw = NewRecord();
    {
        CMSIHANDLE borrowed(raw, false);
        EXPECT_EQ(borrowed.MsiHandle(), raw);
    }
    EXPECT_TRUE(IsOpen(raw)) << "a non-owner must never close";
    { CMSIHANDLE owner(raw, true); }
    EXPECT_FALSE(IsOpen(raw)) << "the sole owner closes on destruction";
}

// Copies share one count; whichever order they go in, the handle closes once,
// when the last of them goes.
TEST_F(MsiHandleTest, LastOfThreeCopiesClosesInAnyOrder) {
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
    for (const auto& order : orders) {
        MSIHANDLE raw = NewRecord();
        std::vector<std::unique_ptr<CMSIHANDLE>> copies;
        copies.push_back(std::make_unique<CMSIHANDLE>(raw, true));
        copies.push_back(std::make_unique<CMSIHANDLE>(*copies[0]));
        copies.push_back(std::make_unique<CMSIHANDLE>());
        *copies[2] = *copies[1];
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(IsOpen(raw)) << "closed before the last owner went";
            copies[order[i]].reset();
        }
        EXPECT_FALSE(IsOpen(raw));
    }
}

TEST_F(MsiHandleTest, AssignmentCases) {
    // Owner of A assigned an owner of B: A closes (last share), B is shared.
    {
        MSIHANDLE a = NewRecord(), b = NewRecord();
        CMSIHANDLE ownerA(a, true);
        {
            CMSIHANDLE ownerB(b, true);
            ownerA = ownerB;
            EXPECT_FALSE(IsOpen(a));
            EXPECT_EQ(ownerA.MsiHandle(), b);
        }
        EXPECT_TRUE(IsOpen(b)) << "the assigned copy keeps B open";
    }
    // Sole owner assigned a non-owner of the same handle: closed, handle 0.
    {
        MSIHANDLE a = NewRecord();
        CMSIHANDLE owner(a, true);
        CMSIHANDLE borrowed(a, false);
        owner = borrowed;
        EXPECT_FALSE(IsOpen(a));
        EXPECT_EQ(owner.MsiHandle(), 0u);
        EXPECT_FALSE(owner.Owns());
    }
    // One of two owners assigned a non-owner of the same handle: stays open.
    {
        MSIHANDLE a = NewRecord();
        CMSIHANDLE first(a, true);
        CMSIHANDLE second(first);
        second = CMSIHANDLE(a, false);
        EXPECT_TRUE(IsOpen(a));
        EXPECT_EQ(second.MsiHandle(), a);
        EXPECT_FALSE(second.Owns());
    }
    // A non-owner assigned an owner of the same handle joins the owners: the
    // handle stays open until the last of them goes.
    {
        MSIHANDLE a = NewRecord();
        auto borrowed = std::make_unique<CMSIHANDLE>(a, false);
        {
            CMSIHANDLE owner(a, true);
            *borrowed = owner;
            EXPECT_TRUE(borrowed->Owns());
        }
        EXPECT_TRUE(IsOpen(a));
        borrowed.reset();
        EXPECT_FALSE(IsOpen(a));
    }
    // Self-assignment and assignment between equal owners change nothing.
    {
        MSIHANDLE a = NewRecord();
        CMSIHANDLE owner(a, true);
        CMSIHANDLE& alias = owner;
        owner = alias;
        EXPECT_TRUE(IsOpen(a));
    }
}

TEST_F(MsiHandleTest, ReleaseGivesUpOneShareOnly) {
    MSIHANDLE raw = NewRecord();
    CMSIHANDLE first(raw, true);
    CMSIHANDLE second(first);
    first.Release();
    EXPECT_TRUE(IsOpen(raw));
    second.Release();
    EXPECT_FALSE(IsOpen(raw));
    EXPECT_EQ(second.MsiHandle(), 0u);
}

// Memory for the shared count runs out as an owner takes a handle over, or as
// an owner of a handle without a count is copied: the handle is closed or
// left to its owners, never lost, and the target of an assignment unchanged.
TEST_F(MsiHandleTest, ACountThatCannotBeHadLosesNoHandle) {
    MSIHANDLE raw = NewRecord();
    {
        testsupport::AllocationFailureScope failure(1);
        EXPECT_THROW(CMSIHANDLE owner(raw, true), std::bad_alloc);
    }
    EXPECT_FALSE(IsOpen(raw));

    MSIHANDLE shared = NewRecord();
    CMSIHANDLE first(shared, true);
    CMSIHANDLE second(first);
    first.Release();  // an owner that no longer holds a count
    MSIHANDLE kept = NewRecord();
    CMSIHANDLE target(kept, true);
    {
        testsupport::AllocationFailureScope failure(1);
        EXPECT_THROW(target = first, std::bad_alloc);
    }
    EXPECT_EQ(target.MsiHandle(), kept);
    EXPECT_TRUE(IsOpen(kept));
    EXPECT_TRUE(IsOpen(shared));
}

}  // namespace
