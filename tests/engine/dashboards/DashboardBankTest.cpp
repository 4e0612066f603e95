// The bank dashboards and their playback dashboards over a playback manager
// double: paging through the banks, the bank and page triggers, the
// remembered bank, banks that go, the playback dashboards' buttons under
// the programmer's modes, long presses, levels and the refresh from the
// playback.
#include "DashboardRig.h"
#include "PlaybackDoubles.h"
#include "engine/commandline/CommandLine.h"
#include "engine/dashboards/DashboardBank.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/dashboards/DashboardFixture.h"
#include "engine/dashboards/DashboardPlayback.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/options/Options.h"
#include "engine/programmer/Programmer.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/selection/SelectionPlayback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using dashboardtest::DashboardRig;
using dashboardtest::Event;
using gridtest::FakeCuelist;
using playbacktest::FakeBank;
using playbacktest::FakeBanksManager;
using playbacktest::FakeControlPlayback;

namespace {

// Positions of the programmer dashboard's mode buttons, as its SetButton and GetButton take them.
// The tests latch one of these and then press a bank or playback button to see how the mode
// changes what the press does.
constexpr int32_t kRelease = 0;
constexpr int32_t kKnockout = 1;
constexpr int32_t kRename = 2;
constexpr int32_t kDump = 3;
constexpr int32_t kShift = 4;
constexpr int32_t kEdit = 5;
constexpr int32_t kLoad = 6;
constexpr int32_t kRecord = 7;

// Sets up an engine with both bank dashboards, in which a double takes the place of the playback
// manager. Kind 0 stands for the fader banks and kind 1 for the button banks throughout. Derived
// fixtures choose only how many banks of each there are.
class BankTest : public ::testing::Test
{
protected:
    explicit BankTest(int faderBanks = 4, int buttonBanks = 2)
        : m_faderBanks(faderBanks)
        , m_buttonBanks(buttonBanks)
        , rig(Options())
    {
        // Starting the engine sends macros and raises events of its own; they are dropped here so
        // that a test sees only what it causes.
        rig.TakeSent();
        rig.TakeEvents();
    }

    // Runs while rig is being initialised, so it may use only members declared before rig.
    dashboardtest::RigOptions Options()
    {
        dashboardtest::RigOptions options;
        // The tests for the remembered bank read and write the options part, so the rig needs one.
        options.options = true;
        options.programParts = {EPartSlot::DashboardFixture,    EPartSlot::DashboardFaderBank,
                                EPartSlot::DashboardButtonBank, EPartSlot::SelectionPlayback,
                                EPartSlot::DashboardPlaybackButtonGrid, EPartSlot::DashboardPlaybackFaderGrid};
        // Asked for each slot that can be replaced. The empty result leaves a slot to the rig's
        // usual handling; only the playback manager gets the double.
        options.custom = [this](EPartSlot slot, CEngine& owner) -> CPartSlot {
            if (slot != EPartSlot::PlaybackManager)
                return {};
            // The engine holds the double through the slot; this member is a plain pointer by
            // which the tests reach it.
            manager = new FakeBanksManager(&owner);
            manager->AddBanks(0, m_faderBanks);
            manager->AddBanks(1, m_buttonBanks);
            return gridtest::HoldIn(manager);
        };
        return options;
    }

    CEngine& Engine() { return rig.Engine(); }
    CDashboardBank& Faders() { return *Engine().GetDashboardFaderBank(); }
    CDashboardBank& Buttons() { return *Engine().GetDashboardButtonBank(); }
    CDashboardProgrammer& Panel() { return *Engine().GetDashboardProgrammer(); }
    // Does no range check: the bank and the position must exist in the double.
    FakeControlPlayback& Playback(int32_t kind, int32_t bank, int32_t position)
    {
        return *manager->Bank(kind, bank).playbacks[static_cast<size_t>(position)];
    }
    // A full press and release, for tests where the moment of the effect does not matter. Those
    // that look at what happens while a button is down call SetPressed themselves.
    static void Click(CDashboardBank& bank, int32_t button)
    {
        bank.SetPressed(button, true);
        bank.SetPressed(button, false);
    }
    static void Click(CDashboardPlayback& playback, int32_t button)
    {
        playback.SetPressed(button, true);
        playback.SetPressed(button, false);
    }
    // Picks out the command texts sent to the display and joins each with its two indices, so that
    // "bank 1 -1" reads as text "bank", index 0 of 1 and index 1 of -1.
    static std::vector<std::string> Texts(const std::vector<CMacro>& sent)
    {
        std::vector<std::string> texts;
        for (const CMacro& macro :
             DashboardRig::With(sent, EObjectType::DashboardDisplay, CDashboardDisplay::kCommandText))
            texts.push_back(macro.GetValue().GetString() + " " + std::to_string(macro.GetIndex0()) + " " +
                            std::to_string(macro.GetIndex1()));
        return texts;
    }

