// The fixture, group and palette grids over the program's fixtures, groups,
// selections and programmer, with doubles for the playback and palette
// managers: what a new grid shows, paging, the press rules under the
// programmer's modes, the record and load queries, the triggers and the
// selection mode.
#include "DashboardRig.h"
#include "GridDoubles.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/dashboards/DashboardFixture.h"
#include "engine/dashboards/DashboardGroup.h"
#include "engine/dashboards/DashboardPalette.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/groups/Group.h"
#include "engine/groups/GroupManager.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/selection/SelectionGroup.h"
#include "engine/selection/SelectionPalette.h"
#include "engine/selection/SelectionPlayback.h"

#include <gtest/gtest.h>

#include <limits>

using dashboardtest::DashboardRig;
using dashboardtest::Event;
using gridtest::FakeCuelist;
using gridtest::FakePalette;
using gridtest::FakePaletteManager;
using gridtest::FakePlayback;
using gridtest::FakePlaybackManager;

namespace {

constexpr int32_t kFixtureType = EObjectType::DashboardFixture;
constexpr int32_t kGroupType = EObjectType::DashboardGroup;
constexpr int32_t kPaletteType = EObjectType::DashboardPalette;

// Programmer buttons.
constexpr int32_t kRelease = 0;
constexpr int32_t kKnockout = 1;
constexpr int32_t kRename = 2;
constexpr int32_t kEdit = 5;
constexpr int32_t kLoad = 6;
constexpr int32_t kRecord = 7;

// Each test gets a fresh rig with four patched fixtures, numbers 0 to 3, and doubles for the
// playback and palette managers. Tests act on the grids directly or post macros and call
// rig.Tick(), then compare what TakeSent() and TakeEvents() return.
class GridTest : public ::testing::Test
{
protected:
    GridTest()
        : rig(Options())
    {
        // Patching itself sends macros and raises events, so both records are emptied here.
        // Without that the set-up would show up in a test's first check.
        rig.Patch(testpersonalities::kSpot16, 4);
        rig.TakeSent();
        rig.TakeEvents();
    }

    dashboardtest::RigOptions Options()
    {
        dashboardtest::RigOptions options;
        // These slots get the program's own parts. The playback and palette managers are left out
        // because the callback below supplies doubles for them.
        options.programParts = {EPartSlot::DashboardFixture,   EPartSlot::DashboardGroup,
                                EPartSlot::DashboardPalette,   EPartSlot::SelectionGroup,
                                EPartSlot::SelectionPalette,   EPartSlot::SelectionPlayback};
        // The callback captures this and fills the members playbacks and palettes, so those must
        // be initialised before the rig runs it. See the member order at the end of the class.
        options.custom = [this](EPartSlot slot, CEngine& owner) -> CPartSlot {
            if (slot == EPartSlot::PlaybackManager) {
                // The raw pointer is kept so that tests can reach the double, while HoldIn turns
                // it into the part slot that the rig expects.
                playbacks = new FakePlaybackManager(&owner);
                playbacks->playback = &playback;
                return gridtest::HoldIn(playbacks);
            }
            if (slot == EPartSlot::PaletteManager) {
                palettes = new FakePaletteManager(&owner);
                return gridtest::HoldIn(palettes);
            }
            // An empty slot is the answer for each slot other than the two managers, meaning that
            // the test has no part of its own for it.
            return {};
        };
        return options;
    }

    CEngine& Engine() { return rig.Engine(); }
    CDashboardFixture& FixtureGrid() { return *Engine().GetDashboardFixture(); }
    CDashboardGroup& GroupGrid() { return *Engine().GetDashboardGroup(); }
    CDashboardPalette& PaletteGrid() { return *Engine().GetDashboardPalette(); }
    CDashboardProgrammer& Panel() { return *Engine().GetDashboardProgrammer(); }
    CSelectionFixture& Selection() { return *Engine().GetSelectionFixture(); }
    // The index is zero-based and follows the order of patching, so it matches the entry a fixture
    // has in the fixture grid.
    CFixtureSub* Fixture(int32_t i) { return rig.patched.fixtures->GetFixture(i); }
    CGroup* Group(uint32_t i) { return Engine().GetGroupManager()->GetGroup(i); }
    // There is no range check, so i must lie inside the double's table. Tests that need a number
    // past the table go through the grid's pages instead.
    FakePalette& Palette(uint32_t i) { return *palettes->palettes[i]; }
    std::vector<CFixtureSub*> Selected() { return Selection().GetFixtures(); }

    // A press followed by its release, made by direct calls and not by posted macros, so the
    // result can be checked without rig.Tick(). A test of the press alone calls SetPressed itself.
    static void Click(CDashboardGrid& grid, int32_t cell)
    {
        grid.SetPressed(cell, true);
        grid.SetPressed(cell, false);
    }

    // The number of success sounds among the macros.
    static size_t Beeps(const std::vector<CMacro>& sent)
    {
        return DashboardRig::With(sent, EObjectType::Engine, ECommand::ccBeepSuccess).size();
    }

    // The first values of the grid's command among the macros.
    static std::vector<bool> Flags(const std::vector<CMacro>& sent, int32_t type, int32_t command)
    {
        // Order and number are both kept, so comparing with {true, true} also proves that nothing
        // more was sent. An empty vector means that the command was not sent at all.
        std::vector<bool> flags;
        for (const CMacro& macro : DashboardRig::With(sent, type, command))
            flags.push_back(macro.GetValue().GetBool());
        return flags;
    }

