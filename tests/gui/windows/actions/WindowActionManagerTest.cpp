// The action manager over the program's action manager, selections and
// clipboard on the real engine thread: which buttons work when (the list
// buttons stop where the engine stops adding lists), the identifier and
// trigger texts with their red, what each press sends and how undo brings
// the saved "actions" section back byte for byte, and copy, cut and paste.
#include "ActionWindowsRig.h"

#include "gui/dialogs/DialogRename.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/windows/actions/DialogActionSource.h"
#include "gui/windows/actions/DialogActionTemplate.h"
#include "gui/windows/actions/DialogActionTouchScreenType.h"
#include "gui/windows/actions/DialogPageLabels.h"
#include "gui/windows/actions/DialogSelectMidi.h"
#include "gui/widgets/AreaUpDownDual.h"
#include "gui/windows/actions/WindowActionManager.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "utils/actions/ActionNames.h"
#include "utils/net/IpAddress.h"

#include <SDL.h>

#include <functional>

namespace {

using action_windows_test::ActionWindowsRig;

// Source kinds as the lists store them. They serve as row numbers in the source chooser too, where
// pressing row kUdp selects kUdp.
constexpr std::int32_t kPlinthe = 0;
constexpr std::int32_t kDmxInput = 1;
constexpr std::int32_t kArtNet = 2;
constexpr std::int32_t kMidi = 3;
constexpr std::int32_t kUdp = 7;
constexpr std::int32_t kOsc = 8;
constexpr std::int32_t kTimecode = 10;
// Compared with the colour that the window's cell getters hand back for an invalid identifier or
// trigger.
const CColourRgba kRed(255, 0, 0, 255);

// googletest builds a new fixture for each test, so every test starts with its own rig and a
// window without lists.
class WindowActionManagerTest : public ::testing::Test
{
protected:
    // The window joins the rig's root and gets its size before the root is made visible.
    WindowActionManagerTest()
    {
        window = new CWindowActionManager(&o.root, &o.rig.hub);
        o.root.AddChild(window);
        window->SetRect(CRect(0, 0, 1180, 480));
        o.root.SetVisible(true);
    }

    // Stops at a disabled button and names it. A failed ASSERT leaves only this helper, not the
    // test that called it. The button stays down until Release, which lets a test look at the held
    // state.
    void Press(CAreaButtonSoft* button)
    {
        ASSERT_TRUE(button->IsEnabled()) << button->GetName();
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
    }
    // Does not ask whether the button is enabled, unlike Press.
    void Release(CAreaButtonSoft* button)
    {
        bool handled = false;
        button->OnPointerUp(CPoint(2, 2), handled);
    }
    void Click(CAreaButtonSoft* button)
    {
        Press(button);
        Release(button);
    }
    // Holds the button past the long press, then lets it go.
    void LongPress(CAreaButtonSoft* button)
    {
        Press(button);
        // The hold is measured in frames. The remove buttons rely on it: a click removes the
        // selection, a hold this long removes everything.
        o.Frames(20);
        Release(button);
    }

    // Gathers what the window's cell getters return through separate reference arguments.
    struct Cell
    {
        std::string text;
        CColourRgba colour;
        bool selected = false;
    };
    // Column 1 holds the identifier and column 2 the enabled state. The icons are fetched only
    // because the getter requires the argument.
    Cell ListCell(std::int32_t column, std::int32_t row)
    {
        Cell cell;
        std::vector<CQuorvixImage> icons;
        window->GetListCell(column, row, cell.text, cell.colour, cell.selected, icons);
        return cell;
    }
    // Column 0 holds the action's label and column 1 its trigger text.
    Cell ActionCell(std::int32_t column, std::int32_t row)
    {
        Cell cell;
        std::vector<CQuorvixImage> icons;
        window->GetActionCell(column, row, cell.text, cell.colour, cell.selected, icons);
        return cell;
    }

    // The edit is one undo step that changes the saved section as `changed`
    // says, and undo brings the section back byte for byte.
    void CheckUndone(const char* what, const std::function<void()>& edit, const std::function<bool()>& changed)
    {
        // Adds the name of the edit to any failure reported below, as several edits run through
        // this helper in one test.
        SCOPED_TRACE(what);
        // Earlier edits must have arrived by now. One still on its way would land after this
        // snapshot, and undo could not bring the section back to it.
        const std::string before = o.Section();
        // Drops the steps left by the test's preparations, so that the count of exactly one below
        // belongs to this edit.
        o.hub.ClearHistory();
        edit();
        // The edit takes effect on the engine's thread, so its result is polled for rather than
        // read straight after the call.
        ASSERT_TRUE(o.Until(changed));
        // Without a real difference here, the comparison after undo would hold even if undo did
        // nothing.
        EXPECT_NE(o.Section(), before);
        ASSERT_EQ(o.hub.GetUndoCount(), 1u);
        o.hub.Undo();
        // Kept outside the lambda so that the failure message can show the last section seen
        // beside the expected one.
        std::string now;
        EXPECT_TRUE(o.Until([&] {
            now = o.Section();
            return now == before;
        })) << now << "\nwas\n" << before;
    }

