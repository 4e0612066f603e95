// The screen navigation: tabs, sub-pages, the page histories and the values
// the dashboard sends upward, in the engine that builds it.
#include "DashboardRig.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/options/Options.h"

#include <gtest/gtest.h>

using dashboardtest::DashboardRig;

namespace {

constexpr int32_t kType = EObjectType::DashboardDisplay;

class DisplayTest : public ::testing::Test
{
protected:
    // Drops what the engine sent while starting up, so the tests can count macros from zero.
    DisplayTest() : rig(dashboardtest::RigOptions{false, true, true}) { rig.TakeSent(); }

    CDashboardDisplay& Display() { return *rig.Engine().GetDashboardDisplay(); }
    void Press(int32_t key)
    {
        Display().SetPressed(key, true);
        Display().SetPressed(key, false);
    }
    // Snapshot of the lit state with the key number as index: 0 to 3 are the sub-page keys, 4 to
    // 11 the tabs, and 12 the last key.
    std::vector<bool> Lit()
    {
        std::vector<bool> lit;
        for (int32_t key = 0; key < CBaseDashboardDisplay::kKeyCount; ++key)
            lit.push_back(Display().IsLit(key));
        return lit;
    }

    DashboardRig rig;
};

TEST_F(DisplayTest, StartsOnTabFourWithItsThreeSubPagesAndPageZero)
{
    // Keys 0, 1 and 2 are lit together because tab 4 can show several sub-pages at once; key 3 is
    // dark because it has none there, which name 27 stands for.
    EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true, false, true, false, false, false, false, false, false,
                                        false, false}));
    EXPECT_EQ(Display().GetSubPageName(0), 17);
    EXPECT_EQ(Display().GetSubPageName(1), 18);
    EXPECT_EQ(Display().GetSubPageName(2), 19);
    EXPECT_EQ(Display().GetSubPageName(3), 27);
    EXPECT_EQ(Display().GetPage(), 0);
    EXPECT_EQ(Display().GetCurrentTab(), 4);
    EXPECT_EQ(Display().GetFirstLitKey(), 0);
}

TEST_F(DisplayTest, TheSubPageTableAndTexts)
{
    // Tab 5 offers the grid editor and the run view, whose histories hold 15 and 16.
    struct Case
    {
        int32_t tab;
        std::vector<int32_t> names;
    };
    // Each row holds a tab and the names behind its keys 0 to 3, with 27 where a key offers
    // nothing. Tabs 12 and 3 lie just outside the range 4 to 11, so all their keys give 27.
    const Case cases[] = {
        {4, {17, 18, 19, 27}}, {5, {0, 1, 2, 27}},   {6, {3, 4, 5, 8}},     {7, {21, 27, 27, 24}},
        {8, {13, 14, 15, 16}}, {9, {25, 27, 27, 27}}, {10, {6, 7, 27, 27}}, {11, {9, 12, 11, 10}},
        {12, {27, 27, 27, 27}}, {3, {27, 27, 27, 27}},
    };
    for (const Case& c : cases)
        for (int32_t key = 0; key < 4; ++key)
            EXPECT_EQ(CBaseDashboardDisplay::SubPageName(c.tab, key), c.names[static_cast<size_t>(key)])
                << "tab " << c.tab << " key " << key;
    // Key 4 is the first past the four sub-page keys and gets the same 27 as an unused one.
    EXPECT_EQ(CBaseDashboardDisplay::SubPageName(4, 4), 27);
    EXPECT_EQ(CBaseDashboardDisplay::SubPageText(0), "Bank");
    EXPECT_EQ(CBaseDashboardDisplay::SubPageText(12), "Communication");
    EXPECT_EQ(CBaseDashboardDisplay::SubPageText(26), "Art-Net");
    EXPECT_EQ(CBaseDashboardDisplay::SubPageText(27), "");
    EXPECT_EQ(CBaseDashboardDisplay::SubPageText(28), "");
    EXPECT_EQ(CBaseDashboardDisplay::SubPageText(-1), "");
}

