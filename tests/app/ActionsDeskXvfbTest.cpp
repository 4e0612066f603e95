// Show control on the desk's own screen, driven with xdotool on a real X
// server: the desk starts on four 16-bit dimmers (Art-Net to 127.0.0.1) and
// a show with a UDP list "Remote" (its action "Clear" runs a Programmer
// "Clear" task) and a GPI list "Buttons". F8 and F4 show the action manager;
// "Add" and a double click on "UDP" add "UDP 01", "Add" there gives
// "Action01", renamed "Go" by typing. "1 thru 4 @ 50" typed, "Execute" held
// on "Clear" takes the dimmers on the wire from 127 to 0. "Edit" shows the
// action editor on "Clear" with its Programmer task, Right steps to the next
// action and Escape goes back; on "Flash" of "Buttons" the trigger type is
// chosen in the editor's chooser and the engine holds it. "Learn" and the
// text "CLEAR" sent over UDP make "CLEAR" the trigger, which then clears the
// dimmers again; Ctrl+C, Ctrl+V, Delete and Ctrl+Z work on the actions, and
// the show the desk saves holds lists, labels and triggers. The run lives in
// a network namespace of its own.
#include "DeskRun.h"
#include "ShowQuery.h"
#include "XvfbChild.h"
#include "support/RunCommand.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/actions/AreaFlank.h"
#include "gui/windows/actions/AreaTriggerType.h"
#include "gui/windows/actions/DialogActionSource.h"
#include "gui/windows/actions/DialogActionTriggerType.h"
#include "gui/windows/actions/WindowAction.h"
#include "gui/windows/actions/WindowActionManager.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/actions/PrxSelectionActionlist.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixtureManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using desktest::Query;

const char* const kChildFlag = "STAGORIN_ACTIONS_DESK_UNDER_XVFB";
constexpr std::int32_t kPageManager = 10;
constexpr std::int32_t kPageEditor = 12;

const std::string kActions =
    "<actions>"
    "<actionlist enabled=\"true\" label=\"Remote\" source=\"UDP\">"
    "<identifier><argument type=\"Unsigned\">0</argument></identifier>"
    "<action label=\"Clear\"><trigger type=\"String\" flank=\"Change\"></trigger>"
    "<tasks><task type=\"Programmer\" feature=\"Clear\" function=\"Set\" /></tasks></action>"
    "<action label=\"Other\"><trigger type=\"String\" flank=\"Change\"></trigger></action>"
    "</actionlist>"
    "<actionlist enabled=\"true\" label=\"Buttons\" source=\"GPI\">"
    "<action label=\"Flash\"><trigger type=\"Channel\" flank=\"Down\"></trigger></action>"
    "</actionlist>"
    "</actions>\n";

const std::string kShow = desktest::ShowText(desktest::kArtNetStage, desktest::FourWideDimmers(), kActions);

using desktest::DeskRun;
using desktest::Wire;

bool Dimmers(const std::vector<int>& levels, int level)
{
    for (int coarse : {1, 3, 5, 7})
        if (levels[std::size_t(coarse - 1)] != level)
            return false;
    return true;
}

