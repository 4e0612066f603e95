/*
 * Checks that DropFront cuts a list down to its last entries and tells whether anything went.
 * Items log from their destructors, so the log shows both the order of destruction and that the
 * list was already shortened when the first one ran.
 */
#include "utils/memory/DropFront.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An item that writes down, as it goes, its name and how many items the
// list still held at that moment.
struct Item
{
    Item(int name, std::vector<std::unique_ptr<Item>>* list, std::vector<std::string>* log)
        : name(name), list(list), log(log)
    {
    }
    ~Item() { log->push_back(std::to_string(name) + "/" + std::to_string(list->size())); }
    int name;
    std::vector<std::unique_ptr<Item>>* list;
    std::vector<std::string>* log;
};

struct Case
{
    int size;
    std::size_t keep;
    bool dropped;
    std::vector<int> left;
    std::vector<std::string> log;
};

} // namespace

TEST(DropFront, DropsTheFrontFirstToLastOnceTheListIsWithoutThem)
{
    // Five items keeping 2: items 0, 1 and 2 go, and each already sees a list of 2.
    const std::vector<Case> cases = {
        {5, 2, true, {3, 4}, {"0/2", "1/2", "2/2"}},
        {3, 0, true, {}, {"0/0", "1/0", "2/0"}},
        {3, 3, false, {0, 1, 2}, {}},
        {2, 7, false, {0, 1}, {}},
        {0, 0, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " keeping " + std::to_string(c.keep));
        // Declared before the list, so it outlives the items that write to it from their
        // destructors.
        std::vector<std::string> log;
        std::vector<std::unique_ptr<Item>> list;
        for (int name = 0; name < c.size; ++name)
            list.push_back(std::make_unique<Item>(name, &list, &log));
        EXPECT_EQ(DropFront(list, c.keep), c.dropped);
        EXPECT_EQ(log, c.log);
        std::vector<int> left;
        for (const auto& item : list)
            left.push_back(item->name);
        EXPECT_EQ(left, c.left);
        log.clear();
        list.clear();
    }
}