TEST_F(DisplayTest, TabSevenShowsActionThenCuelistAndComesBackWithCuelist)
{
    Press(7);
    EXPECT_EQ(Display().GetCurrentTab(), 7);
    EXPECT_EQ(Display().GetPage(), 10) << "Action's sub-page is shown at start";
    EXPECT_TRUE(Display().IsLit(3));
    EXPECT_FALSE(Display().IsLit(4));
    const std::vector<CMacro> sent = rig.TakeSent();
    // Takes the last page macro, because only the final page matters if the tab change sends more
    // than one.
    EXPECT_EQ(DashboardRig::With(sent, kType, 494).back().GetValue().GetUnsigned(), 10u);
    // The names go from 17, 18, 19, 27 on tab 4 to 21, 27, 27, 24 on tab 7. All four positions
    // differ, hence four macros.
    EXPECT_EQ(DashboardRig::With(sent, kType, 491).size(), 4u) << "every sub-page name changed";

    // Outside tab 4 the sub-page keys exclude each other, so lighting key 0 darkens key 3 and
    // clears the flag of its sub-page, 24.
    Press(0);
    EXPECT_TRUE(Display().IsLit(0));
    EXPECT_FALSE(Display().IsLit(3));
    EXPECT_FALSE(Display().GetSubPageFlag(24));
    EXPECT_EQ(Display().GetPage(), 6);

    // Leaves the tab and returns, to show that the choice is kept per tab and not reset to the
    // starting sub-page.
    Press(4);
    Press(7);
    EXPECT_TRUE(Display().IsLit(0)) << "tab 7 comes back with Cuelist";
    EXPECT_FALSE(Display().IsLit(3));
    EXPECT_EQ(Display().GetPage(), 6);
}

TEST_F(DisplayTest, TabFourKeepsOneSubPageAndStoresItsKeysInTheOptions)
{
    COptions* options = rig.Engine().GetOptionsPart();
    ASSERT_NE(options, nullptr);
    // On tab 4 a press toggles the key, and the option with the same index follows it. After keys
    // 2 and 0 go dark, only key 1 is left lit.
    Press(2); // Palettes dark: Groups and Fixtures stay
    Press(0);
    EXPECT_FALSE(Display().IsLit(0));
    EXPECT_FALSE(options->GetMenuTab(0));
    EXPECT_FALSE(options->GetMenuTab(2));
    EXPECT_TRUE(options->GetMenuTab(1));

    Press(1);
    EXPECT_TRUE(Display().IsLit(1)) << "the last shown sub-page of a tab stays";
    EXPECT_TRUE(options->GetMenuTab(1));

    // The page follows the first lit sub-page: PushPage goes to history 0 on
    // tab 4 whatever is lit, while a key change shows the Fixtures history.
    Display().PushPage(2);
    EXPECT_EQ(Display().GetPage(), 2);
    EXPECT_EQ(Display().GetHistory(0), (std::vector<int32_t>{0, 2}));
    Press(2);
    EXPECT_EQ(Display().GetPage(), 0) << "the newest page of the Fixtures history";
}

TEST_F(DisplayTest, KeysWithoutSubPageAndKeysOutOfRangeOnlyHold)
{
    // Tab 10 has sub-pages on keys 0 and 1 only, which makes key 2 a key without one.
    Press(10);
    rig.TakeSent();
    // Pressed without a release, so that the held state can be seen on its own.
    Display().SetPressed(2, true);
    EXPECT_TRUE(Display().IsPressed(2));
    EXPECT_FALSE(Display().IsLit(2));
    const std::vector<CMacro> sent = rig.TakeSent();
    // Exactly one macro may go out, the pressed flag; a lit, name or page macro would mean the key
    // had selected something.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetCommand(), 489);
    EXPECT_TRUE(sent[0].GetValue2().GetBool());

    // The keys end at 12, so 13 and -1 must change no state and send nothing.
    Display().SetPressed(13, true);
    Display().SetPressed(-1, true);
    Display().SetKeyLit(13, true);
    EXPECT_TRUE(rig.TakeSent().empty());
    EXPECT_FALSE(Display().IsPressed(13));

    // Key 12 holds but selects nothing; a lit tab key is never darkened by a press.
    Press(12);
    EXPECT_EQ(Display().GetCurrentTab(), 10);
    Press(10);
    EXPECT_EQ(Display().GetCurrentTab(), 10);
}