    // Returns whether the window took the key. The flag starts false on each call, so an earlier
    // key cannot leak into the answer.
    bool Key(int key, bool down)
    {
        bool handled = false;
        if (down)
            window->OnKeyDown(key, handled);
        else
            window->OnKeyUp(key, handled);
        return handled;
    }

    ActionWindowsRig o;
    // The constructor creates it and adds it to the rig's root; the fixture itself does not delete
    // it.
    CWindowActionManager* window = nullptr;
};

TEST_F(WindowActionManagerTest, ButtonsFollowTheSelectedListAndAction)
{
    // Lets the window work out its button states once for the empty manager before they are read.
    o.rig.RunFrames(5);
    for (CAreaButtonSoft* button :
         {window->GetRemoveListButton(), window->GetRenameListButton(), window->GetIdentifierButton(),
          window->GetPageLabelsButton(), window->GetAddActionButton(), window->GetEditButton(),
          window->GetLearnButton(), window->GetExecuteButton()})
        EXPECT_FALSE(button->IsEnabled()) << "no list: " << button->GetName();
    EXPECT_TRUE(window->GetAddListButton()->IsEnabled());
    EXPECT_TRUE(window->GetAddTemplateButton()->IsEnabled());

    // 0 Plinthe with every element type that matters, 1 UDP with two
    // actions, 2 timecode without actions, 3 Art-Net, 4 Dmx Input.
    ASSERT_TRUE(o.AddLists({kPlinthe, kUdp, kTimecode, kArtNet, kDmxInput}));
    // These numbers are element types and become rows 0 to 5 of the list. The cases below name
    // rows, so {5} means the action of type 16, "Unknown type".
    ASSERT_TRUE(o.AddActions(0, {0, 7, 13, 14, 15, 16}));
    ASSERT_TRUE(o.AddActions(1, {16, 16}));

    struct Case
    {
        const char* what;
        // Row numbers in the grids, not source kinds or types. The first list named is the one
        // whose actions get selected.
        std::vector<std::int32_t> lists, actions;
        // In the order of the checks in the loop below; a flag added here needs its place in every
        // row of the table.
        bool identifier, pageLabels, listUp, listDown, addAction, removeAction, edit, learn, execute, actionUp,
            actionDown;
    };
    // Moves stop at the ends: list 0 cannot go up, list 4 of five cannot go down, and two selected
    // lists or actions do not move at all. Remove action depends on the list having actions, not
    // on a selection, so it works for "Plinthe alone" but not for the empty timecode list. Edit
    // works there without any action, and for Plinthe only on some element types.
    const Case cases[] = {
        {"Plinthe alone", {0}, {}, false, true, false, true, true, true, false, false, false, false, false},
        {"Button", {0}, {0}, false, true, false, true, true, true, true, false, true, false, true},
        {"Page Break", {0}, {1}, false, true, false, true, true, true, false, false, true, true, true},
        {"Dummy", {0}, {2}, false, true, false, true, true, true, false, false, true, true, true},
        {"Dummy 5", {0}, {3}, false, true, false, true, true, true, false, false, true, true, true},
        {"Dummy 10", {0}, {4}, false, true, false, true, true, true, false, false, true, true, true},
        {"Unknown type", {0}, {5}, false, true, false, true, true, true, true, false, true, true, false},
        {"two Plinthe actions", {0}, {0, 5}, false, true, false, true, true, true, false, false, true, false, false},
        {"UDP first action", {1}, {0}, false, false, true, true, true, true, true, true, true, false, true},
        {"UDP last action", {1}, {1}, false, false, true, true, true, true, true, true, true, true, false},
        {"timecode, no action", {2}, {}, false, false, true, true, true, false, true, false, false, false, false},
        {"Art-Net", {3}, {}, true, false, true, true, true, false, false, false, false, false, false},
        {"Dmx Input, the last list", {4}, {}, true, false, true, false, true, false, false, false, false, false,
         false},
        {"two lists", {1, 0}, {}, false, false, false, false, true, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(o.SelectLists(c.lists)) << c.what;
        // Runs for an empty selection as well, to clear whatever was selected when the actions
        // were added.
        ASSERT_TRUE(o.SelectActions(c.lists.front(), c.actions)) << c.what;
        // The window refreshes its buttons as frames run, so the new selection needs a moment to
        // show.
        o.Frames(2);
        // Expected in every case, since each of them selects at least one list.
        EXPECT_TRUE(window->GetRenameListButton()->IsEnabled()) << c.what;
        EXPECT_EQ(window->GetIdentifierButton()->IsEnabled(), c.identifier) << c.what;
        EXPECT_EQ(window->GetPageLabelsButton()->IsEnabled(), c.pageLabels) << c.what;
        EXPECT_EQ(window->GetListUpButton()->IsEnabled(), c.listUp) << c.what;
        EXPECT_EQ(window->GetListDownButton()->IsEnabled(), c.listDown) << c.what;
        EXPECT_EQ(window->GetAddActionButton()->IsEnabled(), c.addAction) << c.what;
        EXPECT_EQ(window->GetRemoveActionButton()->IsEnabled(), c.removeAction) << c.what;
        // Derived instead of listed: renaming needs only some selected action, whatever its type
        // or number.
        EXPECT_EQ(window->GetRenameActionButton()->IsEnabled(), !c.actions.empty()) << c.what;
        EXPECT_EQ(window->GetEditButton()->IsEnabled(), c.edit) << c.what;
        EXPECT_EQ(window->GetLearnButton()->IsEnabled(), c.learn) << c.what;
        EXPECT_EQ(window->GetExecuteButton()->IsEnabled(), c.execute) << c.what;
        EXPECT_EQ(window->GetActionUpButton()->IsEnabled(), c.actionUp) << c.what;
        EXPECT_EQ(window->GetActionDownButton()->IsEnabled(), c.actionDown) << c.what;
    }

    // Two lists selected: as many rows as the first has actions, all blank,
    // and no row can be pressed into the selection.
    ASSERT_TRUE(o.SelectLists({1, 0}));
    o.Frames(2);
    // List 1 comes first in the selection and has two actions; list 0 would have given six rows.
    EXPECT_EQ(window->GetActionGrid()->GetRowCount(), 2u);
    EXPECT_EQ(ActionCell(0, 0).text, "");
    EXPECT_EQ(ActionCell(0, 1).text, "");
    ASSERT_TRUE(o.SelectLists({1}));
    o.Frames(2);
    // With one list selected the labels return, so the blanks came from the double selection and
    // not from missing data.
    EXPECT_EQ(ActionCell(0, 0).text, o.Action(1, 0)->GetLabel());
}

TEST_F(WindowActionManagerTest, ListButtonsStopWhereTheEngineStopsAddingLists)
{
    // One short of the limit, so that a single further list crosses it and both sides of the
    // boundary are seen.
    std::vector<std::int32_t> sources(63, kUdp);
    ASSERT_TRUE(o.AddLists(sources));
    o.Frames(2);
    EXPECT_TRUE(window->GetAddListButton()->IsEnabled()) << "63 lists";
    EXPECT_TRUE(window->GetAddTemplateButton()->IsEnabled()) << "63 lists";
    ASSERT_TRUE(o.AddLists({kUdp}));
    o.Frames(2);
    EXPECT_FALSE(window->GetAddListButton()->IsEnabled()) << "64 lists";
    EXPECT_FALSE(window->GetAddTemplateButton()->IsEnabled()) << "64 lists";
    // The engine indeed adds none past 64.
    o.manager.AddActionlist(kUdp);
    // Nothing is expected to happen, so there is no change to poll for; the frames give a 65th
    // list time to appear.
    o.Frames(10);
    EXPECT_EQ(o.manager.GetActionlistCount(), 64u);
}

TEST_F(WindowActionManagerTest, ActionAddStopsAt512Actions)
{
    ASSERT_TRUE(o.AddLists({kUdp}));
    // The one action that is added the ordinary way; it serves as the pattern for the copies.
    ASSERT_TRUE(o.AddActions(0, {16}));
    // The other 510 in one paste.
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    ASSERT_NE(clipboard, nullptr);
    // Takes a copy of the action as clipboard data, so the same item can be added 510 times. With
    // the original that makes 1 + 510 = 511, one below the limit.
    CPrxClipAction copy;
    copy.CopyFrom(*o.Action(0, 0));
    CClipboardItem item;
    item.SetAction(copy);
    clipboard->Clear();
    for (int i = 0; i < 510; ++i)
        clipboard->Add(item);
    o.List(0)->PasteActions(clipboard->GetActionClipboard(), -1);
    // Every action mirrored before the press.
    ASSERT_TRUE(o.UntilPatiently([&] {
        // The count alone is not enough, as actions can be counted before their contents have
        // arrived. A filled label shows that an action is mirrored.
        if (o.List(0)->GetActionCount() != 511)
            return false;
        for (std::int32_t i = 0; i < 511; ++i)
            if (o.Action(0, i)->GetLabel().empty())
                return false;
        return true;
    }));
    ASSERT_TRUE(o.SelectLists({0}));
    o.Frames(2);
    ASSERT_TRUE(window->GetAddActionButton()->IsEnabled()) << "511 actions";
    // Takes the list from 511 to 512 through the button itself.
    Click(window->GetAddActionButton());
    ASSERT_TRUE(o.UntilPatiently([&] { return o.List(0)->GetActionCount() == 512; }));
    // Polled separately from the count, because the button follows the list only when the window
    // refreshes.
    EXPECT_TRUE(o.UntilPatiently([&] { return !window->GetAddActionButton()->IsEnabled(); })) << "512 actions";
    EXPECT_EQ(window->GetActionGrid()->GetRowCount(), 512u);
}

TEST_F(WindowActionManagerTest, IdentifierTextsAndTheirRed)
{
    ASSERT_TRUE(o.AddLists({kMidi, kMidi, kArtNet, kDmxInput, kDmxInput, kUdp}));
    CIpAddress address;
    address.SetHostOrder(0x0A000005);
    address.SetPort(1);
    CIpAddress zero;
    zero.SetHostOrder(0x00010203);
    o.List(0)->SetIdentifier(CArgument::CArgumentOfUnsigned(0));
    o.List(1)->SetIdentifier(CArgument::CArgumentOfUnsigned(2));
    // Sub-net and universe share one byte, four bits each: 18 is 1 * 16 + 2, shown as "Sub.Uni
    // 1.2".
    o.List(2)->SetIdentifier(CArgument::CArgumentOfUnsigned(18));
    o.List(3)->SetIdentifier(CArgument::CArgumentOfIpAddress(address));
    o.List(4)->SetIdentifier(CArgument::CArgumentOfIpAddress(zero));
    struct Case
    {
        std::int32_t row;
        const char* text;
        bool red;
    };
    // MIDI devices are shown one higher than stored, so 2 becomes "MIDI 3". The UDP list was given
    // no identifier and shows a dash, which is not an error.
    const Case cases[] = {
        {0, "MIDI 1", false},     {1, "MIDI 3", true},      {2, "Sub.Uni 1.2", false},
        {3, "10.0.0.5:B", false}, {4, "0.1.2.3:A", true},   {5, "-", false},
    };
    for (const Case& c : cases) {
        // The identifiers travel through the engine, so the text is waited for; the colour is read
        // only once the text is right.
        EXPECT_TRUE(o.Until([&] { return ListCell(1, c.row).text == c.text; }))
            << c.text << " seen " << ListCell(1, c.row).text;
        EXPECT_EQ(ListCell(1, c.row).colour == kRed, c.red) << c.text;
    }
    // A list is enabled from the start; nothing in this test switched it on.
    EXPECT_EQ(ListCell(2, 0).text, "yes");
}

// TriggerText is static, so this needs neither the fixture nor an engine.
TEST(WindowActionManagerTexts, TriggerTextBySourceAndTriggerType)
{
    struct Case
    {
        std::int32_t source, type;
        CArgument value;
        const char* text;
    };
    // For the fader and button sources the numbers are shown one higher: 6 gives "Fader 7". For
    // UDP the type comes first: Sunrise and Sunset show their own name and Receiving shows
    // nothing, all ignoring the "x"; only String shows the value.
    const Case cases[] = {
        {26, 0, CArgument::CArgumentOfCueNumber(CCueNumber(0, 4)), "Fader 1.5"},
        {26, 0, CArgument::CArgumentOfUnsigned(6), "Fader 7"},
        {27, 0, CArgument::CArgumentOfCueNumber(CCueNumber(2, 0)), "Button 3.1"},
        {18, 0, CArgument::CArgumentOfUnsigned(0), "Fader 1"},
        {19, 0, CArgument::CArgumentOfUnsigned(9), "Fader 10"},
        {20, 0, CArgument::CArgumentOfUnsigned(2), "Button 3"},
        {21, 0, CArgument::CArgumentOfUnsigned(0), "Button 1"},
        {kUdp, TriggerType::Sunrise, CArgument::CArgumentOfString("x"), "Sunrise"},
        {kUdp, TriggerType::Sunset, CArgument::CArgumentOfString("x"), "Sunset"},
        {kUdp, TriggerType::Receiving, CArgument::CArgumentOfString("x"), ""},
        {kUdp, TriggerType::String, CArgument::CArgumentOfString("CLEAR"), "CLEAR"},
        {kOsc, TriggerType::String, CArgument::CArgumentOfString("/go"), "/go"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWindowActionManager::TriggerText(c.source, c.type, c.value), c.text) << c.text;
    const CArgument number = CArgument::CArgumentOfUnsigned(5);
    // A timecode trigger uses the value's own text, so the expectation is taken from ToText
    // instead of being spelled out.
    EXPECT_EQ(CWindowActionManager::TriggerText(kTimecode, 0, number), number.ToText());
}

TEST_F(WindowActionManagerTest, AnOscTriggerWithoutASlashIsRed)
{
    ASSERT_TRUE(o.AddLists({kOsc}));
    // The third action gets no trigger value and stands for the empty text.
    ASSERT_TRUE(o.AddActions(0, {16, 16, 16}));
    ASSERT_TRUE(o.SelectLists({0}));
    o.Action(0, 0)->SetTriggerValue(CArgument::CArgumentOfString("go"));
    o.Action(0, 1)->SetTriggerValue(CArgument::CArgumentOfString("/go"));
    // Both texts must be there before the colours are compared, since the two edits are sent one
    // after the other.
    ASSERT_TRUE(o.Until([&] { return ActionCell(1, 0).text == "go" && ActionCell(1, 1).text == "/go"; }))
        << ActionCell(1, 0).text;
    EXPECT_EQ(ActionCell(1, 0).colour, kRed);
    EXPECT_NE(ActionCell(1, 1).colour, kRed);
    EXPECT_EQ(ActionCell(1, 2).colour, kRed) << "empty";
}

TEST_F(WindowActionManagerTest, AddFromTheSourceAndTemplateChoosersIsUndone)
{
    o.Frames(2);
    CheckUndone(
        "Add", [&] {
            Click(window->GetAddListButton());
            // A failed ASSERT leaves only this lambda; CheckUndone then goes on to wait for the
            // change.
            ASSERT_NE(window->GetSourceDialog(), nullptr);
            CDialogActionSource* dialog = window->GetSourceDialog();
            // The chooser lists the sources in the order of their numbers, so the source kind is
            // also its row.
            dialog->PressRow(kUdp);
            EXPECT_EQ(dialog->GetSource(), kUdp);
            bool handled = false;
            // The chooser closes through its default key, sent as a down and an up.
            dialog->OnKeyDown(SDLK_RETURN, handled);
            dialog->OnKeyUp(SDLK_RETURN, handled);
        },
        [&] { return o.manager.GetActionlistCount() == 1 && o.List(0)->GetSourceKind() == kUdp; });
    // Once closed, the window must have forgotten both the chooser and its modal child, or it
    // would stay blocked for the next one.
    EXPECT_EQ(window->GetSourceDialog(), nullptr);
    EXPECT_EQ(window->GetModalChild(), nullptr);

    // The template is not an undo step: the engine builds it.
    Click(window->GetAddTemplateButton());
    ASSERT_NE(window->GetTemplateDialog(), nullptr);
    // The first template is already chosen, so Return can accept it without a row being pressed.
    EXPECT_EQ(window->GetTemplateDialog()->GetTemplate(), 0);
    bool handled = false;
    window->GetTemplateDialog()->OnKeyDown(SDLK_RETURN, handled);
    window->GetTemplateDialog()->OnKeyUp(SDLK_RETURN, handled);
    // Undo has taken the UDP list away again, so the one list counted here comes from the
    // template.
    EXPECT_TRUE(o.Until([&] {
        return o.manager.GetActionlistCount() == 1 && o.List(0)->GetSourceKind() == ActionlistSourceFromName("GPI");
    }));
    EXPECT_EQ(window->GetTemplateDialog(), nullptr);

    // Cancel adds nothing.
    Click(window->GetAddListButton());
    window->GetSourceDialog()->OnKeyDown(SDLK_ESCAPE, handled);
    window->GetSourceDialog()->OnKeyUp(SDLK_ESCAPE, handled);
    // Leaves time for a list that should not come, before the count is checked.
    o.Frames(5);
    EXPECT_EQ(window->GetSourceDialog(), nullptr);
    EXPECT_EQ(o.manager.GetActionlistCount(), 1u);
}

TEST_F(WindowActionManagerTest, ListRemovalsAndMovesAreUndoneByteForByte)
{
    ASSERT_TRUE(o.AddLists({kUdp, kOsc, kMidi}));
    ASSERT_TRUE(o.AddActions(0, {16, 16}));
    ASSERT_TRUE(o.AddActions(2, {16}));
    // Gives the section a value of its own, so undo must restore the contents of the actions and
    // not just their number.
    o.Action(0, 1)->SetTriggerValue(CArgument::CArgumentOfString("GO"));
    ASSERT_TRUE(o.Until([&] { return o.Action(0, 1)->GetTriggerValue().ToText() == "GO"; }));

    // Selected out of order and not side by side: undo has to put both lists back at their old
    // places around the one that stayed.
    ASSERT_TRUE(o.SelectLists({2, 0}));
    o.Frames(2);
    CheckUndone("remove two lists", [&] { Click(window->GetRemoveListButton()); },
                [&] { return o.manager.GetActionlistCount() == 1; });
    // CheckUndone ends as soon as the saved section matches. The proxy's count is waited for here
    // because the next steps work on the proxies.
    ASSERT_TRUE(o.Until([&] { return o.manager.GetActionlistCount() == 3; }));

    o.Frames(2);
    CheckUndone("remove all lists", [&] { LongPress(window->GetRemoveListButton()); },
                [&] { return o.manager.GetActionlistCount() == 0; });
    ASSERT_TRUE(o.Until([&] { return o.manager.GetActionlistCount() == 3; }));

    // A label that had not arrived would be empty, and the comparison after the move could then
    // match another empty one.
    ASSERT_TRUE(o.Until([&] { return !o.List(0)->GetLabel().empty() && !o.List(1)->GetLabel().empty(); }));
    const std::string first = o.List(0)->GetLabel();
    ASSERT_TRUE(o.SelectLists({0}));
    o.Frames(2);
    // The first list has nowhere to go but down.
    EXPECT_FALSE(window->GetListUpButton()->IsEnabled());
    CheckUndone("list down", [&] { Click(window->GetListDownButton()); },
                [&] { return o.List(1)->GetLabel() == first; });

    // Enabled toggles by a double click on its cell.
    CheckUndone(
        "enabled", [&] {
            CAreaGrid* grid = window->GetListGrid();
            // Column 2 is the enabled state, the same column that ListCell reads as "yes".
            const CRect cell = grid->GetColumnRect(2);
            bool handled = false;
            // The height of the header plus one full row, plus 3, falls inside the second row, so
            // it is list 1 that gets switched off.
            grid->OnDoubleClick(CPoint(cell.GetX() + 13, grid->GetHeaderHeight() + grid->GetRowHeight() + 3), 1,
                                handled);
        },
                [&] { return !o.List(1)->GetEnabled(); });
}

TEST_F(WindowActionManagerTest, ActionButtonsSendTheirEditsAndUndoThem)
{
    ASSERT_TRUE(o.AddLists({kUdp}));
    ASSERT_TRUE(o.AddActions(0, {16, 16, 16}));
    ASSERT_TRUE(o.SelectLists({0}));
    ASSERT_TRUE(o.SelectActions(0, {0}));
    o.Frames(2);
    // Labels identify the actions while their rows change. Adding after the first turns a, b, c
    // into a, new, b, c, so b is expected at row 2.
    const std::string a = o.Action(0, 0)->GetLabel();
    const std::string b = o.Action(0, 1)->GetLabel();

    // Add lands after the first selected action.
    CheckUndone("add action", [&] { Click(window->GetAddActionButton()); },
                [&] { return o.List(0)->GetActionCount() == 4 && o.Action(0, 2)->GetLabel() == b; });
    ASSERT_TRUE(o.Until([&] { return o.List(0)->GetActionCount() == 3; }));

    // Selected anew because adding moves the selection to the added action.
    ASSERT_TRUE(o.SelectActions(0, {0}));
    o.Frames(2);
    CheckUndone("action down", [&] { Click(window->GetActionDownButton()); },
                [&] { return o.Action(0, 1)->GetLabel() == a; });
    ASSERT_TRUE(o.Until([&] { return o.Action(0, 0)->GetLabel() == a; }));

    // Leaves out the middle action: b alone must remain, now at row 0.
    ASSERT_TRUE(o.SelectActions(0, {0, 2}));
    o.Frames(2);
    CheckUndone("remove two actions", [&] { Click(window->GetRemoveActionButton()); },
                [&] { return o.List(0)->GetActionCount() == 1 && o.Action(0, 0)->GetLabel() == b; });
    ASSERT_TRUE(o.Until([&] { return o.List(0)->GetActionCount() == 3; }));

    // Only one action is selected, yet the long press below must remove all three.
    ASSERT_TRUE(o.SelectActions(0, {0}));
    o.Frames(2);
    CheckUndone("remove all actions", [&] { LongPress(window->GetRemoveActionButton()); },
                [&] { return o.List(0)->GetActionCount() == 0; });
    ASSERT_TRUE(o.Until([&] { return o.List(0)->GetActionCount() == 3; }));

    // Learn lights while the first action learns; the press before it is
    // one undo step like any edit.
    ASSERT_TRUE(o.SelectActions(0, {1}));
    o.Frames(2);
    EXPECT_FALSE(window->GetLearnButton()->IsOn());
    Click(window->GetLearnButton());
    // Waits for the action's own flag and the button's light together; the light follows the flag.
    ASSERT_TRUE(o.Until([&] { return o.Action(0, 1)->GetLearn() && window->GetLearnButton()->IsOn(); }));
    // The same button ends learning, so a second click must clear both again.
    Click(window->GetLearnButton());
    ASSERT_TRUE(o.Until([&] { return !o.Action(0, 1)->GetLearn() && !window->GetLearnButton()->IsOn(); }));
}

TEST_F(WindowActionManagerTest, RenameOpensOneDialogForTheSelectedActions)
{
    ASSERT_TRUE(o.AddLists({kUdp}));
    ASSERT_TRUE(o.AddActions(0, {16, 16}));
    ASSERT_TRUE(o.SelectLists({0}));
    ASSERT_TRUE(o.SelectActions(0, {0, 1}));
    o.Frames(2);
    Click(window->GetRenameActionButton());
    CDialogRename* dialog = window->GetRenameDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetKind(), CDialogRename::kAction);
    // With several actions selected a number is added to the label, counting from one: "Go"
    // becomes "Go1" and "Go2".
    dialog->SetNewLabel("Go");
    dialog->Apply();
    ASSERT_TRUE(o.Until([&] { return o.Action(0, 0)->GetLabel() == "Go1" && o.Action(0, 1)->GetLabel() == "Go2"; }))
        << o.Action(0, 0)->GetLabel();
    // The dialog is released as the window runs on, not inside Apply.
    o.Frames(2);
    EXPECT_EQ(window->GetRenameDialog(), nullptr);

    // A list's rename refuses the label another list holds.
    ASSERT_TRUE(o.AddLists({kOsc}));
    Click(window->GetRenameListButton());
    ASSERT_NE(window->GetRenameDialog(), nullptr);
    // Takes the label from list 1 itself, so the test does not depend on how new lists are named.
    window->GetRenameDialog()->SetNewLabel(o.List(1)->GetLabel());
    // Only checks the entry. Apply is not called, so no list is renamed.
    window->GetRenameDialog()->Validate();
    EXPECT_TRUE(window->GetRenameDialog()->IsInvalid());
}

TEST_F(WindowActionManagerTest, ArtNetUniverseIsSetThroughItsNumberDialog)
{
    ASSERT_TRUE(o.AddLists({kArtNet}));
    ASSERT_TRUE(o.SelectLists({0}));
    o.Frames(2);
    CheckUndone(
        "universe", [&] {
            Click(window->GetIdentifierButton());
            ASSERT_NE(window->GetUniverseDialog(), nullptr);
            // Sets the whole byte: 18 splits into sub-net 1 and universe 2, the text awaited
            // below.
            window->GetUniverseDialog()->SetValue(18);
            // Ends the dialog as Ok would, without going through keys or buttons.
            window->GetUniverseDialog()->SetDialogResult(1);
        },
        [&] { return ListCell(1, 0).text == "Sub.Uni 1.2"; });
    EXPECT_EQ(window->GetUniverseDialog(), nullptr);
}

TEST_F(WindowActionManagerTest, ExecuteFiresWhileHeld)
{
    ASSERT_TRUE(o.AddLists({kUdp}));
    ASSERT_TRUE(o.AddActions(0, {16}));
    ASSERT_TRUE(o.SelectLists({0}));
    ASSERT_TRUE(o.SelectActions(0, {0}));
    o.Frames(2);
    // The preparations may have left undo steps, so the test compares with this count instead of
    // expecting zero.
    const std::size_t undo = o.hub.GetUndoCount();
    // Only the press, without its release, so the action can be seen active while the button is
    // held.
    Press(window->GetExecuteButton());
    EXPECT_TRUE(o.Until([&] { return o.Action(0, 0)->GetActive(); }));
    Release(window->GetExecuteButton());
    o.Frames(2);
    EXPECT_EQ(o.hub.GetUndoCount(), undo) << "Execute is no edit";
}

TEST_F(WindowActionManagerTest, CopyCutAndPasteThroughTheClipboard)
{
    // The clipboard is reached through a static Get and not through the window, so the test can
    // inspect what the commands leave in it.
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    ASSERT_NE(clipboard, nullptr);
    ASSERT_TRUE(o.AddLists({kUdp}));
    ASSERT_TRUE(o.AddActions(0, {16, 16, 16}));
    ASSERT_TRUE(o.SelectLists({0}));
    // The engine selects each action it adds.
    ASSERT_TRUE(o.SelectActions(0, {}));
    o.Frames(2);

    // Cut with nothing selected only empties the clipboard.
    clipboard->AddText("something");
    bool handled = false;
    // Command 4 is cut, 5 is copy and 6 is paste.
    window->OnCommand(4, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(clipboard->GetCount(), 0u);
    // Gives a wrongly sent removal time to arrive before the actions are counted.
    o.Frames(5);
    EXPECT_EQ(o.List(0)->GetActionCount(), 3u);

    ASSERT_TRUE(o.SelectActions(0, {0, 1, 2}));
    o.Frames(2);
    handled = false;
    window->OnCommand(5, handled);
    // Read without waiting: the copy is on the clipboard by the time the command returns.
    EXPECT_EQ(clipboard->GetCount(), 3u);
    EXPECT_EQ(clipboard->PeekItem(0)->GetKind(), ClipboardKind::Action);

    // Three pasted after the first selected action, then undone.
    ASSERT_TRUE(o.SelectActions(0, {0}));
    o.Frames(2);
    CheckUndone(
        "paste", [&] {
            // The three copies join the three actions already there, which gives the six awaited
            // below.
            handled = false;
            window->OnCommand(6, handled);
        },
        [&] { return o.List(0)->GetActionCount() == 6; });
    ASSERT_TRUE(o.Until([&] { return o.List(0)->GetActionCount() == 3; }));

    // Cut removes what it copied.
    ASSERT_TRUE(o.SelectActions(0, {1}));
    o.Frames(2);
    CheckUndone(
        "cut", [&] {
            handled = false;
            window->OnCommand(4, handled);
        },
        [&] { return o.List(0)->GetActionCount() == 2; });
    // The cut replaced the three copied items with its own single one, and undoing the cut did not
    // take that back.
    EXPECT_EQ(clipboard->GetCount(), 1u);
}

TEST_F(WindowActionManagerTest, KeysWorkTheActionButtonsAndStepToTheEnds)
{
    ASSERT_TRUE(o.AddLists({kUdp}));
    ASSERT_TRUE(o.AddActions(0, {16, 16, 16}));
    ASSERT_TRUE(o.SelectLists({0}));
    ASSERT_TRUE(o.SelectActions(0, {}));
    o.Frames(2);
    // With nothing to remove the key is left unhandled, free for someone else to use.
    EXPECT_FALSE(Key(SDLK_DELETE, true)) << "no action selected";
    ASSERT_TRUE(o.SelectActions(0, {1}));
    o.Frames(2);
    // From row 1 of three, End goes straight to row 2 and Home then to row 0; neither stops at a
    // neighbour.
    EXPECT_TRUE(Key(SDLK_END, true));
    EXPECT_TRUE(o.Holds(o.actions, std::vector<CPrxAction*>{o.Action(0, 2)}));
    EXPECT_TRUE(Key(SDLK_HOME, true));
    EXPECT_TRUE(o.Holds(o.actions, std::vector<CPrxAction*>{o.Action(0, 0)}));
    // The Delete key works through the remove button, so the button must first catch up with the
    // new selection.
    o.Frames(2);
    EXPECT_TRUE(Key(SDLK_DELETE, true));
    // The up follows at once, which makes it a short press: one action goes and two remain, where
    // a long press would have emptied the list.
    EXPECT_TRUE(Key(SDLK_DELETE, false));
    EXPECT_TRUE(o.Until([&] { return o.List(0)->GetActionCount() == 2; }));
}

TEST_F(WindowActionManagerTest, PlintheElementsLandAfterTheSelectedAction)
{
    ASSERT_TRUE(o.AddLists({kPlinthe}));
    // Two different types, 0 and 4, so the order afterwards shows where the new elements went in.
    ASSERT_TRUE(o.AddActions(0, {0, 4}));
    ASSERT_TRUE(o.SelectLists({0}));
    ASSERT_TRUE(o.SelectActions(0, {0}));
    o.Frames(2);
    Click(window->GetAddActionButton());
    CDialogActionTouchScreenType* dialog = window->GetTouchTypeDialog();
    ASSERT_NE(dialog, nullptr);
    // The row number is the element type here, and the spinner says how many to add: three of type
    // 7.
    dialog->PressRow(7);
    dialog->GetSpinner()->SetValue(3);
    bool handled = false;
    dialog->OnKeyDown(SDLK_RETURN, handled);
    dialog->OnKeyUp(SDLK_RETURN, handled);
    // Two plus three. The count must be right before rows 3 and 4 are looked at below.
    ASSERT_TRUE(o.Until([&] { return o.List(0)->GetActionCount() == 5; }));
    // The types are polled on their own, as they can arrive after the count. The expected order is
    // 0, 7, 7, 7, 4.
    EXPECT_TRUE(o.Until([&] {
        return o.Action(0, 0)->GetType() == 0 && o.Action(0, 1)->GetType() == 7 && o.Action(0, 2)->GetType() == 7 &&
               o.Action(0, 3)->GetType() == 7 && o.Action(0, 4)->GetType() == 4;
    }));
    EXPECT_EQ(window->GetTouchTypeDialog(), nullptr);
}

TEST_F(WindowActionManagerTest, MidiDeviceAndPageLabelsOpenFromTheirButtons)
{
    ASSERT_TRUE(o.AddLists({kMidi, kPlinthe}));
    o.List(0)->SetIdentifier(CArgument::CArgumentOfUnsigned(1));
    // The identifier must have arrived before the dialog opens, because the dialog takes its
    // starting device from it.
    ASSERT_TRUE(o.Until([&] { return ListCell(1, 0).text == "MIDI 2"; }));
    ASSERT_TRUE(o.SelectLists({0}));
    o.Frames(2);
    CheckUndone(
        "MIDI device", [&] {
            Click(window->GetIdentifierButton());
            ASSERT_NE(window->GetMidiDialog(), nullptr);
            // The stored number, counted from zero, while the list shows the same device as "MIDI
            // 2".
            EXPECT_EQ(window->GetMidiDialog()->GetDevice(), 1u);
            // Row 0 is device 0, which the list then shows as "MIDI 1".
            window->GetMidiDialog()->PressRow(0);
            window->GetMidiDialog()->SetDialogResult(1);
        },
        [&] { return ListCell(1, 0).text == "MIDI 1"; });
    EXPECT_EQ(window->GetMidiDialog(), nullptr);

    // Page labels belong to the Plinthe list, so the selection moves there before the button is
    // pressed.
    ASSERT_TRUE(o.SelectLists({1}));
    o.Frames(2);
    Click(window->GetPageLabelsButton());
    ASSERT_NE(window->GetPageLabelsDialog(), nullptr);
    // Closes with Ok but without a change; only the opening and the clean-up of the dialog are
    // checked here.
    window->GetPageLabelsDialog()->SetDialogResult(1);
    o.Frames(2);
    EXPECT_EQ(window->GetPageLabelsDialog(), nullptr);
}

} // namespace