void DriveShowControl()
{
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CPrxActionManager& lists = *hub->GetActionManager();
    CPrxDashboardDisplay& display = *hub->GetDashboardDisplay();
    CPrxCommandLine* line = hub->GetCommandLine();
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetFixtureManager()->GetCount(false) == 4 && lists.GetActionlistCount() == 2 &&
               lists.GetActionlist(0)->GetActionCount() == 2 && lists.GetActionlist(1)->GetActionCount() == 1;
    })) << lists.GetActionlistCount() << " lists";
    CPrxActionlist* remote = lists.GetActionlist(0);
    CPrxActionlist* buttons = lists.GetActionlist(1);
    ASSERT_TRUE(desk.RunUntil([&] { return remote->GetLabel() == "Remote" && buttons->GetLabel() == "Buttons"; }));

    auto* manager = WindowOf<CWindowActionManager>(desk.main->GetDisplay(), "CWindowActionManager");
    auto* editor = WindowOf<CWindowAction>(desk.main->GetDisplay(), "CWindowAction");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(editor, nullptr);

    Wire wire;
    ASSERT_TRUE(wire.Start());
    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    const auto click = [&](const CPoint& point, int count = 1) {
        return Xdo(desk.At(point) + " click --repeat " + std::to_string(count) + " --delay 80 1");
    };

    // F8 (Memories) and F4 (its sub-page "Action"): the action manager.
    ASSERT_TRUE(Xdo("key F8"));
    ASSERT_TRUE(desk.RunUntil([&] { return display.GetPage() >= 0 && display.GetPage() != 33; }));
    ASSERT_TRUE(Xdo("key F4"));
    ASSERT_TRUE(desk.RunUntil([&] { return display.GetPage() == kPageManager && manager->IsVisible(); }))
        << display.GetPage();

    // "Add" and a double click on "UDP": the engine holds "UDP 01".
    ASSERT_TRUE(click(Middle(manager->GetAddListButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return manager->GetSourceDialog() != nullptr; }));
    CDialogActionSource* source = manager->GetSourceDialog();
    source->GetGrid()->ScrollToRow(7, true);
    desk.Frames(0.3);
    ASSERT_TRUE(click(CellMiddle(source->GetGrid(), 0, 7), 2));
    ASSERT_TRUE(desk.RunUntil([&] { return lists.GetActionlistCount() == 3; })) << lists.GetActionlistCount();
    CPrxActionlist* added = lists.GetActionlist(2);
    ASSERT_TRUE(desk.RunUntil([&] { return added->GetLabel() == "UDP 01"; })) << added->GetLabel();
    EXPECT_EQ(added->GetSourceKind(), 7);

    // "Add" on its actions gives "Action01"; "Rename" and "Go" typed rename it.
    ASSERT_TRUE(click(CellMiddle(manager->GetListGrid(), 0, 2)));
    ASSERT_TRUE(desk.RunUntil([&] { return manager->GetAddActionButton()->IsEnabled(); }));
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetSelectionActionlist()->GetCount() == 1 && hub->GetSelectionActionlist()->GetItem(0) == added;
    }));
    ASSERT_TRUE(click(Middle(manager->GetAddActionButton())));
    ASSERT_TRUE(desk.RunUntil([&] {
        return added->GetActionCount() == 1 && added->GetAction(0)->GetLabel() == "Action01";
    })) << added->GetActionCount();
    ASSERT_TRUE(click(CellMiddle(manager->GetActionGrid(), 0, 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return manager->GetRenameActionButton()->IsEnabled(); }));
    ASSERT_TRUE(click(Middle(manager->GetRenameActionButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return manager->GetRenameDialog() != nullptr; }));
    CDialogRename* rename = manager->GetRenameDialog();
    rename->SetNewLabel("");
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo("type --delay 60 'Go'"));
    ASSERT_TRUE(desk.RunUntil([&] { return rename->GetNewLabel() == "Go"; })) << rename->GetNewLabel();
    ASSERT_TRUE(Xdo("key Return"));
    EXPECT_TRUE(desk.RunUntil([&] { return added->GetAction(0)->GetLabel() == "Go"; }))
        << added->GetAction(0)->GetLabel();
    ASSERT_TRUE(desk.RunUntil([&] { return manager->GetRenameDialog() == nullptr; }));

    // "1 thru 4 @ 50": the dimmers at half on the wire.
    ASSERT_TRUE(Xdo("type --delay 60 '1 thru 4 @ 50'"));
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 thru 4 @ 50"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return wire.Seen([](const std::vector<int>& l) { return Dimmers(l, 127); }); }))
        << wire.Text({1, 3, 5, 7});

    std::string text;
    CColourRgba colour;
    bool selected = false;

    // "Execute" held on "Clear" of "Remote": the dimmers go to 0.
    ASSERT_TRUE(click(CellMiddle(manager->GetListGrid(), 0, 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return manager->GetActionGrid()->GetRowCount() == 2; }));
    ASSERT_TRUE(click(CellMiddle(manager->GetActionGrid(), 0, 0)));
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetSelectionAction()->GetCount() == 1 &&
               hub->GetSelectionAction()->GetItem(0) == remote->GetAction(0);
    }));
    ASSERT_TRUE(Xdo(desk.At(Middle(manager->GetExecuteButton())) + " mousedown 1"));
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const std::vector<int>& l) { return Dimmers(l, 0); }); }))
        << wire.Text({1, 3, 5, 7});
    ASSERT_TRUE(Xdo("mouseup 1"));

    // "Learn" on "Clear" and the text "CLEAR" sent to the desk's UDP port:
    // the trigger in its cell and the engine, "Learn" off again.
    CPrxAction* clear = remote->GetAction(0);
    ASSERT_TRUE(click(Middle(manager->GetLearnButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return clear->GetLearn() && manager->GetLearnButton()->IsOn(); }));
    ASSERT_TRUE(RunCommand("printf 'CLEAR' | nc -u -w1 127.0.0.1 7000"));
    EXPECT_TRUE(desk.RunUntil([&] { return clear->GetTriggerValue().ToText() == "CLEAR" && !clear->GetLearn(); }))
        << clear->GetTriggerValue().ToText();
    EXPECT_TRUE(desk.RunUntil([&] { return !manager->GetLearnButton()->IsOn(); }));
    std::vector<CQuorvixImage> icons;
    manager->GetActionCell(1, 0, text, colour, selected, icons);
    EXPECT_EQ(text, "CLEAR");
    // The dimmers set again and the same text once more take them to 0.
    ASSERT_TRUE(Xdo("type --delay 60 '1 thru 4 @ 50'"));
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return wire.Seen([](const std::vector<int>& l) { return Dimmers(l, 127); }); }))
        << wire.Text({1, 3, 5, 7});
    ASSERT_TRUE(RunCommand("printf 'CLEAR' | nc -u -w1 127.0.0.1 7000"));
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const std::vector<int>& l) { return Dimmers(l, 0); }); }))
        << wire.Text({1, 3, 5, 7});

    // "Edit": the action editor on "Clear" with its Programmer task; Right
    // steps to "Other"; Escape goes back to the manager.
    ASSERT_TRUE(click(Middle(manager->GetEditButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return display.GetPage() == kPageEditor && editor->IsVisible(); }))
        << display.GetPage();
    ASSERT_TRUE(desk.RunUntil([&] {
        return editor->GetShownAction() == remote->GetAction(0) && editor->GetTaskGrid()->GetRowCount() == 1;
    }));
    editor->GetCellContent(0, 0, text, colour, selected);
    EXPECT_EQ(text, "Programmer");
    ASSERT_TRUE(Xdo("key Right"));
    EXPECT_TRUE(desk.RunUntil([&] { return editor->GetShownAction() == remote->GetAction(1); }));
    ASSERT_TRUE(Xdo("key Escape"));
    ASSERT_TRUE(desk.RunUntil([&] { return display.GetPage() == kPageManager && manager->IsVisible(); }))
        << display.GetPage();

    // "Flash" of "Buttons" in the editor: its trigger type chosen there.
    ASSERT_TRUE(click(CellMiddle(manager->GetListGrid(), 0, 1)));
    ASSERT_TRUE(desk.RunUntil([&] { return manager->GetActionGrid()->GetRowCount() == 1; }));
    ASSERT_TRUE(click(CellMiddle(manager->GetActionGrid(), 0, 0)));
    CPrxAction* flash = buttons->GetAction(0);
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetSelectionAction()->GetCount() == 1 && hub->GetSelectionAction()->GetItem(0) == flash;
    }));
    ASSERT_TRUE(click(Middle(manager->GetEditButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return display.GetPage() == kPageEditor && editor->GetShownAction() == flash; }));
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetTriggerTypeGroup()->IsVisible(); }));
    EXPECT_TRUE(editor->GetFlankGroup()->IsVisible());
    ASSERT_TRUE(click(Middle(editor->GetTriggerTypeGroup()->GetChangeButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetTriggerTypeDialog() != nullptr; }));
    CDialogActionTriggerType* chooser = editor->GetTriggerTypeDialog();
    EXPECT_EQ(chooser->GetChosen(), 31) << "preset with the action's type";
    ASSERT_TRUE(click(CellMiddle(chooser->GetGrid(), 0, 1)));
    ASSERT_TRUE(desk.RunUntil([&] { return chooser->GetChosen() == 32; })) << chooser->GetChosen();
    ASSERT_TRUE(click(Middle(chooser->GetOkButton())));
    EXPECT_TRUE(desk.RunUntil([&] { return flash->GetTriggerType() == 32; })) << flash->GetTriggerType();
    EXPECT_TRUE(desk.RunUntil([&] { return !editor->GetFlankGroup()->IsVisible(); })) << "a binary trigger has no flank";
    EXPECT_EQ(editor->GetTriggerTypeDialog(), nullptr);
    ASSERT_TRUE(Xdo("key Escape"));
    EXPECT_TRUE(desk.RunUntil([&] { return display.GetPage() == kPageManager; })) << display.GetPage();

    // Ctrl+C and Ctrl+V duplicate "Clear", Delete removes it, Ctrl+Z brings it back.
    ASSERT_TRUE(click(CellMiddle(manager->GetListGrid(), 0, 0)));
    ASSERT_TRUE(desk.RunUntil([&] { return manager->GetActionGrid()->GetRowCount() == 2; }));
    ASSERT_TRUE(click(CellMiddle(manager->GetActionGrid(), 0, 0)));
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetSelectionAction()->GetCount() == 1 && hub->GetSelectionAction()->GetItem(0) == clear;
    }));
    ASSERT_TRUE(Xdo("key ctrl+c"));
    desk.Frames(0.2);
    ASSERT_TRUE(Xdo("key ctrl+v"));
    ASSERT_TRUE(desk.RunUntil([&] { return remote->GetActionCount() == 3; })) << remote->GetActionCount();
    EXPECT_TRUE(desk.RunUntil([&] { return remote->GetAction(1)->GetTaskCount() == 1; }));
    // One action selected, the copy or the original.
    ASSERT_TRUE(desk.RunUntil([&] { return hub->GetSelectionAction()->GetCount() == 1; }));
    ASSERT_TRUE(Xdo("key Delete"));
    ASSERT_TRUE(desk.RunUntil([&] { return remote->GetActionCount() == 2; })) << remote->GetActionCount();
    ASSERT_TRUE(Xdo("key ctrl+z"));
    ASSERT_TRUE(desk.RunUntil([&] { return remote->GetActionCount() == 3; })) << remote->GetActionCount();
    EXPECT_TRUE(desk.RunUntil([&] {
        return remote->GetAction(0)->GetLabel() == "Clear" && remote->GetAction(1)->GetTaskCount() == 1;
    }));
    wire.live.Stop();
}