TEST_F(DisplayTest, HistoriesGoBackAndForwardOverTheTabs)
{
    // Every tab 4..11 with every sub-page key it offers: the initial page of
    // its history, then two pushes and two pops.
    const std::vector<std::vector<int32_t>> initial = {
        {0, 0, 0, 33},     {14, 15, 16, 33}, {18, 19, 20, 24}, {6, 33, 33, 10},
        {29, 30, 31, 32}, {9, 33, 33, 33},  {22, 23, 33, 33}, {25, 26, 27, 28},
    };
    for (int32_t tab = 4; tab <= 11; ++tab) {
        Press(tab);
        for (int32_t key = 0; key < 4; ++key) {
            if (CBaseDashboardDisplay::SubPageName(tab, key) == 27)
                continue;
            // Pressing a lit key on tab 4 would darken it, so the key is pressed only when it is
            // dark.
            if (!Display().IsLit(key))
                Press(key);
            if (tab == 4) {
                // Only this key lit, so the current history is its own.
                for (int32_t other = 0; other < 3; ++other)
                    if (other != key && Display().IsLit(other))
                        Press(other);
            }
            // On tab 4 pushes and pops work on history 0 whichever key is lit; on the other tabs
            // the history belongs to the tab and key together.
            const int32_t history = tab == 4 ? 0 : CDashboardDisplay::HistoryOf(tab, key);
            // Rows start at tab 4, so tab 7 with key 3 reads row 3, column 3, which is page 10.
            // The 33 entries fill places whose keys were skipped above.
            const int32_t first = initial[static_cast<size_t>(tab - 4)][static_cast<size_t>(key)];
            EXPECT_EQ(Display().GetPage(), tab == 4 ? Display().GetHistory(history).back() : first)
                << "tab " << tab << " key " << key;
            Display().PushPage(11);
            Display().PushPage(11); // the newest again: not pushed twice
            Display().PushPage(12);
            EXPECT_EQ(Display().GetPage(), 12);
            // With first page 14 the history is now 14, 11, 12. One pop uncovers 11 and the next
            // 14; had the repeated 11 been stored, the second pop would still show 11.
            Display().PopPage();
            EXPECT_EQ(Display().GetPage(), 11);
            Display().PopPage();
            EXPECT_EQ(Display().GetPage(), tab == 4 ? Display().GetHistory(history).back() : first);
        }
    }
}

TEST_F(DisplayTest, FollowUpsAndPoppingTheLastPage)
{
    Press(5); // Bank: page 14
    Press(1); // Edit: page 15
    EXPECT_EQ(Display().GetPage(), 15);
    EXPECT_TRUE(Display().IsLit(1));
    EXPECT_FALSE(Display().IsLit(0));
    // Page 15 is followed by 17, which is pushed onto the same history, so 15 stays beneath it and
    // a pop could return there.
    Display().ShowFollowUp();
    EXPECT_EQ(Display().GetPage(), 17);
    Display().ShowFollowUp();
    EXPECT_EQ(Display().GetPage(), 17) << "17 has no follow-up";
    EXPECT_EQ(Display().GetHistory(CDashboardDisplay::HistoryOf(5, 1)), (std::vector<int32_t>{15, 17}));
    // Key 2 has a history of its own, so the pages pushed under key 1 do not show here.
    Press(2);
    EXPECT_EQ(Display().GetPage(), 16) << "the run view";

    Press(9);
    EXPECT_EQ(Display().GetPage(), 9);
    // Tab 9 starts with the single page 9. Popping it leaves the history empty, which is reported
    // as page 33, and popping the empty history again changes nothing.
    Display().PopPage();
    EXPECT_EQ(Display().GetPage(), 33);
    Display().PopPage();
    EXPECT_EQ(Display().GetPage(), 33);
}