    // The two counts must be declared before rig: members are initialised in the order of their
    // declaration, and building rig already reads the counts to fill the banks.
    int m_faderBanks;
    int m_buttonBanks;
    // Also has to come before rig. Building rig sets this pointer, and if it were declared later
    // its initialiser would put it back to null afterwards.
    FakeBanksManager* manager = nullptr;
    DashboardRig rig;
};

// ---------------------------------------------------------------------------
// Paging

TEST_F(BankTest, ButtonsPageAndWrap)
{
    EXPECT_EQ(Faders().GetBankIndex(), 0);
    EXPECT_EQ(Faders().GetLabel(), "F0");
    // Dashboard i shows playback i of the shown bank; the check after paging to bank 3 repeats
    // this for the new bank.
    EXPECT_EQ(Faders().GetPlaybackDashboard(3)->GetPlayback(), &Playback(0, 0, 3));
    Faders().SelectBank(3);
    // Button 0 pages up and button 1 pages down. With four banks, up from 3 wraps to 0, and down
    // from 0 wraps to 3.
    Click(Faders(), 0);
    EXPECT_EQ(Faders().GetBankIndex(), 0) << "3 -> 0";
    Click(Faders(), 1);
    EXPECT_EQ(Faders().GetBankIndex(), 3) << "0 -> 3";
    EXPECT_EQ(Faders().GetLabel(), "F3");
    EXPECT_EQ(Faders().GetPlaybackDashboard(0)->GetPlayback(), &Playback(0, 3, 0));

    // The bank is 3 at this point. One step down and one up would come back to 3, so ending at 0
    // shows that pressing the second button while the first is held is a jump and not a step.
    Faders().SetPressed(1, true);
    Faders().SetPressed(0, true);
    EXPECT_EQ(Faders().GetBankIndex(), 0) << "both buttons show the first bank";
    Faders().SetPressed(0, false);
    Faders().SetPressed(1, false);

    // SelectBank wraps as the buttons do: one below the first is the last, and one past the last
    // is the first.
    Faders().SelectBank(-1);
    EXPECT_EQ(Faders().GetBankIndex(), 3);
    Faders().SelectBank(4);
    EXPECT_EQ(Faders().GetBankIndex(), 0);
    EXPECT_EQ(Faders().GetBankCount(), 4);
    EXPECT_EQ(Buttons().GetBankCount(), 2);
    // A bank has eight dashboards, 0 to 7, so position 8 gives null.
    EXPECT_EQ(Faders().GetPlaybackDashboard(8), nullptr);
    EXPECT_EQ(Faders().IndexOf(Faders().GetPlaybackDashboard(5)), 5);
    // The other bank has a dashboard at position 5 too, but IndexOf looks for the object itself
    // and does not find it here.
    EXPECT_EQ(Faders().IndexOf(Buttons().GetPlaybackDashboard(5)), -1);
}

TEST_F(BankTest, BankChangeRaisesPageTriggersThenEveryPlaybacksTriggers)
{
    rig.TakeEvents();
    rig.TakeSent();
    Faders().SelectBank(2);
    std::vector<uint32_t> numbers = DashboardRig::Notifications(rig.TakeSent(), EObjectType::DashboardBankFader);
    EXPECT_EQ(numbers, (std::vector<uint32_t>{171, 1100}));
    std::vector<Event> events = rig.TakeEvents();
    // One event for the bank number, eight page flags, then for each of the eight playbacks eight
    // trigger types, each raised from two sources: 1 + 8 + 128 = 137.
    ASSERT_EQ(events.size(), 1u + 8u + 8u * 16u);
    EXPECT_EQ(events[0].source, 16);
    EXPECT_EQ(events[0].type, 12);
    // Triggers count banks from 1, so bank 2 is reported as 3.
    EXPECT_EQ(events[0].value.GetUnsigned(), 3u);
    for (int32_t page = 0; page < 8; ++page) {
        EXPECT_EQ(events[1 + page].type, 13 + page);
        // All eight pages are reported at each change, so the page that was left gets its false
        // and only the shown one is true.
        EXPECT_EQ(events[1 + page].value.GetBool(), page == 2) << page;
    }
    // The playback events begin after the bank number and the eight page flags.
    size_t at = 9;
    for (uint32_t position = 0; position < 8; ++position) {
        for (int32_t type = 23; type <= 30; ++type) {
            SCOPED_TRACE(std::to_string(position) + " " + std::to_string(type));
            EXPECT_EQ(events[at].type, type);
            EXPECT_EQ(events[at].source, 18) << "playback source";
            EXPECT_EQ(events[at].triggerValue.GetUnsigned(), position);
            EXPECT_EQ(events[at + 1].type, type);
            EXPECT_EQ(events[at + 1].source, 19) << "grid source";
            // The grid numbers the playbacks straight through the banks, eight to a bank: bank 2
            // starts at 2 x 8 = 16. The playback source above carries the bare position instead.
            EXPECT_EQ(events[at + 1].triggerValue.GetUnsigned(), 16 + position);
            at += 2;
        }
    }
}

TEST_F(BankTest, PressesRaisePageUpAndDown)
{
    Buttons().SetPressed(0, true);
    Buttons().SetPressed(0, false);
    Buttons().SetPressed(1, true);
    std::vector<std::pair<int32_t, bool>> pages;
    // Paging raises bank and playback triggers as well; the filter leaves those of the two page
    // buttons.
    for (const Event& event : rig.TakeEvents())
        if (event.type == 21 || event.type == 22) {
            EXPECT_EQ(event.source, 17);
            pages.emplace_back(event.type, event.value.GetBool());
        }
    // Type 22 belongs to page up and 21 to page down, true when pressed and false when let go.
    // Button 1 is still held when the events are taken, so its false is absent.
    EXPECT_EQ(pages, (std::vector<std::pair<int32_t, bool>>{{22, true}, {22, false}, {21, true}}));
}

TEST_F(BankTest, ReleaseAndRenameModes)
{
    Faders().SelectBank(1);
    // A latched mode takes the place of paging: the press releases the shown bank, here bank 1,
    // and then uses up the mode.
    Panel().SetButton(kRelease, true);
    Click(Faders(), 0);
    EXPECT_EQ(manager->Bank(0, 1).releases, 1);
    EXPECT_EQ(Faders().GetBankIndex(), 1) << "no paging in Release";
    EXPECT_FALSE(Panel().GetButton(kRelease));

    rig.TakeSent();
    Panel().SetButton(kRename, true);
    Buttons().SetPressed(1, true);
    std::vector<CMacro> sent = rig.TakeSent();
    // Fader banks are named by a positive number and button banks by a negative one, both counted
    // from 1 so that the first bank keeps a sign: button bank 0 is -1, fader bank 0 is 1. The
    // second index of -1 means that no playback is named.
    EXPECT_EQ(Texts(sent), (std::vector<std::string>{"bank -1 -1"}));
    EXPECT_FALSE(Buttons().IsPressed(1)) << "the rename press lets go at once";
    // Two reports of the button state for a single press: one for going down and one for being let
    // go by the rename itself.
    EXPECT_EQ(DashboardRig::Notifications(sent, EObjectType::DashboardBankButton),
              (std::vector<uint32_t>{701, 701}));
    Panel().SetButton(kRename, true);
    Faders().SelectBank(0);
    rig.TakeSent();
    Faders().SetPressed(0, true);
    EXPECT_EQ(Texts(rig.TakeSent()), (std::vector<std::string>{"bank 1 -1"}));
    Faders().SetPressed(0, false);

    // The same release without any mode. The one in Release mode went to bank 1, so bank 0 counts
    // its first here.
    Faders().ReleaseShownBank();
    EXPECT_EQ(manager->Bank(0, 0).releases, 1);
}

TEST_F(BankTest, TheShownBankIsRemembered)
{
    Faders().SelectBank(2);
    Buttons().SelectBank(1);
    // Each kind of bank has its own entry in the options, written as soon as a bank is selected.
    EXPECT_EQ(Engine().GetOptionsPart()->GetBank(0), 2u);
    EXPECT_EQ(Engine().GetOptionsPart()->GetBank(1), 1u);

    // Connect is where the remembered bank is read, so this pair stands in for ending the program
    // and starting it again.
    Faders().Disconnect();
    Faders().Connect();
    EXPECT_EQ(Faders().GetBankIndex(), 2) << "a new start shows the remembered bank";

    // Only banks 0 to 3 exist. Falling back to the first bank also corrects the stored value, so
    // the stale 9 does not come back at the next start.
    Engine().GetOptionsPart()->SetBank(0, 9);
    Faders().Disconnect();
    Faders().Connect();
    EXPECT_EQ(Faders().GetBankIndex(), 0) << "a remembered bank that is gone shows the first";
    EXPECT_EQ(Engine().GetOptionsPart()->GetBank(0), 0u);
}

TEST_F(BankTest, EngineEventsReachTheShownBank)
{
    Faders().SelectBank(1);
    // The flag selects the kind: true for the fader banks and false for the button banks.
    EXPECT_EQ(Engine().GetShownBank(true), 1);
    EXPECT_EQ(Engine().GetShownBank(false), 0);

    FakeControlPlayback& playback = Playback(0, 1, 4);
    playback.label = "Chase";
    // The engine is given a playback and not a position; the dashboard bank has to find which of
    // its dashboards shows it.
    Engine().RefreshDashboardPlayback(true, &playback);
    EXPECT_EQ(Faders().GetPlaybackDashboard(4)->GetLabel(), "Chase");
    Playback(0, 2, 4).label = "Other";
    // This playback has the same position 4 but lies in bank 2 while bank 1 is shown. Matching by
    // position alone would put "Other" on the wrong dashboard.
    Engine().RefreshDashboardPlayback(true, &Playback(0, 2, 4));
    EXPECT_EQ(Faders().GetPlaybackDashboard(4)->GetLabel(), "Chase") << "a bank not shown";

    manager->Bank(0, 1).label = "Songs";
    Engine().DashboardBankLabelChanged(true, &manager->Bank(0, 1));
    EXPECT_EQ(Faders().GetLabel(), "Songs");

    // Inserting at the front moves "Songs" from index 1 to 2. The list holds pointers, so the bank
    // objects stay where they are and references to them remain valid.
    manager->List(0).insert(manager->List(0).begin(), std::make_unique<FakeBank>(manager, "New"));
    Engine().ReselectDashboardBank(true);
    EXPECT_EQ(Faders().GetLabel(), "Songs") << "keeps its bank where the insert has moved it";
    EXPECT_EQ(Faders().GetBankIndex(), 2);
    EXPECT_EQ(Engine().GetShownBank(true), 2);
}

// Two fader banks but no button bank, the case in which the button dashboards have nothing to
// show.
class NoButtonBankTest : public BankTest
{
protected:
    NoButtonBankTest() : BankTest(2, 0) {}
};

TEST_F(NoButtonBankTest, WithoutBanksNothingIsShownStoredOrRaised)
{
    EXPECT_EQ(Buttons().GetShownBank(), nullptr);
    // The index is 0 even without a bank, so it alone does not say that a bank is shown;
    // GetShownBank does.
    EXPECT_EQ(Buttons().GetBankIndex(), 0);
    for (int32_t position = 0; position < 8; ++position)
        EXPECT_EQ(Buttons().GetPlaybackDashboard(position)->GetPlayback(), nullptr);
    // A value that no selection would produce here, so that any write by SelectBank would be
    // noticed.
    Engine().GetOptionsPart()->SetBank(1, 5);
    rig.TakeEvents();
    Buttons().SelectBank(1);
    EXPECT_EQ(Engine().GetOptionsPart()->GetBank(1), 5u) << "nothing stored without a bank";

    // Release and Rename need a shown bank: the press raises only its page trigger.
    for (int32_t mode : {kRelease, kRename}) {
        Panel().SetButton(mode, true);
        rig.TakeSent();
        Buttons().SetPressed(0, true);
        EXPECT_TRUE(Texts(rig.TakeSent()).empty());
        // With no bank to act on, the mode is not used up and the button stays down like an
        // ordinary press, unlike a rename with a bank shown.
        EXPECT_TRUE(Panel().GetButton(mode)) << mode;
        EXPECT_TRUE(Buttons().IsPressed(0));
        Buttons().SetPressed(0, false);
        // Switched off by hand, as the press has left it on and the next round would otherwise
        // start with two modes.
        Panel().SetButton(mode, false);
    }
    // The events have been gathering since before SelectBank, so this also shows that selecting
    // without a bank raises no bank or page trigger from this source.
    std::vector<int32_t> types;
    for (const Event& event : rig.TakeEvents())
        if (event.source == 17)
            types.push_back(event.type);
    EXPECT_EQ(types, (std::vector<int32_t>{22, 22, 22, 22})) << "page up pressed and released, twice";
}

// One way for a fader bank to disappear: how many there are, which is shown, which one goes, and
// what has to be shown afterwards. Banks are labelled F0, F1 and so on after their first places.
struct RemovalCase
{
    const char* name;
    int banks;
    int shown;
    int dying;
    bool leftList;       // the bank leaves the list before it reports
    const char* label;   // shown afterwards; null for none
    int32_t index;       // GetBankIndex afterwards
};

// gtest finds this by its name and parameter type when it prints a case, and shows the name
// instead of the raw bytes.
void PrintTo(const RemovalCase& c, std::ostream* os)
{
    *os << c.name;
}

// BankTest is a plain fixture, so the parameter comes in through gtest's interface class beside
// it.
class BankRemovalTest : public BankTest, public ::testing::WithParamInterface<RemovalCase>
{
protected:
    // The parameter can be read in the constructor already, because gtest sets it before it
    // creates the fixture.
    BankRemovalTest() : BankTest(GetParam().banks, 1) {}
};

TEST_P(BankRemovalTest, ShowsAnotherBankAndNeverTheDyingOne)
{
    const RemovalCase& c = GetParam();
    Faders().SelectBank(c.shown);
    // Keeps the removed bank alive while the engine is told to forget it, whichever of the two
    // orders the case uses.
    std::unique_ptr<FakeBank> dying;
    FakeBank* bank = &manager->Bank(0, c.dying);
    // The engine may hear of the removal after the bank has left the list or while it is still in
    // it. In the second case the dashboard must not choose the dying bank again, although the list
    // still offers it.
    if (c.leftList)
        dying = manager->Take(0, c.dying);
    Engine().ForgetBank(bank);
    if (!c.leftList)
        dying = manager->Take(0, c.dying);
    // Read after the bank has left the list in both orders, so the index refers to the list as it
    // is then.
    EXPECT_EQ(Faders().GetBankIndex(), c.index);
    if (c.label) {
        ASSERT_NE(Faders().GetShownBank(), nullptr);
        EXPECT_EQ(Faders().GetShownBank()->GetLabel(), c.label);
        EXPECT_NE(Faders().GetShownBank(), static_cast<CPlaybackBankLink*>(bank));
    } else {
        EXPECT_EQ(Faders().GetShownBank(), nullptr);
        for (int32_t position = 0; position < 8; ++position)
            EXPECT_EQ(Faders().GetPlaybackDashboard(position)->GetPlayback(), nullptr);
    }
    // The dying bank and its playbacks are freed: nothing may reach them.
    dying.reset();
    for (int32_t position = 0; position < 8; ++position)
        if (CPlaybackControlLink* playback = Faders().GetPlaybackDashboard(position)->GetPlayback()) {
            EXPECT_FALSE(playback->GetLabel().empty());
        }
    // Time and refresh both work on the shown playbacks, so a leftover pointer would be used here;
    // a memory checker makes that certain to show.
    Faders().Tick(0.025);
    Faders().Refresh();
}

// With F1 shown and still listed while it dies, F2 takes over and ends at index 1 once F1 is gone.
// Once the shown bank has left the list its neighbours are no longer known, so F0 is shown. When a
// bank before the shown one goes, F2 stays and its index drops from 2 to 1. The tests are named by
// index because the descriptions hold spaces and punctuation that gtest does not allow in names.
INSTANTIATE_TEST_SUITE_P(
    Banks, BankRemovalTest,
    ::testing::Values(RemovalCase{"shown, still listed: the next", 4, 1, 1, false, "F2", 1},
                      RemovalCase{"shown, last: the one before", 4, 3, 3, false, "F2", 2},
                      RemovalCase{"shown, left the list: the first", 4, 2, 2, true, "F0", 0},
                      RemovalCase{"another before the shown one, left", 4, 2, 0, true, "F2", 1},
                      RemovalCase{"another before the shown one, listed", 4, 2, 0, false, "F2", 1},
                      RemovalCase{"another after the shown one", 4, 1, 3, true, "F1", 1},
                      RemovalCase{"the only bank, listed", 1, 0, 0, false, nullptr, 0},
                      RemovalCase{"the only bank, left", 1, 0, 0, true, nullptr, 0}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return "Case" + std::to_string(info.index); });

// ---------------------------------------------------------------------------
// Playback dashboards

class PlaybackTest : public BankTest
{
protected:
    // Ten fader banks, since the grid trigger test needs banks 8 and 9.
    PlaybackTest() : BankTest(10, 2)
    {
        // Bank 0 is shown at the start, so this is the playback behind Dashboard(), which uses the
        // same position 4. It alone is given a cuelist; position 6 serves as the one without.
        playback = &Playback(0, 0, 4);
        playback->cuelist = &cuelist;
        playback->cuelistName = "Cuelist";
        rig.TakeEvents();
        rig.TakeSent();
    }
    CDashboardPlayback& Dashboard() { return *Faders().GetPlaybackDashboard(4); }
    // Patches a fixture, selects it and gives it a value, as the programmer sets values for the
    // selection only. The helper has to return void for ASSERT to compile, and a failure there
    // leaves the helper but not the test.
    void MakeProgrammerNonEmpty()
    {
        rig.Patch(testpersonalities::kSpot16, 1);
        CFixtureSub* fixture = rig.patched.fixtures->GetFixture(0);
        Engine().GetSelectionFixture()->Set(fixture);
        Engine().GetProgrammer()->SetValueForSelection(3, CArgument::CArgumentOfFloat(0.5f));
        ASSERT_FALSE(Engine().GetProgrammer()->IsEmpty());
    }