    // Texts the display sent: "text index0 index1".
    static std::vector<std::string> Texts(const std::vector<CMacro>& sent)
    {
        // A rename request for fixture cell 2 reads "fixture 2 -1" here, the last number being the
        // second index.
        std::vector<std::string> texts;
        for (const CMacro& macro :
             DashboardRig::With(sent, EObjectType::DashboardDisplay, CDashboardDisplay::kCommandText))
            texts.push_back(macro.GetValue().GetString() + " " + std::to_string(macro.GetIndex0()) + " " +
                            std::to_string(macro.GetIndex1()));
        return texts;
    }

    std::vector<bool> Modes()
    {
        std::vector<bool> modes;
        // Buttons 3 and 4 have no constant here and are left out, so the result has six flags.
        for (int32_t button : {kRelease, kKnockout, kRename, kEdit, kLoad, kRecord})
            modes.push_back(Panel().GetButton(button));
        return modes;
    }

    // The three members before rig must stay before it. Members are initialised in declaration
    // order, so a rig built first could have its callback's pointers overwritten by the nullptr
    // initialisers. On destruction the order reverses, and the rig goes before the playback it was
    // given.
    FakePlayback playback;
    FakePlaybackManager* playbacks = nullptr;
    FakePaletteManager* palettes = nullptr;
    DashboardRig rig;
};

// ---------------------------------------------------------------------------
// What a grid shows

TEST(GridDataTest, NewGridShowsPageZeroWithItsPageLabels)
{
    // The grid has no owner, so all that is checked here comes from the constructor and not from a
    // show or a refresh.
    CDashboardFixture grid(nullptr);
    const char* labels[] = {"1-64", "65-128", "129-192", "193-256", "257-320", "321-384", "385-448", "449-512"};
    // Page button p sits on cell 64 + p and names the 64 items of its page, counted from one. For
    // p = 2 that is 2 * 64 + 1 = 129 to 3 * 64 = 192.
    for (int32_t p = 0; p < 8; ++p) {
        EXPECT_EQ(grid.GetLabel(64 + p), labels[p]);
        EXPECT_EQ(grid.IsLit(64 + p), p == 0) << "cell " << 64 + p;
    }
    for (int32_t cell = 0; cell < 64; ++cell) {
        EXPECT_EQ(grid.GetLabel(cell), "");
        EXPECT_FALSE(grid.IsLit(cell) || grid.IsActive(cell) || grid.IsPressed(cell));
    }
    EXPECT_EQ(grid.GetPage(), 0u);
    EXPECT_FALSE(grid.IsRecordQueryOpen() || grid.IsLoadQueryOpen() || grid.IsSelectionMode());
    EXPECT_EQ(grid.GetCellsPerPage(), 64);
    // With 64 item cells and 8 page buttons the last cell is 71. A number on either side, 72 or
    // -1, must give an empty label and false flags, not a read outside the cells.
    EXPECT_EQ(grid.GetLabel(72), "");
    EXPECT_FALSE(grid.IsLit(72) || grid.IsActive(-1));
}

TEST(GridDataTest, ConnectedFixtureGridWithoutShowShowsDefaultCells)
{
    dashboardtest::RigOptions options;
    options.programParts = {EPartSlot::DashboardFixture};
    DashboardRig rig(options);
    CDashboardFixture& grid = *rig.Engine().GetDashboardFixture();
    // Once connected, a cell without an entry shows the word "Fixture" and not the blank label of
    // a grid without an owner. It is still neither active nor lit.
    for (int32_t cell = 0; cell < 64; ++cell) {
        EXPECT_EQ(grid.GetLabel(cell), "Fixture");
        EXPECT_FALSE(grid.IsActive(cell) || grid.IsLit(cell));
    }
    EXPECT_EQ(grid.GetLabel(71), "449-512") << "the fixture grid's page buttons keep their labels";
}

TEST_F(GridTest, CellsFollowTheFixtureListAndTheSelection)
{
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(FixtureGrid().GetLabel(i), Fixture(i)->GetLabel());
        EXPECT_TRUE(FixtureGrid().IsActive(i));
    }
    // Four fixtures fill cells 0 to 3, so cell 4 is the first without an entry.
    EXPECT_EQ(FixtureGrid().GetLabel(4), "Fixture");
    Selection().Set(Fixture(2));
    EXPECT_TRUE(FixtureGrid().IsLit(2)) << "the selection refreshes the cells";
    // The new fixture becomes entry 4. No call to refresh the page is made, so the grid has to
    // follow the patch by itself.
    rig.Patch(testpersonalities::kSpot16, 1);
    EXPECT_TRUE(FixtureGrid().IsActive(4)) << "a new fixture shows on its cell";
}