TEST_F(DisplayTest, SelectionAndTextsGoUpOnlyWhenTheyCarrySomething)
{
    // A zero second argument means there is nothing to report, so no macro goes out whatever the
    // first one is.
    Display().SetSelection(3, 0);
    EXPECT_TRUE(rig.TakeSent().empty());
    Display().SetSelection(1, 5);
    std::vector<CMacro> sent = rig.TakeSent();
    ASSERT_EQ(DashboardRig::With(sent, kType, 256).size(), 1u);
    EXPECT_EQ(sent[0].GetValue().GetUnsigned(), 1u);
    EXPECT_EQ(sent[0].GetValue2().GetUnsigned(), 5u);

    // The text travels as the macro's value, and the two numbers as its indices.
    Display().SendText("playback", 2, 3);
    sent = rig.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetCommand(), 497);
    EXPECT_EQ(sent[0].GetIndex0(), 2);
    EXPECT_EQ(sent[0].GetIndex1(), 3);
    EXPECT_EQ(sent[0].GetValue().GetString(), "playback");
}

TEST_F(DisplayTest, RequestsAreAnsweredWithCopies)
{
    // The requests wait until the tick and are handled in posting order. The page request comes
    // before the push and the pop, so the three page macros must read 0, 3, 0.
    rig.Post(dashboardtest::Request(kType, 488, 4));
    rig.Post(dashboardtest::Request(kType, 489, 4));
    rig.Post(dashboardtest::Request(kType, 491, 1));
    rig.Post(dashboardtest::Request(kType, 494, 0));
    rig.Post(dashboardtest::Request(kType, 20, 3)); // push page 3
    rig.Post(dashboardtest::Request(kType, 496, 0)); // pop it again
    rig.Tick();
    const std::vector<CMacro> sent = rig.TakeSent();
    const auto lit = DashboardRig::With(sent, kType, 488);
    ASSERT_FALSE(lit.empty());
    // A reply carries the key asked about in its first value and the answer in its second, so one
    // reply can be told from another.
    EXPECT_EQ(lit[0].GetValue().GetUnsigned(), 4u);
    EXPECT_TRUE(lit[0].GetValue2().GetBool());
    EXPECT_FALSE(DashboardRig::With(sent, kType, 489)[0].GetValue2().GetBool());
    EXPECT_EQ(DashboardRig::With(sent, kType, 491)[0].GetValue2().GetUnsigned(), 18u);
    const auto pages = DashboardRig::With(sent, kType, 494);
    ASSERT_EQ(pages.size(), 3u) << "the reply, the push and the pop";
    EXPECT_EQ(pages[0].GetValue().GetUnsigned(), 0u);
    EXPECT_EQ(pages[1].GetValue().GetUnsigned(), 3u);
    EXPECT_EQ(pages[2].GetValue().GetUnsigned(), 0u);
}

} // namespace

TEST(DisplayOptionsTest, ConnectRestoresTheSubPageKeysFromTheOptions)
{
    // Options that remember Groups off: after the engine connects, key 0 is dark.
    DashboardRig first(dashboardtest::RigOptions{false, true, true});
    COptions* options = first.Engine().GetOptionsPart();
    // Set before the second display connects, since connecting is the step that takes the sub-page
    // keys from the options.
    options->SetMenuTab(0, false);
    // A second display on the same engine, so it shares the changed options. It is declared after
    // the rig and therefore destroyed before the engine it points to.
    CDashboardDisplay display(&first.Engine());
    display.Connect();
    EXPECT_FALSE(display.IsLit(0));
    EXPECT_TRUE(display.IsLit(1));
    // With key 0 dark the first lit key is 1, and the page comes from its history, which also
    // starts at page 0.
    EXPECT_EQ(display.GetPage(), 0);
    display.Disconnect();
}
