/*
 * Checks how CItemLogTally shortens long runs of similar log lines. While a CScope is open on the
 * calling thread, LogItem lets the first kNamedLines lines of a kind through to the log and counts
 * the items of all of them; LogCounts later writes a total for a kind that had more lines. The
 * tally outlives its scope, so counts are read and written after the scope closes. Capture
 * installs Record as the log sink, and its Take hands over the lines gathered so far.
 */
#include "utils/log/ItemLogTally.h"

#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Guards g_seen, since Record runs on whichever thread logs and one test logs from a second
// thread.
std::mutex g_mutex;
std::vector<std::string> g_seen;

void Record(const std::string& source, const std::string& text, int level)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_seen.push_back(source + "|" + text + "|" + std::to_string(level));
}

// Collects the log while it lives.
struct Capture
{
    // Empties the list before the sink is set, so no line can arrive in between. Only one Capture
    // may live at a time: they share g_seen, and the end of one removes the sink for all.
    Capture()
    {
        g_seen.clear();
        SetLogSink(&Record);
    }
    ~Capture() { SetLogSink(nullptr); }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Leaves the list empty, so the next Take returns only lines logged after this one.
        return std::exchange(g_seen, {});
    }
};

// The total goes between the two texts, as in "Ignored 70 addresses in all".
constexpr SItemLineKind kAddress{"Ignored ", " addresses in all"};
constexpr SItemLineKind kLabel{"Ignored ", " labels in all"};

// `count` lines of the kind, "item 1" and on: the addresses' of the source
// "Patch" at level 1, the labels' of "Names" at level 2.
void Report(const SItemLineKind& kind, int count, std::size_t items = 1)
{
    // Compares addresses, not texts, so callers must pass the constant itself; a copy of kAddress
    // would be logged as a label.
    const bool address = &kind == &kAddress;
    for (int i = 1; i <= count; ++i)
        LogItem(kind, address ? "Patch" : "Names", "item " + std::to_string(i), address ? 1 : 2, items);
}

// "item 1" to "item n" of the source at the level.
std::vector<std::string> Items(const std::string& source, std::size_t n, int level)
{
    std::vector<std::string> lines;
    for (std::size_t i = 1; i <= n; ++i)
        lines.push_back(source + "|item " + std::to_string(i) + "|" + std::to_string(level));
    return lines;
}

std::vector<std::string> Joined(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> lines;
    for (const auto& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

TEST(ItemLogTally, OutsideAScopeEveryLineIsWritten)
{
    Capture log;
    Report(kAddress, 12);
    EXPECT_EQ(log.Take(), Items("Patch", 12, 1));
}

TEST(ItemLogTally, WithinAScopeEachKindNamesItsFirstItemsAndCountsAllOfThem)
{
    constexpr std::size_t kNamed = CItemLogTally::kNamedLines;
    // The total line first appears at kNamed + 1 lines, and its number includes the items already
    // named. A kind that stays within the limit, like the 2 labels beside 10000 addresses, gets
    // none.
    const struct
    {
        std::size_t addresses;
        std::size_t labels;
        std::vector<std::string> lines;
    } cases[] = {
        {0, 0, {}},
        {1, 0, Items("Patch", 1, 1)},
        {kNamed, 0, Items("Patch", kNamed, 1)},
        {kNamed + 1, 0,
         Joined({Items("Patch", kNamed, 1), {"Patch|Ignored " + std::to_string(kNamed + 1) + " addresses in all|1"}})},
        {10000, 2, Joined({Items("Patch", kNamed, 1), Items("Names", 2, 2), {"Patch|Ignored 10000 addresses in all|1"}})},
        // The kinds' count lines come in the order the kinds came first.
        {kNamed + 5, kNamed + 7,
         Joined({Items("Patch", kNamed, 1), Items("Names", kNamed, 2),
                 {"Patch|Ignored " + std::to_string(kNamed + 5) + " addresses in all|1",
                  "Names|Ignored " + std::to_string(kNamed + 7) + " labels in all|2"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.addresses) + " addresses, " + std::to_string(c.labels) + " labels");
        Capture log;
        CItemLogTally tally;
        {
            CItemLogTally::CScope scope(tally);
            Report(kAddress, static_cast<int>(c.addresses));
            Report(kLabel, static_cast<int>(c.labels));
        }
        // Must come before LogCounts, which resets the counts to zero.
        EXPECT_EQ(tally.GetCount(kAddress), c.addresses);
        tally.LogCounts();
        EXPECT_EQ(log.Take(), c.lines);
        // The tally is empty again: a second call writes nothing.
        tally.LogCounts();
        EXPECT_TRUE(log.Take().empty());
        EXPECT_EQ(tally.GetCount(kAddress), 0u);
    }
}

TEST(ItemLogTally, ALineTellingOfSeveralItemsCountsThemAll)
{
    Capture log;
    CItemLogTally tally;
    {
        CItemLogTally::CScope scope(tally);
        Report(kAddress, 10, 7);
    }
    tally.LogCounts();
    const std::vector<std::string> lines = log.Take();
    // The limit is on lines, not items: kNamedLines lines are written though each stands for 7
    // items, and the total is 10 * 7 = 70.
    ASSERT_EQ(lines.size(), CItemLogTally::kNamedLines + 1);
    EXPECT_EQ(lines.back(), "Patch|Ignored 70 addresses in all|1");
}

TEST(ItemLogTally, AScopeCountsOnlyItsOwnThreadAndGivesTheOuterTallyBack)
{
    Capture log;
    CItemLogTally outer;
    CItemLogTally inner;
    {
        CItemLogTally::CScope counting(outer);
        {
            CItemLogTally::CScope nested(inner);
            Report(kLabel, 10);
            EXPECT_EQ(CItemLogTally::Current(), &inner);
        }
        EXPECT_EQ(CItemLogTally::Current(), &outer);
        Report(kAddress, 10);
        // Another thread meanwhile (a remote command) writes all of its lines.
        std::thread([] {
            // The thread uses the same kind as the outer tally, so if its lines were counted there
            // the outer count would be 22, not 10. It is joined while the outer scope is still
            // open.
            EXPECT_EQ(CItemLogTally::Current(), nullptr);
            for (int i = 0; i < 12; ++i)
                LogItem(kAddress, "Remote", "remote " + std::to_string(i), 1);
        }).join();
    }
    EXPECT_EQ(CItemLogTally::Current(), nullptr);
    EXPECT_EQ(inner.GetCount(kLabel), 10u);
    EXPECT_EQ(inner.GetCount(kAddress), 0u);
    EXPECT_EQ(outer.GetCount(kAddress), 10u);
    EXPECT_EQ(outer.GetCount(kLabel), 0u);
    const std::vector<std::string> lines = log.Take();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Remote|", 0) == 0; }),
              12);
    // LogCounts is not called, so there are no total lines: kNamedLines labels, as many addresses,
    // and the other thread's 12.
    EXPECT_EQ(lines.size(), 2 * CItemLogTally::kNamedLines + 12);
}

} // namespace