void DriveAndReadTheSavedShow()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    DriveShowControl();
    if (::testing::Test::HasFatalFailure())
        return;
    // The show the desk saved on its way out: well formed, with the lists,
    // the labels and the triggers set on screen.
    const std::filesystem::path show = desktest::DataFolder() / "show01.xml";
    EXPECT_TRUE(RunCommand("xmllint --noout '" + show.string() + "'"));
    const std::string lists = "/show/actions/actionlist";
    EXPECT_EQ(Query(show, "count(" + lists + ")"), "3");
    EXPECT_EQ(Query(show, "string(" + lists + "[3]/@label)"), "UDP 01");
    EXPECT_EQ(Query(show, "string(" + lists + "[3]/@source)"), "UDP");
    EXPECT_EQ(Query(show, "string(" + lists + "[3]/action[1]/@label)"), "Go");
    EXPECT_EQ(Query(show, "string(" + lists + "[1]/action[1]/@label)"), "Clear");
    EXPECT_EQ(Query(show, "string(" + lists + "[1]/action[1]/trigger)"), "CLEAR");
    EXPECT_EQ(Query(show, "string(" + lists + "[2]/action[1]/trigger/@type)"), "Binary");
}

TEST(ActionsDeskXvfb, ListsActionsExecuteAndTheEditorFromTheScreen)
{
    DriveTheDeskUnderXvfb(kChildFlag, "actions-desk-xvfb-", "1280x800x24", "ActionsDeskXvfb.*", true,
                          DriveAndReadTheSavedShow);
}

} // namespace