    FakeCuelist cuelist;
    FakeControlPlayback* playback = nullptr;
};

TEST_F(PlaybackTest, ButtonsRunTheFunctions)
{
    Click(Dashboard(), 0);
    Click(Dashboard(), 1);
    Click(Dashboard(), 2);
    Click(Dashboard(), 3);
    Panel().SetButton(kShift, true);
    Dashboard().SetPressed(0, true);
    // Button i runs function i + 1. The first reports both press and release, the second only its
    // release, the third and fourth only their press. Shift is passed along with the call and does
    // not choose another function.
    EXPECT_EQ(playback->calls, (std::vector<std::string>{"function 1 down", "function 1 up", "function 2 up",
                                                         "function 3 down", "function 4 down",
                                                         "function 1 down shift"}));
}

TEST_F(PlaybackTest, ModeRulesOfTheSecondButton)
{
    Click(Dashboard(), 1);
    playback->calls.clear();

    // The second button is the one that follows the modes. In Release it releases the playback in
    // place of its function 2, and the mode ends with it.
    Panel().SetButton(kRelease, true);
    Click(Dashboard(), 1);
    EXPECT_EQ(playback->calls, (std::vector<std::string>{"release"}));
    EXPECT_FALSE(Panel().GetButton(kRelease));

    // Edit: the playback selected, the display's selection and page 17.
    playback->calls.clear();
    Panel().SetButton(kEdit, true);
    Click(Dashboard(), 2);
    EXPECT_TRUE(playback->calls.empty()) << "the third button follows Edit too";
    EXPECT_EQ(Engine().GetSelectionPlayback()->GetItem(0), playback->AsPlayback());
    // Kind 0 is the fader side, and the index is the position within the bank.
    EXPECT_EQ(Engine().GetDashboardDisplay()->GetSelectionKind(), 0);
    EXPECT_EQ(Engine().GetDashboardDisplay()->GetSelectionIndex(), 4);
    EXPECT_EQ(Engine().GetDashboardDisplay()->GetPage(), 17);
    EXPECT_FALSE(Panel().GetButton(kEdit));

    // Rename: "playback" with the bank number and the position.
    rig.TakeSent();
    Panel().SetButton(kRename, true);
    Click(*Faders().GetPlaybackDashboard(3), 1);
    Panel().SetButton(kRename, true);
    Click(*Buttons().GetPlaybackDashboard(3), 1);
    // The bank is numbered as for renaming a bank, positive for faders and negative for buttons,
    // counted from 1. The position stays counted from 0.
    EXPECT_EQ(Texts(rig.TakeSent()), (std::vector<std::string>{"playback 1 3", "playback -1 3"}));

    // Dump stays latched and appends the playback's name.
    const std::string before =
        Engine().GetCommandLine()->GetLines().empty() ? "" : Engine().GetCommandLine()->GetLines().front();
    Panel().SetButton(kDump, true);
    // Another bank is shown so that the two numbers in the name differ: fader bank 1 at position 4
    // reads PF2.5, both counted from 1.
    Faders().SelectBank(1);
    Click(*Faders().GetPlaybackDashboard(4), 1);
    EXPECT_EQ(Engine().GetCommandLine()->GetLines().front(), before + "PF2.5 ");
    Click(*Buttons().GetPlaybackDashboard(0), 1);
    // The text is added behind the earlier one, with a space at its end to keep the names apart;
    // button bank 0 at position 0 is PB1.1.
    EXPECT_EQ(Engine().GetCommandLine()->GetLines().front(), before + "PF2.5 PB1.1 ");
    EXPECT_TRUE(Panel().GetButton(kDump));
    // Dump does not end by itself, and left on it would take the presses that follow.
    Panel().SetButton(kDump, false);
    Faders().SelectBank(0);

    // Knockout goes to the programmer, which resets it.
    Panel().SetButton(kKnockout, true);
    Click(Dashboard(), 1);
    EXPECT_FALSE(Panel().GetButton(kKnockout));

    // No mode on release: function 2 going up.
    playback->calls.clear();
    Click(Dashboard(), 1);
    EXPECT_EQ(playback->calls, (std::vector<std::string>{"function 2 up"}));
}

TEST_F(PlaybackTest, RecordMode)
{
    // The record and load queries belong to the fixture dashboard, so their state is asked there
    // and not on the playback.
    CDashboardFixture& grid = *Engine().GetDashboardFixture();

    // On page 6 the first selected cuelist is assigned; none selected: nothing.
    Engine().GetDashboardDisplay()->PushPage(6);
    Panel().SetButton(kRecord, true);
    Click(Dashboard(), 1);
    EXPECT_TRUE(playback->calls.empty());
    // A press that could do nothing leaves Record on, so the user can select something and press
    // again. The same holds for the empty programmer below.
    EXPECT_TRUE(Panel().GetButton(kRecord));

    // Elsewhere an empty programmer records nothing.
    Engine().GetDashboardDisplay()->PushPage(3);
    Click(Dashboard(), 1);
    EXPECT_TRUE(cuelist.calls.empty());
    EXPECT_TRUE(Panel().GetButton(kRecord));

    // With a cuelist on a page other than 0: appended at once.
    MakeProgrammerNonEmpty();
    Click(Dashboard(), 1);
    // Still on page 3: "new" is the cue appended to the playback's cuelist, without a question
    // first, and Record ends.
    EXPECT_EQ(cuelist.calls, (std::vector<std::string>{"new"}));
    EXPECT_FALSE(grid.IsRecordQueryOpen());
    EXPECT_FALSE(Panel().GetButton(kRecord));

    // On page 0 the query opens, and a second press answers it.
    cuelist.calls.clear();
    Engine().GetDashboardDisplay()->PushPage(0);
    // The query opens on page 0 only, so the rest means nothing if the page did not change.
    ASSERT_EQ(Engine().GetDashboardDisplay()->GetPage(), 0);
    Panel().SetButton(kRecord, true);
    Click(Dashboard(), 1);
    EXPECT_TRUE(grid.IsRecordQueryOpen());
    // The first press only asks; the cuelist is not touched until the second.
    EXPECT_TRUE(cuelist.calls.empty());
    Click(Dashboard(), 1);
    EXPECT_EQ(cuelist.calls, (std::vector<std::string>{"new"}));
    EXPECT_FALSE(grid.IsRecordQueryOpen());

    // Without a cuelist the programmer records a new one for the playback.
    FakeControlPlayback& empty = Playback(0, 0, 6);
    Panel().SetButton(kRecord, true);
    rig.TakeSent();
    Click(*Faders().GetPlaybackDashboard(6), 1);
    // The programmer still holds its value from above, so there is something to record. The
    // playback had no cuelist, and the name it now has comes from the new one.
    EXPECT_FALSE(empty.cuelistName.empty()) << "a new cuelist named for it";
    EXPECT_FALSE(Panel().GetButton(kRecord));
}

TEST_F(PlaybackTest, LoadMode)
{
    CDashboardFixture& grid = *Engine().GetDashboardFixture();
    // Fewer than two cues: cue 0 at once.
    cuelist.count = 1;
    // With a single cue there is nothing to choose, so cue 0 is loaded without a query and the
    // mode ends.
    Panel().SetButton(kLoad, true);
    Click(Dashboard(), 1);
    EXPECT_EQ(cuelist.calls, (std::vector<std::string>{"cue 0"}));
    EXPECT_FALSE(Panel().GetButton(kLoad));

    // More: the load query opens, the next press loads the current cue.
    cuelist.calls.clear();
    cuelist.count = 3;
    cuelist.current = 2;
    // Opened on purpose: the load query has to close it, so that the next press cannot answer two
    // questions.
    grid.SetRecordQuery(true);
    Panel().SetButton(kLoad, true);
    Click(Dashboard(), 1);
    EXPECT_TRUE(grid.IsLoadQueryOpen());
    EXPECT_FALSE(grid.IsRecordQueryOpen());
    Click(Dashboard(), 1);
    // The press that answers the query loads the cuelist's current cue, which is 2 here, and
    // closes the query.
    EXPECT_EQ(cuelist.calls, (std::vector<std::string>{"cue 2"}));
    EXPECT_FALSE(grid.IsLoadQueryOpen());

    // A playback without cuelist: nothing, Load stays.
    Panel().SetButton(kLoad, true);
    Click(*Faders().GetPlaybackDashboard(6), 1);
    EXPECT_TRUE(Panel().GetButton(kLoad));
}

TEST_F(PlaybackTest, HoldingGoReleasesAndItsReleaseRunsNothing)
{
    Dashboard().SetPressed(0, true);
    // 39 ticks of 0.025 s make 0.975 s, just short of the one second a long press takes; the next
    // tick completes it.
    for (int i = 0; i < 39; ++i)
        Faders().Tick(0.025);
    EXPECT_EQ(playback->calls, (std::vector<std::string>{"function 1 down"}));
    Faders().Tick(0.025);
    Dashboard().SetPressed(0, false);
    // The long press has released the playback, so letting go does not send the usual "function 1
    // up".
    EXPECT_EQ(playback->calls, (std::vector<std::string>{"function 1 down", "release"}));
    playback->calls.clear();
    Click(Dashboard(), 0);
    // The suppression lasts for that one release; a normal click afterwards reports both halves
    // again.
    EXPECT_EQ(playback->calls, (std::vector<std::string>{"function 1 down", "function 1 up"})) << "handled ends";

    // A button whose function is no Go is not released by holding.
    playback->calls.clear();
    Dashboard().SetPressed(3, true);
    // 60 ticks are 1.5 s, well past the limit, and the list still holds nothing but the press.
    for (int i = 0; i < 60; ++i)
        Faders().Tick(0.025);
    EXPECT_EQ(playback->calls, (std::vector<std::string>{"function 4 down"}));
}

TEST_F(PlaybackTest, LevelsAreClampedAndPassedOn)
{
    // Levels run from -1 to 1. The dashboard and the playback must both hold the clamped value,
    // not the given one.
    const std::pair<float, float> cases[] = {{1.5f, 1.0f}, {-3.0f, -1.0f}, {0.25f, 0.25f}};
    for (const auto& [given, stored] : cases) {
        Dashboard().SetLevel(3, given);
        EXPECT_FLOAT_EQ(Dashboard().GetLevel(3), stored);
        EXPECT_FLOAT_EQ(playback->levels[3], stored);
    }
    rig.TakeEvents();
    rig.TakeSent();
    // The loop has left 0.25 here, so setting it again is no change.
    Dashboard().SetLevel(3, 0.25f);
    // NaN compares false with everything, so limits checked by comparison would not hold it back;
    // it has to be refused explicitly.
    Dashboard().SetLevel(0, std::numeric_limits<float>::quiet_NaN());
    // The levels in use are 0 to 3; index 4 is ignored without a trigger or a notification.
    Dashboard().SetLevel(4, 0.5f);
    EXPECT_TRUE(rig.TakeEvents().empty()) << "no change, no trigger";
    EXPECT_TRUE(DashboardRig::Notifications(rig.TakeSent(), EObjectType::DashboardPlaybackFader).empty());
    EXPECT_FLOAT_EQ(playback->levels[0], 0.0f) << "NaN never reaches the playback";

    Dashboard().SetLevel(0, 0.5f);
    std::vector<Event> events = rig.TakeEvents();
    // One change is raised twice, once for the playback source and once for the grid source, as
    // with the triggers at a bank change.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, 27);
    EXPECT_FLOAT_EQ(events[0].value.GetFloat(), 0.5f);
}

TEST_F(PlaybackTest, RefreshFromThePlaybackInOrder)
{
    playback->label = "Intro";
    playback->state = 0;
    playback->levels[0] = 0.5f;
    playback->levels[3] = -0.5f;
    playback->cueNumber = CCueNumber(2, 5);
    cuelist.count = 4;
    cuelist.current = 1;
    // Drops what the setup sent, so that the order below comes from Refresh alone.
    rig.TakeSent();
    Dashboard().Refresh();
    std::vector<std::string> order;
    // Writes each macro as its command number, with the notification's number added for Notify, so
    // that the whole sequence is compared as text. Index 0 must name position 4 in each of them.
    for (const CMacro& macro : rig.TakeSent())
        if (macro.GetObjectType() == EObjectType::DashboardPlaybackFader) {
            EXPECT_EQ(macro.GetIndex0(), 4);
            order.push_back(std::to_string(macro.GetCommand()) +
                            (macro.GetCommand() == ECommand::Notify ? " " + std::to_string(macro.GetValue().GetUnsigned())
                                                                    : ""));
        }
    // The order is fixed as well as the content: anything listening gets the label's macro first
    // and the cue number's last.
    EXPECT_EQ(order, (std::vector<std::string>{"15", "0 7", "0 900", "0 903", "1", "186", "230"}));
    EXPECT_EQ(Dashboard().GetLabel(), "Intro");
    EXPECT_EQ(Dashboard().GetState(), 0);
    EXPECT_EQ(Dashboard().GetCueCount(), 4);
    EXPECT_EQ(Dashboard().GetCueIndex(), 1);
    EXPECT_EQ(Dashboard().GetCueNumber().GetMajor(), 2);
    EXPECT_FLOAT_EQ(Dashboard().GetLevel(3), -0.5f);

    // Without a cuelist the state reads unknown.
    playback->cuelist = nullptr;
    Dashboard().Refresh();
    // The playback itself still reports state 0 here; the missing cuelist overrides it with 4.
    EXPECT_EQ(Dashboard().GetState(), 4);
}

TEST_F(PlaybackTest, GridTriggerValueAndPickup)
{
    // The last of the ten banks is needed, as a bank below 8 would give a grid value under 64 and
    // the wrapping would not show.
    Faders().SelectBank(9);
    rig.TakeEvents();
    Faders().GetPlaybackDashboard(5)->SetPressed(0, true);
    std::vector<Event> events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    // The first event carries the bare position, the second the place in the grid: 9 x 8 + 5 = 77,
    // less 64 is 13.
    EXPECT_EQ(events[0].triggerValue.GetUnsigned(), 5u);
    EXPECT_EQ(events[1].source, 19);
    EXPECT_EQ(events[1].triggerValue.GetUnsigned(), 13u) << "(9 x 8 + 5) mod 64";

    CDashboardPlayback& dashboard = *Faders().GetPlaybackDashboard(5);
    dashboard.SetPickup(true);
    EXPECT_TRUE(dashboard.GetPickup());
    // Position 5 now shows a playback of bank 8, and the pickup set for the former one must not
    // carry over.
    Faders().SelectBank(8);
    EXPECT_FALSE(dashboard.GetPickup()) << "a new playback clears pickup";
}

TEST_F(PlaybackTest, StateColoursAndRunning)
{
    // States 0 and 1 count as running, 2 and 3 do not. State 4 is the unknown one, and a value
    // outside the range, such as -1, gets the same grey and does not count as running either.
    const std::tuple<int32_t, uint32_t, bool> cases[] = {
        {0, CColourRgba(0, 255, 0).GetValue(), true},     {1, CColourRgba(255, 255, 0).GetValue(), true},
        {2, CColourRgba(255, 128, 0).GetValue(), false},  {3, CColourRgba(255, 0, 0).GetValue(), false},
        {4, CColourRgba(127, 127, 127).GetValue(), false}, {-1, CColourRgba(127, 127, 127).GetValue(), false},
    };
    for (const auto& [state, colour, running] : cases) {
        EXPECT_EQ(CBaseDashboardPlayback::StateColour(state).GetValue(), colour) << state;
        EXPECT_EQ(CBaseDashboardPlayback::IsStateRunning(state), running) << state;
    }
}

} // namespace