TEST_F(GridTest, PageButtonChangesPageThenLampsThenCells)
{
    rig.Patch(testpersonalities::kSpot16, 66); // entries 0..69
    rig.TakeSent();
    rig.TakeEvents();

    // The press is posted as a macro and takes effect during the tick. Cell 65 is the button of
    // page 65 - 64 = 1.
    rig.Post(dashboardtest::Press(kFixtureType, 65, true));
    rig.Tick();
    std::vector<uint32_t> numbers = DashboardRig::Notifications(rig.TakeSent(), kFixtureType);
    // The check must stop the test on failure, since begin() + 4 below would otherwise run past a
    // shorter vector.
    ASSERT_GE(numbers.size(), 4u);
    // Press notifications are 700 + cell, so 765 is the press itself. Then come 171 for the page
    // and 664 and 665 for the lamps of cells 64 and 65. Only the first four are compared, since
    // the refreshed cells follow.
    EXPECT_EQ(std::vector<uint32_t>(numbers.begin(), numbers.begin() + 4),
              (std::vector<uint32_t>{765, 171, 664, 665}));
    EXPECT_EQ(FixtureGrid().GetPage(), 1u);
    // Page 1 starts at entry 64, and with 70 entries it holds 64 to 69 on cells 0 to 5. Cell 6
    // would be entry 70, one past the end, so it falls back to the default.
    for (int32_t cell = 0; cell < 6; ++cell)
        EXPECT_EQ(FixtureGrid().GetLabel(cell), Fixture(64 + cell)->GetLabel()) << "cell " << cell;
    EXPECT_EQ(FixtureGrid().GetLabel(6), "Fixture");
    EXPECT_FALSE(FixtureGrid().IsActive(6));

    std::vector<Event> lamps;
    // Other events may be raised by the same press, so only type 23 is kept. The old page's button
    // must go off before the new one comes on, and triggerValue holds the button's cell.
    for (const Event& event : rig.TakeEvents())
        if (event.type == 23)
            lamps.push_back(event);
    ASSERT_EQ(lamps.size(), 2u) << "two ButtonPrimair";
    EXPECT_EQ(lamps[0].triggerValue.GetUnsigned(), 64u);
    EXPECT_FALSE(lamps[0].value.GetBool());
    EXPECT_EQ(lamps[1].triggerValue.GetUnsigned(), 65u);
    EXPECT_TRUE(lamps[1].value.GetBool());
    for (const Event& event : lamps) {
        EXPECT_EQ(event.source, 24);
        EXPECT_EQ(event.flank, 0);
    }

    // The release reports only the cell itself. A page change on the release as well would add 171
    // and the lamp numbers.
    FixtureGrid().SetPressed(65, false);
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), kFixtureType), (std::vector<uint32_t>{765}));

    FixtureGrid().SetPage(0);
    rig.TakeSent();
    // Page 0 is shown already, so its button reports the press, 700 + 64 = 764, with no page or
    // lamp notification.
    FixtureGrid().SetPressed(64, true);
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), kFixtureType), (std::vector<uint32_t>{764}))
        << "the page shown already";
}

TEST_F(GridTest, CellsPastTheGridAreIgnored)
{
    for (int32_t type : {kFixtureType, kGroupType, kPaletteType}) {
        // Cell 72 is the first past the grid, for each of the three types. The press has to be
        // dropped without any notification.
        rig.Post(dashboardtest::Press(type, 72, true));
        rig.Post(dashboardtest::Request(type, 488, 72));
        rig.Tick();
        std::vector<CMacro> sent = rig.TakeSent();
        EXPECT_TRUE(DashboardRig::Notifications(sent, type).empty()) << type;
        std::vector<CMacro> lamps = DashboardRig::With(sent, type, 488);
        // Unlike the press, the request still gets exactly one reply, with false as its second
        // value, so the asker is not left waiting.
        ASSERT_EQ(lamps.size(), 1u);
        EXPECT_FALSE(lamps[0].GetValue2().GetBool());
    }
    EXPECT_TRUE(Selected().empty());
}

