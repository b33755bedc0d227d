/*
 * Exercises a list that can hold its elements itself, fill storage lent to it, or point at
 * elements shared with others. The tests compare data() with the outside storage to see where the
 * elements live, then change the list and check that the storage kept its old values. Lend has to
 * come before Fill for the elements to land outside; a later push_back moves them into the list's
 * own storage.
 */
#include "data/SessionSetList.h"

#include <memory>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

TEST(SessionSetList, GrowsFromInPlaceToTheHeapKeepingItsElements) {
    SessionSetList<int> ids;
    for (int i = 0; i < 40; ++i)
        ids.push_back(i);
    ASSERT_EQ(ids.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(ids[static_cast<size_t>(i)], i);
    ids.erase(ids.begin() + 1, ids.end() - 1);
    EXPECT_THAT(ids, ElementsAre(0, 39));
    const std::vector<int> middle{7, 8, 9};
    ids.insert(ids.begin() + 1, middle.begin(), middle.end());
    EXPECT_THAT(ids, ElementsAre(0, 7, 8, 9, 39));
}

TEST(SessionSetList, FillsWhatItIsLentAndMovesOutBeforeAnyOtherChange) {
    // Filled with -1 so that a slot the list never wrote can be told from one it did.
    std::vector<int> storage(4, -1);
    SessionSetList<int> ids;
    ids.Lend(storage.data());
    for (int i : {10, 11, 12, 13})
        ids.Fill(i);
    EXPECT_EQ(ids.data(), storage.data());
    EXPECT_THAT(storage, ElementsAre(10, 11, 12, 13));

    ids.push_back(14);
    EXPECT_THAT(ids, ElementsAre(10, 11, 12, 13, 14));
    ids[0] = 99;
    EXPECT_EQ(storage[0], 10) << "moved out, the list leaves the lent storage alone";
    // By now the list owns its elements, so Fill appends there instead of writing to the lent
    // array.
    ids.Fill(15);
    EXPECT_THAT(ids, ElementsAre(99, 11, 12, 13, 14, 15)) << "a list of its own fills as it grows";
}

TEST(SessionSetList, ACopyOwnsItsElementsAndAMoveTakesThem) {
    std::vector<int> storage(4, -1);
    // Held by pointer so that it can be destroyed while the list moved from it is still read.
    auto lent = std::make_unique<SessionSetList<int>>();
    lent->Lend(storage.data());
    for (int i = 0; i < 3; ++i)
        lent->Fill(5);
    SessionSetList<int> copy = *lent;
    copy[0] = 1;
    EXPECT_THAT(storage, ElementsAre(5, 5, 5, -1)) << "a copy writes into storage of its own";

    SessionSetList<int> moved = std::move(*lent);
    EXPECT_EQ(moved.data(), storage.data());
    EXPECT_TRUE(lent->empty());
    lent.reset(); // the moved-from list frees nothing of what it no longer holds
    EXPECT_THAT(moved, ElementsAre(5, 5, 5));

    copy = moved;
    // Replaces what moved held; copy, assigned just before, must keep its three fives.
    moved = SessionSetList<int>{4};
    EXPECT_THAT(copy, ElementsAre(5, 5, 5));
    EXPECT_THAT(moved, ElementsAre(4));
}

TEST(SessionSetList, AChangeOfAListThatSharesElementsLeavesThemAsTheyAre) {
    std::vector<int> shared{1, 2, 3, 4};
    SessionSetList<int> erased, popped, cleared, appended;
    // Shares from the second element on, so a write through the wrong offset would show as well.
    for (auto* list : {&erased, &popped, &cleared, &appended})
        list->Share(shared.data() + 1, 3);
    EXPECT_EQ(erased.data(), shared.data() + 1);
    EXPECT_THAT(erased, ElementsAre(2, 3, 4));

    erased.erase(erased.begin());
    popped.pop_back();
    EXPECT_THAT(popped, ElementsAre(2, 3));
    popped.push_back(9);
    cleared.clear();
    cleared.push_back(8);
    appended.push_back(7);
    EXPECT_THAT(shared, ElementsAre(1, 2, 3, 4));
    EXPECT_THAT(erased, ElementsAre(3, 4));
    EXPECT_THAT(popped, ElementsAre(2, 3, 9));
    EXPECT_THAT(cleared, ElementsAre(8));
    EXPECT_THAT(appended, ElementsAre(2, 3, 4, 7));
}

TEST(SessionSetList, OneSessionOrTwoIdsNeedNoStorage) {
    int a = 1, b = 2;
    SessionSetList<int*> sessions;
    sessions.push_back(&a);
    EXPECT_THAT(sessions, ElementsAre(&a));
    sessions.push_back(&b);
    EXPECT_THAT(sessions, ElementsAre(&a, &b));
    SessionSetList<int> ids{3, 4};
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids, (std::vector<int>{3, 4}));
}

} // namespace
