/*
 * Checks CPersList by running each edit twice, on the list and on a std::vector of the same
 * pointers, and comparing the two at named steps. The fixture owns the items and keeps them until
 * the test ends, so erasing from a list never frees an item and both sides can be compared by
 * address as well as by id. Inserting, moving and looking up go through the PersLists helpers,
 * which are called on both container types. Capacity is the one point where the two may differ, so
 * it is checked on the compact list alone.
 */
#include "engine/personality/PersList.h"

#include "engine/personality/PersChildren.h"
#include "engine/personality/PersLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The compact list against std::vector, which it stands in for: the same
// steps on both, the same items in the same order after each.
namespace
{
struct Item
{
    int id;
};

// Collects the ids in iteration order, so a failed comparison prints readable numbers instead of
// addresses.
std::vector<int> Ids(const CPersList<Item>& list)
{
    std::vector<int> ids;
    for (const Item* item : list)
        ids.push_back(item->id);
    return ids;
}

std::vector<int> Ids(const std::vector<Item*>& list)
{
    std::vector<int> ids;
    for (const Item* item : list)
        ids.push_back(item->id);
    return ids;
}

class PersListSteps : public ::testing::Test
{
protected:
    // The id is the count of items before the push, so the first item gets 0 and no two share an
    // id. The vector holds unique_ptrs, so its growth moves the pointers while the items stay
    // where they are.
    Item* Make()
    {
        items.push_back(std::make_unique<Item>(Item{static_cast<int>(items.size())}));
        return items.back().get();
    }
    void ExpectSame(const std::string& step)
    {
        SCOPED_TRACE(step);
        // This assertion leaves the function on a mismatch, so the indexed checks below run only
        // when both sides have the same length.
        ASSERT_EQ(Ids(list), Ids(reference));
        EXPECT_EQ(list.size(), reference.size());
        EXPECT_EQ(list.empty(), reference.empty());
        EXPECT_GE(list.capacity(), list.size());
        for (size_t i = 0; i < reference.size(); ++i)
        {
            EXPECT_EQ(list[i], reference[i]);
            EXPECT_EQ(PersLists::IndexIn(list, reference[i]), static_cast<int>(i));
            EXPECT_EQ(PersLists::At(list, static_cast<int>(i)), reference[i]);
        }
        // One place before the start and one past the end must both answer null; on an empty list
        // these are -1 and 0.
        EXPECT_EQ(PersLists::At(list, -1), nullptr);
        EXPECT_EQ(PersLists::At(list, static_cast<int>(reference.size())), nullptr);
        // front() and back() of an empty std::vector are undefined, so the ends are compared only
        // when there is an item.
        if (!reference.empty())
        {
            EXPECT_EQ(list.front(), reference.front());
            EXPECT_EQ(list.back(), reference.back());
            EXPECT_EQ(*list.rbegin(), reference.back());
        }
    }

    std::vector<std::unique_ptr<Item>> items;
    CPersList<Item> list;
    std::vector<Item*> reference;
};
} // namespace

TEST_F(PersListSteps, AnEmptyListHoldsNoBlock)
{
    // The list object has room for one pointer and no more, so its size and capacity have to be
    // kept outside the object.
    EXPECT_EQ(sizeof(CPersList<Item>), sizeof(void*));
    EXPECT_EQ(list.capacity(), 0u);
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(PersLists::IndexIn(list, static_cast<const Item*>(nullptr)), -1);
    ExpectSame("new");
    Item* item = Make();
    list.push_back(item);
    reference.push_back(item);
    ExpectSame("one");
    // Erasing null must leave the one item in place, because the next line erases at begin() and
    // needs an element there.
    PersChildren::EraseAndDelete(list, static_cast<Item*>(nullptr));
    list.erase(list.begin());
    reference.erase(reference.begin());
    ExpectSame("emptied");
    list.shrink_to_fit();
    EXPECT_EQ(list.capacity(), 0u);
    list.push_back(item);
    // clear() gives the block back as well, so the capacity drops to 0 and not just the size.
    list.clear();
    EXPECT_EQ(list.capacity(), 0u);
    EXPECT_TRUE(list.empty());
}

// Lists of many sizes: each built by inserting at the front, the middle and
// the end in turn, then moved about, trimmed, and emptied from the middle.
TEST_F(PersListSteps, EveryStepLeavesTheItemsAStdVectorWouldHold)
{
    // The sizes include neighbours of 4, 8 and 16 as well as 513, so lists just below, at and just
    // above a power of two are built.
    for (const int count : {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 100, 513, 1000})
    {
        SCOPED_TRACE(count);
        list.clear();
        reference.clear();
        for (int n = 0; n < count; ++n)
        {
            Item* item = Make();
            const int size = static_cast<int>(reference.size());
            // Four or more items a, b, c, d, e show the pattern: a, then b a, then b a c (position
            // -1 appends), then d b a c, then 4 / 2 = 2 gives d b e a c.
            const int position = n % 3 == 0 ? 0 : n % 3 == 1 ? size / 2 : -1;
            PersLists::InsertAt(list, item, position);
            PersLists::InsertAt(reference, item, position);
        }
        ExpectSame("built");
        // Several moves are longer than the shorter lists, and 0 asks for no move. The two return
        // values must agree in each case, and the order is compared once after the whole series.
        for (const int places : {1, -1, 3, -5, 511, -511, 512, 0})
        {
            for (const size_t at : {size_t{0}, reference.size() / 2, reference.size() - 1})
            {
                Item* item = reference[at];
                EXPECT_EQ(PersLists::MoveInList(list, item, places), PersLists::MoveInList(reference, item, places));
            }
        }
        ExpectSame("moved");
        list.shrink_to_fit();
        EXPECT_EQ(list.capacity(), list.size());
        ExpectSame("trimmed");
        std::swap(list[0], list[list.size() - 1]);
        std::swap(reference[0], reference[reference.size() - 1]);
        ExpectSame("swapped");
        while (!reference.empty())
        {
            Item* item = reference[reference.size() / 2];
            list.erase(std::remove(list.begin(), list.end(), item), list.end());
            reference.erase(std::remove(reference.begin(), reference.end(), item), reference.end());
            // Sizes that divide by 7 are compared, which includes 0, so the emptied state is
            // checked as well.
            if (reference.size() % 7 == 0)
                ExpectSame("taken out down to " + std::to_string(reference.size()));
        }
        EXPECT_TRUE(list.empty());
        // Erasing the last item keeps the block, in contrast to clear(); it goes only with the
        // shrink_to_fit() below.
        EXPECT_GT(list.capacity(), 0u);
        list.push_back(Make());
        list.pop_back();
        EXPECT_TRUE(list.empty());
        list.shrink_to_fit();
        EXPECT_EQ(list.capacity(), 0u);
    }
}