TEST_F(GridTest, HugePageShowsEmptyCells)
{
    const uint32_t last = std::numeric_limits<uint32_t>::max();
    for (CDashboardGrid* grid : std::initializer_list<CDashboardGrid*>{&FixtureGrid(), &GroupGrid(), &PaletteGrid()}) {
        grid->SetPage(last);
        // The product needs 64 bits: 64 * 4294967295 + 3 = 274877906883. In 32 bits it would wrap
        // round to 4294967235 and could be taken for some other item.
        EXPECT_EQ(grid->GetItemNumber(3), uint64_t{64} * last + 3);
        for (int32_t cell : {0, 3, 63}) {
            EXPECT_FALSE(grid->IsActive(cell)) << grid->GetObjectType() << " cell " << cell;
            EXPECT_FALSE(grid->IsLit(cell));
        }
        // The grid's own count is used because the fixture grid has eight page buttons, while the
        // group and palette grids have four and use cells 68 to 71 for items.
        for (int32_t p = 0; p < grid->GetPageButtonCount(); ++p)
            EXPECT_FALSE(grid->IsLit(64 + p)) << "no page button for a page past them";
    }
    EXPECT_EQ(FixtureGrid().GetLabel(0), "Fixture");
    EXPECT_EQ(GroupGrid().GetLabel(0), "Group");
    EXPECT_EQ(PaletteGrid().GetLabel(0), "Palette");
    // A press on such a page must find no entry. A wrapped item number could otherwise select one
    // of the four patched fixtures.
    Click(FixtureGrid(), 0);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(GridTest, GroupAndPaletteGridsUseCells68To71AsItems)
{
    Group(68)->SetLabel("Front");
    // Members, not the label, are what make a group's cell active.
    Group(68)->SetFixtures({Fixture(0)});
    EXPECT_EQ(GroupGrid().GetLabel(68), "Front");
    EXPECT_TRUE(GroupGrid().IsActive(68));
    // Cell 67 is the last page button on this grid: 3 * 64 + 1 = 193 to 256.
    EXPECT_EQ(GroupGrid().GetLabel(67), "193-256");

    GroupGrid().SetPage(2);
    EXPECT_TRUE(GroupGrid().IsLit(66));
    for (int32_t cell : {64, 65, 67, 68, 69, 70, 71})
        EXPECT_FALSE(GroupGrid().IsLit(cell)) << cell;
    // On a grid with eight page buttons this cell would lead to page 68 - 64 = 4, so the page
    // staying at 2 shows that the press was taken as an item.
    GroupGrid().SetPressed(68, true);
    EXPECT_EQ(GroupGrid().GetPage(), 2u) << "cell 68 is no page button";

    Palette(68).fixtures = {Fixture(1), Fixture(3)};
    // The double's fixtures were set by plain assignment, which tells the grid nothing, so the
    // page is refreshed by hand before the click.
    PaletteGrid().RefreshPage();
    Click(PaletteGrid(), 68);
    EXPECT_EQ(Selected(), (std::vector<CFixtureSub*>{Fixture(1), Fixture(3)})) << "palette 68 acts";
    EXPECT_EQ(PaletteGrid().GetPage(), 0u);
}

// ---------------------------------------------------------------------------
// Presses under the programmer's modes

struct PressCase
{
    // Goes into SCOPED_TRACE, so that a failure in the shared loop names its case.
    const char* name;
    int32_t mode; // -1 for none
    bool entry;   // the cell shows a fixture
    // Fixture numbers, both here and in selectedAfter. The order matters, since the selection is
    // compared as a vector.
    std::vector<int32_t> selectedBefore;
    std::vector<int32_t> selectedAfter;
    std::vector<std::string> texts;
};

TEST_F(GridTest, FixturePressRules)
{
    // The press goes to cell 2, or to cell 40 when the case wants no entry. For "toggle out",
    // fixtures 0 and 2 are selected, so pressing cell 2 leaves only 0.
    const PressCase cases[] = {
        {"no entry clears", -1, false, {0, 1}, {}, {}},
        {"no entry clears even in Edit", kEdit, false, {0}, {}, {}},
        {"Edit selects alone", kEdit, true, {0, 1}, {2}, {}},
        {"Rename asks", kRename, true, {0}, {0}, {"fixture 2 -1"}},
        {"toggle in", -1, true, {0}, {0, 2}, {}},
        {"toggle out", -1, true, {0, 2}, {0}, {}},
        {"Record only toggles", kRecord, true, {}, {2}, {}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        Selection().Clear();
        for (int32_t i : c.selectedBefore)
            Selection().Add(Fixture(i));
        if (c.mode >= 0)
            Panel().SetButton(c.mode, true);
        // Drops what the set-up of the case sent, so that only texts caused by the click are
        // compared.
        rig.TakeSent();
        Click(FixtureGrid(), c.entry ? 2 : 40);
        std::vector<CFixtureSub*> wanted;
        for (int32_t i : c.selectedAfter)
            wanted.push_back(Fixture(i));
        EXPECT_EQ(Selected(), wanted);
        EXPECT_EQ(Texts(rig.TakeSent()), c.texts);
        // Edit and Rename are used up by a press that hits a fixture. On a cell without an entry
        // Edit stays on, and Record stays on because this grid does not record by a press.
        const bool resets = c.entry && (c.mode == kEdit || c.mode == kRename);
        if (c.mode >= 0) {
            EXPECT_EQ(Panel().GetButton(c.mode), !resets);
        }
        // Each case must leave its mode off for the next. For -1 the call falls back to button 0,
        // which is off already, so that no negative index is passed.
        Panel().SetButton(c.mode < 0 ? 0 : c.mode, false);
    }
}

TEST_F(GridTest, GroupPressRules)
{
    CGroup& full = *Group(3);
    CGroup& empty = *Group(5);
    // Group 3 holds fixtures 0 and 1 while 1 and 2 are selected. The sets overlap in one fixture
    // only, so replacing, merging and knocking out each give a different result. SetList comes
    // after the unmarking, because marking a group also changes the selected fixtures.
    auto reset = [&] {
        full.SetFixtures({Fixture(0), Fixture(1)});
        full.SetSelected(false);
        empty.Clear();
        Engine().GetSelectionGroup()->Clear();
        Selection().SetList({Fixture(1), Fixture(2)});
        rig.TakeSent();
    };

    // Record on a group with members opens the query and keeps Record on.
    reset();
    Panel().SetButton(kRecord, true);
    Click(GroupGrid(), 3);
    std::vector<CMacro> sent = rig.TakeSent();
    EXPECT_EQ(Flags(sent, kGroupType, 588), (std::vector<bool>{true}));
    EXPECT_TRUE(GroupGrid().IsRecordQueryOpen());
    // AnswerRecordQuery is given no cell, so the pressed group must stay in the group selection
    // for the answer to find it.
    EXPECT_EQ(Engine().GetSelectionGroup()->GetItem(0), &full);
    EXPECT_TRUE(Panel().GetButton(kRecord));
    EXPECT_EQ(full.GetMemberFixtures().size(), 2u) << "nothing recorded before the answer";
    GroupGrid().AnswerRecordQuery(CDashboardGrid::kCancel, 0);
    EXPECT_FALSE(GroupGrid().IsRecordQueryOpen());

    // Record on an empty group records the selected fixtures at once.
    reset();
    Panel().SetButton(kRecord, true);
    Click(GroupGrid(), 5);
    sent = rig.TakeSent();
    EXPECT_EQ(empty.GetMemberFixtures(), (std::vector<CFixtureSub*>{Fixture(1), Fixture(2)}));
    EXPECT_EQ(Beeps(sent), 1u);
    EXPECT_TRUE(Flags(sent, kGroupType, 588).empty()) << "no query";
    EXPECT_FALSE(Panel().GetButton(kRecord));
    EXPECT_TRUE(GroupGrid().IsActive(5)) << "the group's cell follows";

    // Knockout takes the selected fixtures out.
    reset();
    Panel().SetButton(kKnockout, true);
    Click(GroupGrid(), 3);
    // Members 0 and 1 less the selected 1 and 2 leave 0. Fixture 2 is no member and has no effect.
    EXPECT_EQ(full.GetMemberFixtures(), (std::vector<CFixtureSub*>{Fixture(0)}));
    EXPECT_FALSE(Panel().GetButton(kKnockout));

    // Edit selects the group alone and shows its page.
    reset();
    // Another group is selected beforehand, so a count of one afterwards proves that Edit replaces
    // the selection and does not add to it.
    Engine().GetSelectionGroup()->AddGroup(Group(9));
    Panel().SetButton(kEdit, true);
    Click(GroupGrid(), 3);
    sent = rig.TakeSent();
    EXPECT_EQ(Engine().GetSelectionGroup()->GetCount(), 1u);
    EXPECT_EQ(Engine().GetSelectionGroup()->GetItem(0), &full);
    std::vector<CMacro> pages = DashboardRig::With(sent, EObjectType::DashboardDisplay, CDashboardDisplay::kCommandPage);
    ASSERT_FALSE(pages.empty());
    // Only the last page command counts, since that is the page the display ends on.
    EXPECT_EQ(pages.back().GetValue().GetUnsigned(), 2u);
    EXPECT_FALSE(Panel().GetButton(kEdit));

    // Rename asks the desk for a name.
    reset();
    Panel().SetButton(kRename, true);
    Click(GroupGrid(), 3);
    EXPECT_EQ(Texts(rig.TakeSent()), (std::vector<std::string>{"group 3 -1"}));
    EXPECT_FALSE(Panel().GetButton(kRename));

    // No mode: a group with members is marked, an empty one clears the selection.
    reset();
    // Takes away the fixtures that reset() selected, so that what is selected afterwards comes
    // from the group alone.
    Selection().Clear();
    Click(GroupGrid(), 3);
    EXPECT_TRUE(full.IsSelected());
    EXPECT_TRUE(GroupGrid().IsLit(3));
    EXPECT_EQ(Selected(), (std::vector<CFixtureSub*>{Fixture(0), Fixture(1)}));
    EXPECT_TRUE(FixtureGrid().IsLit(0)) << "the fixture grid follows the group's members";
    Click(GroupGrid(), 3);
    EXPECT_FALSE(full.IsSelected());
    // Something has to be selected here, or the clearing by the empty group could not be seen.
    Selection().Set(Fixture(2));
    Click(GroupGrid(), 5);
    EXPECT_TRUE(Selected().empty());
    // Each mode used above was reset by a press or by the cancelled query, so none may still be
    // on.
    EXPECT_EQ(Modes(), (std::vector<bool>(6, false)));
}

TEST_F(GridTest, PalettePressRules)
{
    FakePalette& full = Palette(2);
    FakePalette& empty = Palette(4);
    full.fixtures = {Fixture(0), Fixture(3)};
    full.label = "Red";
    // Label and fixtures were set straight on the double, so the grid has to read them again
    // before its cells are checked.
    PaletteGrid().RefreshPage();
    EXPECT_EQ(PaletteGrid().GetLabel(2), "Red");
    EXPECT_TRUE(PaletteGrid().IsActive(2));
    EXPECT_FALSE(PaletteGrid().IsActive(4));
    EXPECT_FALSE(PaletteGrid().IsLit(2)) << "palettes never light";

    struct Case
    {
        const char* name;
        int32_t mode;
        FakePalette* palette;
        int32_t cell;
        bool selection; // fixtures selected before
        std::vector<std::string> calls;
        bool query;
        size_t beeps;
        // Read only when mode is not negative. The case without a mode checks the Load button
        // instead.
        bool modeStays;
    };
    const Case cases[] = {
        {"Record into a full palette asks", kRecord, &full, 2, true, {}, true, 0, true},
        {"Record into an empty palette records", kRecord, &empty, 4, true, {"replace"}, false, 1, false},
        {"Knockout", kKnockout, &full, 2, true, {"knockout"}, false, 0, false},
        {"Edit", kEdit, &full, 2, true, {}, false, 0, false},
        {"Rename", kRename, &full, 2, true, {}, false, 0, false},
        {"apply to the selection", -1, &full, 2, true, {"load"}, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        full.calls.clear();
        empty.calls.clear();
        Engine().GetSelectionPalette()->Clear();
        Selection().Clear();
        if (c.selection)
            Selection().Set(Fixture(1));
        if (c.mode >= 0)
            Panel().SetButton(c.mode, true);
        // Load is raised only for the case without a mode, so that its reset by applying the
        // palette can be observed.
        Panel().SetButton(kLoad, c.mode < 0);
        rig.TakeSent();
        Click(PaletteGrid(), c.cell);
        std::vector<CMacro> sent = rig.TakeSent();
        EXPECT_EQ(c.palette->calls, c.calls);
        EXPECT_EQ(PaletteGrid().IsRecordQueryOpen(), c.query);
        EXPECT_EQ(Beeps(sent), c.beeps);
        if (c.mode >= 0) {
            EXPECT_EQ(Panel().GetButton(c.mode), c.modeStays);
        } else {
            EXPECT_FALSE(Panel().GetButton(kLoad)) << "applying resets Load";
        }
        // Both leave the pressed palette as the only selected one: Edit to show it, Record so that
        // the later answer has a target.
        if (c.mode == kEdit || (c.mode == kRecord && c.query)) {
            ASSERT_EQ(Engine().GetSelectionPalette()->GetCount(), 1u);
            EXPECT_EQ(Engine().GetSelectionPalette()->GetItem(0), full.AsPalette());
        }
        if (c.mode == kRename) {
            EXPECT_EQ(Texts(sent), (std::vector<std::string>{"palette 2 -1"}));
        }
        // Closes the query that the first case leaves open. In the other cases it is closed
        // already and the call changes nothing. The loop after it then turns off the modes that
        // stayed on.
        PaletteGrid().AnswerRecordQuery(CDashboardGrid::kCancel, 0);
        for (int32_t button = 0; button < 8; ++button)
            Panel().SetButton(button, false);
    }

    // With no fixture selected the palette's fixtures become the selection.
    full.calls.clear();
    Selection().Clear();
    Click(PaletteGrid(), 2);
    EXPECT_EQ(Selected(), (std::vector<CFixtureSub*>{Fixture(0), Fixture(3)}));
    // The press selected the palette's fixtures without loading the palette into them.
    EXPECT_TRUE(full.calls.empty());
    // A press on a palette past the table does nothing.
    PaletteGrid().SetPage(4);
    // Page 4, cell 1 is palette 4 * 64 + 1 = 257, which the table does not have. The selection
    // from the press before must stay as it was.
    Click(PaletteGrid(), 1);
    EXPECT_EQ(Selected(), (std::vector<CFixtureSub*>{Fixture(0), Fixture(3)}));
}

// ---------------------------------------------------------------------------
// The record and load queries

TEST_F(GridTest, RecordAnswersOnGroupAndPaletteGrids)
{
    struct Case
    {
        int32_t answer;
        std::vector<CFixtureSub*> groupAfter;
        const char* paletteCall; // null for none
        size_t beeps;
    };
    CGroup& group = *Group(3);
    FakePalette& palette = Palette(3);
    palette.fixtures = {Fixture(0)};
    // Members are 0 and 1, selected are 1 and 2. Answer 2 replaces, giving 1 and 2; 3 merges,
    // giving 0, 1 and 2; 4 knocks out, leaving 0. Answers 0 and 1 act on a cuelist from the
    // fixture grid but change nothing here. A knockout makes no success sound.
    const Case cases[] = {
        {0, {Fixture(0), Fixture(1)}, nullptr, 0},
        {1, {Fixture(0), Fixture(1)}, nullptr, 0},
        {2, {Fixture(1), Fixture(2)}, "replace", 1},
        {3, {Fixture(0), Fixture(1), Fixture(2)}, "merge", 1},
        {4, {Fixture(0)}, "knockout", 0},
        {5, {Fixture(0), Fixture(1)}, nullptr, 0},
        {6, {Fixture(0), Fixture(1)}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        group.SetFixtures({Fixture(0), Fixture(1)});
        Selection().SetList({Fixture(1), Fixture(2)});
        palette.calls.clear();
        for (CDashboardGrid* grid : std::initializer_list<CDashboardGrid*>{&GroupGrid(), &PaletteGrid()}) {
            // Record is raised again for each grid, because every answer to an open query resets
            // it.
            Panel().SetButton(kRecord, true);
            Click(*grid, 3);
            ASSERT_TRUE(grid->IsRecordQueryOpen());
            // Drops the report that the query opened, so that exactly one 588, the closing one, is
            // left to compare.
            rig.TakeSent();
            grid->AnswerRecordQuery(c.answer, 0);
            std::vector<CMacro> sent = rig.TakeSent();
            EXPECT_EQ(Beeps(sent), c.beeps);
            EXPECT_EQ(Flags(sent, grid->GetObjectType(), 588), (std::vector<bool>{false}));
            EXPECT_FALSE(Panel().GetButton(kRecord));
        }
        EXPECT_EQ(group.GetMemberFixtures(), c.groupAfter);
        EXPECT_EQ(palette.calls, c.paletteCall ? std::vector<std::string>{c.paletteCall} : std::vector<std::string>{});
    }

    // An answer while the query is closed does nothing, Record stays on.
    Panel().SetButton(kRecord, true);
    rig.TakeSent();
    // The loop left this query closed. Answer 3 would merge the selection into the group if it
    // were open.
    GroupGrid().AnswerRecordQuery(3, 0);
    EXPECT_TRUE(Flags(rig.TakeSent(), kGroupType, 588).empty());
    EXPECT_TRUE(Panel().GetButton(kRecord));
}

TEST_F(GridTest, RecordAnswersOnTheFixtureGridGoToTheSelectedPlaybacksCuelist)
{
    FakeCuelist cuelist;
    playback.cuelist = &cuelist;
    // The fixture grid records into the cuelist of the selected playback, so the double is
    // selected through its handle.
    Engine().GetSelectionPlayback()->Add(playback.Handle());
    // The number after a call is the second value of the answer macro, here 2. Only "replace" and
    // "merge" carry it.
    const std::pair<int32_t, std::vector<std::string>> cases[] = {
        {0, {"new"}}, {1, {"insert"}}, {2, {"replace 2"}}, {3, {"merge 2"}}, {4, {"knockout"}}, {5, {}}, {6, {}},
    };
    for (const auto& [answer, calls] : cases) {
        SCOPED_TRACE(answer);
        cuelist.calls.clear();
        Panel().SetButton(kRecord, true);
        // The query is opened directly, since on this grid a press under Record only toggles the
        // fixture.
        FixtureGrid().SetRecordQuery(true);
        rig.TakeSent();
        rig.Post([&] {
            CMacro macro = dashboardtest::Request(kFixtureType, 590, static_cast<uint32_t>(answer));
            // The first value is the answer and the second the cue, sent unsigned as a desk's
            // macro would carry it. The negative cue further down is passed by a direct call
            // instead.
            macro.SetValue2(CArgument::CArgumentOfUnsigned(2));
            return macro;
        }());
        rig.Tick();
        std::vector<CMacro> sent = rig.TakeSent();
        EXPECT_EQ(cuelist.calls, calls);
        EXPECT_EQ(Beeps(sent), answer <= 3 ? 1u : 0u);
        EXPECT_FALSE(FixtureGrid().IsRecordQueryOpen());
        EXPECT_FALSE(Panel().GetButton(kRecord));
    }

    // A negative value reaches the cuelist as the current cue.
    cuelist.calls.clear();
    FixtureGrid().SetRecordQuery(true);
    FixtureGrid().AnswerRecordQuery(CDashboardGrid::kReplace, -1);
    EXPECT_EQ(cuelist.calls, (std::vector<std::string>{"replace -1"}));

    // Without a selected playback only the query closes.
    cuelist.calls.clear();
    // The playback keeps its cuelist and only its selection goes, so the missing call must come
    // from having no selected playback.
    Engine().GetSelectionPlayback()->Clear();
    FixtureGrid().SetRecordQuery(true);
    FixtureGrid().AnswerRecordQuery(CDashboardGrid::kAppend, -1);
    EXPECT_TRUE(cuelist.calls.empty());
    EXPECT_FALSE(FixtureGrid().IsRecordQueryOpen());
}

TEST_F(GridTest, LoadAnswerLoadsTheGivenOrCurrentCue)
{
    FakeCuelist cuelist;
    playback.cuelist = &cuelist;
    Engine().GetSelectionPlayback()->Add(playback.Handle());
    struct Case
    {
        int32_t answer;
        int32_t value;
        int32_t current;
        std::vector<std::string> calls;
    };
    // A negative value means the current cue. If current is negative too, the first cue is loaded,
    // as in the second case: -1 with -1 gives "cue 0".
    const Case cases[] = {
        {5, -1, 2, {"cue 2"}},  // the current cue
        {5, -1, -1, {"cue 0"}}, // no current cue: the first
        {5, 1, 2, {"cue 1"}},   // the cue given
        {6, 1, 2, {}},          // cancel
        {0, 1, 2, {}},          // not a load answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer) + " " + std::to_string(c.value));
        cuelist.calls.clear();
        cuelist.current = c.current;
        Panel().SetButton(kLoad, true);
        FixtureGrid().SetLoadQuery(true);
        rig.TakeSent();
        FixtureGrid().AnswerLoadQuery(c.answer, c.value);
        std::vector<CMacro> sent = rig.TakeSent();
        EXPECT_EQ(cuelist.calls, c.calls);
        // One success sound for a loaded cue and none otherwise, so the number of calls, 0 or 1,
        // is also the number of sounds.
        EXPECT_EQ(Beeps(sent), c.calls.size());
        // Any answer to the open query closes it and resets Load, even a cancel or a number that
        // is no load answer.
        EXPECT_EQ(Flags(sent, kFixtureType, 589), (std::vector<bool>{false}));
        EXPECT_FALSE(Panel().GetButton(kLoad));
    }

    // While the query is closed nothing is loaded and Load stays on.
    cuelist.calls.clear();
    Panel().SetButton(kLoad, true);
    // The answer is a valid one, so only the closed query can keep it from loading.
    FixtureGrid().AnswerLoadQuery(5, -1);
    EXPECT_TRUE(cuelist.calls.empty());
    EXPECT_TRUE(Panel().GetButton(kLoad));
}

TEST_F(GridTest, QueryFlagsAnswerAndReportOnlyChanges)
{
    rig.TakeSent();
    FixtureGrid().SetRecordQuery(true);
    // Repeats the state already set, so it must send nothing. A second report would add a third
    // true to the flags below.
    FixtureGrid().SetRecordQuery(true);
    FixtureGrid().SetLoadQuery(true);
    // Without a value these commands ask for the state. 588 and 589 were both changed before, so
    // each appears twice; 256 was not, so only its reply is sent.
    for (int32_t command : {588, 589, 256})
        rig.Post(CMacro(kFixtureType, command));
    rig.Tick();
    std::vector<CMacro> sent = rig.TakeSent();
    EXPECT_EQ(Flags(sent, kFixtureType, 588), (std::vector<bool>{true, true})) << "the change, then the reply";
    EXPECT_EQ(Flags(sent, kFixtureType, 589), (std::vector<bool>{true, true}));
    EXPECT_EQ(Flags(sent, kFixtureType, 256), (std::vector<bool>{false}));
}

// ---------------------------------------------------------------------------
// Triggers and selection mode

TEST_F(GridTest, EmptyLabelRaisesWheelLabelWithOneBlank)
{
    // The group needs a label first, since clearing one that is already empty might count as no
    // change.
    Group(7)->SetLabel("Back");
    rig.TakeEvents();
    Group(7)->SetLabel("");
    std::vector<Event> labels;
    for (const Event& event : rig.TakeEvents())
        if (event.type == 101)
            labels.push_back(event);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].source, 23);
    EXPECT_EQ(labels[0].triggerValue.GetUnsigned(), 7u);
    // The event carries one blank in place of the empty text, while the grid's own label stays
    // empty.
    EXPECT_EQ(labels[0].value.GetString(), " ");
    EXPECT_EQ(GroupGrid().GetLabel(7), "");
}

TEST_F(GridTest, SelectionModeFollowsTheActiveGrid)
{
    // Starts from an active fixture grid, so the switch has one mode to turn off and one to turn
    // on.
    Engine().SetActiveDashboardGrid(kFixtureType);
    rig.TakeSent();
    rig.TakeEvents();
    Engine().SetActiveDashboardGrid(kGroupType);
    std::vector<CMacro> sent = rig.TakeSent();
    EXPECT_EQ(Flags(sent, kGroupType, 256), (std::vector<bool>{true}));
    EXPECT_EQ(Flags(sent, kFixtureType, 256), (std::vector<bool>{false}));
    EXPECT_TRUE(Flags(sent, kPaletteType, 256).empty()) << "was off already";
    std::vector<Event> events = rig.TakeEvents();
    // The old grid goes off before the new one comes on: source 24 is the fixture grid, 23 the
    // group grid. The palette grid did not change and raises nothing.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].source, 24);
    EXPECT_EQ(events[0].type, 112);
    EXPECT_FALSE(events[0].value.GetBool());
    EXPECT_EQ(events[1].source, 23);
    EXPECT_EQ(events[1].type, 112);
    EXPECT_TRUE(events[1].value.GetBool());

    // None of the three grids has this type, so the group grid goes off and no other takes over.
    Engine().SetActiveDashboardGrid(EObjectType::DashboardFixture + 65); // 185: none
    EXPECT_FALSE(FixtureGrid().IsSelectionMode() || GroupGrid().IsSelectionMode() || PaletteGrid().IsSelectionMode());
    EXPECT_EQ(Flags(rig.TakeSent(), kGroupType, 256), (std::vector<bool>{false}));
}

TEST_F(GridTest, RequestsAreAnsweredWithCopiesCarryingTheValue)
{
    Group(1)->SetFixtures({Fixture(0)});
    Group(1)->SetLabel("Wash");
    rig.TakeSent();
    // All five requests go in one batch and are handled in one tick, so the replies can be checked
    // by their position.
    CMacroBatch batch;
    batch.Add(dashboardtest::Request(kGroupType, 15, 1));
    batch.Add(dashboardtest::Request(kGroupType, 185, 1));
    // Cell 64 is the button of page 0, the page shown, so the answer is true.
    batch.Add(dashboardtest::Request(kGroupType, 488, 64));
    batch.Add(dashboardtest::Request(kGroupType, 489, 1));
    batch.Add(CMacro(kGroupType, 386));
    Engine().Post(batch);
    rig.Tick();
    std::vector<CMacro> replies;
    for (const CMacro& macro : rig.TakeSent())
        if (macro.GetObjectType() == kGroupType)
            replies.push_back(macro);
    ASSERT_EQ(replies.size(), 5u);
    // The answer is put in the second value and the cell stays in the first, so the asker can tell
    // which cell a reply belongs to.
    EXPECT_EQ(replies[0].GetValue().GetUnsigned(), 1u) << "the request's cell stays";
    EXPECT_EQ(replies[0].GetValue2().GetString(), "Wash");
    EXPECT_TRUE(replies[1].GetValue2().GetBool());
    EXPECT_TRUE(replies[2].GetValue2().GetBool());
    EXPECT_FALSE(replies[3].GetValue2().GetBool());
    EXPECT_EQ(replies[4].GetCommand(), 386);
    // The page request names no cell, so its answer is in the first value.
    EXPECT_EQ(replies[4].GetValue().GetUnsigned(), 0u);

    // Command 387 sets the page that 386 reports. It takes the page number as its first value.
    rig.Post([] {
        CMacro macro(kGroupType, 387);
        macro.SetValue(CArgument::CArgumentOfUnsigned(3));
        return macro;
    }());
    rig.Tick();
    EXPECT_EQ(GroupGrid().GetPage(), 3u);
}

} // namespace
