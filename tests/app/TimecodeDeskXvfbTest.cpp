// A timecode list built and played from the desk's own screen, driven with
// xdotool on a real X server: the desk starts on four 16-bit dimmers
// (Art-Net to 127.0.0.1). F8 and F4 show the action manager, "Add" and a
// double click on "Timecode" add a list, "Edit" shows its timeline. "Add"
// there gives an action; in the action editor below, the trigger's "Change"
// takes "00:00:02:00" typed, "Add" gives an OSC task sending "/go" to
// 127.0.0.1:9100 and a Programmer "Clear" task. Space plays the internal
// timecode: at two seconds oscdump hears "/go" and the dimmers set with
// "1 thru 4 @ 50" go from 127 to 0 on the wire. Backspace stops the
// timecode, a long press on "Remove" confirmed empties the list and Ctrl+Z
// brings the action back; the show the desk saves holds the trigger and
// both tasks. The run lives in a network namespace of its own.
#include "DeskRun.h"
#include "ShowQuery.h"
#include "XvfbChild.h"
#include "support/RunCommand.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "gui/dialogs/DialogIp.h"
#include "gui/dialogs/DialogNotification.h"
#include "gui/dialogs/DialogString.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/actions/AreaGroupTimecode.h"
#include "gui/windows/actions/AreaTimeAction.h"
#include "gui/windows/actions/AreaTimeSection.h"
#include "gui/windows/actions/AreaTimeline.h"
#include "gui/windows/actions/AreaTriggerValue.h"
#include "gui/windows/actions/DialogActionSource.h"
#include "gui/windows/actions/DialogActionTaskType.h"
#include "gui/windows/actions/DialogTimecode.h"
#include "gui/windows/actions/WindowAction.h"
#include "gui/windows/actions/WindowActionManager.h"
#include "gui/windows/actions/WindowActionTimecode.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionTask.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/actions/PrxSelectionActionlist.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/timecode/PrxTimecodeManager.h"
#include "utils/net/IpAddress.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using desktest::Query;

const char* const kChildFlag = "STAGORIN_TIMECODE_DESK_UNDER_XVFB";
constexpr std::int32_t kPageManager = 10;
constexpr std::int32_t kPageTimecode = 11;
constexpr std::int32_t kSourceTimecode = 10;
constexpr std::int32_t kTaskOsc = 3;
constexpr std::int32_t kTaskProgrammer = 19;

const std::string kShow = desktest::ShowText(desktest::kArtNetStage, desktest::FourWideDimmers());

using desktest::DeskRun;
using desktest::Wire;

bool Dimmers(const std::vector<int>& levels, int level)
{
    for (int coarse : {1, 3, 5, 7})
        if (levels[std::size_t(coarse - 1)] != level)
            return false;
    return true;
}

// The action's task of the kind, or null.
CPrxActionTask* TaskOfKind(CPrxAction* action, std::int32_t kind)
{
    for (std::uint32_t t = 0; action && t < action->GetTaskCount(); ++t)
        if (CPrxActionTask* task = action->GetTask(std::int32_t(t)); task && task->GetKind() == kind)
            return task;
    return nullptr;
}

// The row of the action's task, or -1.
std::int32_t RowOf(CPrxAction* action, const CPrxActionTask* task)
{
    for (std::uint32_t t = 0; action && t < action->GetTaskCount(); ++t)
        if (action->GetTask(std::int32_t(t)) == task)
            return std::int32_t(t);
    return -1;
}

void DriveTimecodeList()
{
    DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    CPrxActionManager& lists = *hub->GetActionManager();
    CPrxDashboardDisplay& display = *hub->GetDashboardDisplay();
    CPrxCommandLine* line = hub->GetCommandLine();
    CPrxTimecodeManager* timecode = hub->GetTimecodeManager();
    ASSERT_TRUE(desk.RunUntil([&] { return hub->GetFixtureManager()->GetCount(false) == 4; }));

    auto* manager = WindowOf<CWindowActionManager>(desk.main->GetDisplay(), "CWindowActionManager");
    auto* page = WindowOf<CWindowActionTimecode>(desk.main->GetDisplay(), "CWindowActionTimecode");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(page, nullptr);
    CWindowAction* editor = page->GetEditor();

    Wire wire;
    ASSERT_TRUE(wire.Start());
    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    const auto click = [&](const CPoint& point, int count = 1) {
        return Xdo(desk.At(point) + " click --repeat " + std::to_string(count) + " --delay 80 1");
    };
    // Empties the open dialog's field with Backspace taps, then types the text and Return.
    const auto retype = [&](CAreaEditField* field, const std::string& text) {
        const std::string taps = std::to_string(field->GetText().size() + 2);
        return Xdo("key --repeat " + taps + " --delay 40 BackSpace") &&
               desk.RunUntil([&] { return field->GetText().empty(); }) &&
               Xdo("type --delay 60 '" + text + "'") && desk.RunUntil([&] { return field->GetText() == text; }) &&
               Xdo("key Return");
    };

    // "1 thru 4 @ 50": the dimmers at half on the wire. Typed here, where
    // Space is the command line's, not the timecode page's play key.
    ASSERT_TRUE(Xdo("type --delay 60 '1 thru 4 @ 50'"));
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 thru 4 @ 50"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(desk.RunUntil([&] { return wire.Seen([](const std::vector<int>& l) { return Dimmers(l, 127); }); }))
        << wire.Text({1, 3, 5, 7});

    // F8 and F4: the action manager; "Add" and a double click on "Timecode".
    ASSERT_TRUE(Xdo("key F8"));
    ASSERT_TRUE(desk.RunUntil([&] { return display.GetPage() >= 0 && display.GetPage() != 33; }));
    ASSERT_TRUE(Xdo("key F4"));
    ASSERT_TRUE(desk.RunUntil([&] { return display.GetPage() == kPageManager && manager->IsVisible(); }))
        << display.GetPage();
    ASSERT_TRUE(click(Middle(manager->GetAddListButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return manager->GetSourceDialog() != nullptr; }));
    CDialogActionSource* source = manager->GetSourceDialog();
    source->GetGrid()->ScrollToRow(kSourceTimecode, true);
    desk.Frames(0.3);
    ASSERT_TRUE(click(CellMiddle(source->GetGrid(), 0, kSourceTimecode), 2));
    ASSERT_TRUE(desk.RunUntil([&] { return lists.GetActionlistCount() == 1; })) << lists.GetActionlistCount();
    CPrxActionlist* list = lists.GetActionlist(0);
    ASSERT_TRUE(desk.RunUntil([&] { return list->GetSourceKind() == kSourceTimecode; })) << list->GetSourceKind();

    // The list selected and "Edit": the timeline page with the editor below.
    ASSERT_TRUE(click(CellMiddle(manager->GetListGrid(), 0, 0)));
    ASSERT_TRUE(desk.RunUntil([&] {
        return hub->GetSelectionActionlist()->GetCount() == 1 && hub->GetSelectionActionlist()->GetItem(0) == list;
    }));
    ASSERT_TRUE(click(Middle(manager->GetEditButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return display.GetPage() == kPageTimecode && page->IsVisible(); }))
        << display.GetPage();
    ASSERT_TRUE(desk.RunUntil([&] { return page->GetActionlist() == list && page->GetAddButton()->IsEnabled(); }));

    // "Add": an action at 00:00:00, its bar in the first section; a press
    // on the bar shows it in the editor.
    ASSERT_TRUE(click(Middle(page->GetAddButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return list->GetActionCount() == 1; })) << list->GetActionCount();
    CPrxAction* action = list->GetAction(0);
    CAreaTimeSection* first = page->GetTimeline()->GetSection(0);
    ASSERT_TRUE(desk.RunUntil([&] {
        return !first->GetBars().empty() && first->GetBars()[0]->IsVisible() &&
               first->GetBars()[0]->GetAction() == action;
    }));
    ASSERT_TRUE(click(Middle(first->GetBars()[0])));
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetShownAction() == action; }));
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetTriggerValueGroup()->IsVisible(); }));

    // The trigger's "Change": "00:00:02:00" typed and Return.
    ASSERT_TRUE(click(Middle(editor->GetTriggerValueGroup()->GetChangeButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetEditing() == CWindowAction::EEdit::TriggerTimecode; }));
    auto* time = static_cast<CDialogTimecode*>(editor->GetEditor());
    ASSERT_TRUE(retype(time->GetField(), "00:00:02:00"));
    EXPECT_TRUE(desk.RunUntil([&] {
        const CArgument value = action->GetTriggerValue();
        return value.GetKind() == ArgumentKind::Timecode && value.ToText() == "00:00:02:00";
    })) << action->GetTriggerValue().ToText();
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetEditor() == nullptr; }));

    // "Add", the row "OSC" and Ok: an OSC task; its identifier and first
    // parameter typed into the dialogs a double click opens.
    const auto addTask = [&](std::int32_t kind) {
        ASSERT_TRUE(click(Middle(editor->GetAddButton())));
        ASSERT_TRUE(desk.RunUntil([&] { return editor->GetEditing() == CWindowAction::EEdit::TaskType; }));
        auto* chooser = static_cast<CDialogActionTaskType*>(editor->GetEditor());
        chooser->GetGrid()->ScrollToRow(kind, true);
        desk.Frames(0.3);
        ASSERT_TRUE(click(CellMiddle(chooser->GetGrid(), 0, kind)));
        ASSERT_TRUE(desk.RunUntil([&] { return chooser->GetChosen() == kind; })) << chooser->GetChosen();
        ASSERT_TRUE(click(Middle(chooser->GetOkButton())));
        ASSERT_TRUE(desk.RunUntil([&] { return TaskOfKind(action, kind) != nullptr; })) << action->GetTaskCount();
        ASSERT_TRUE(desk.RunUntil([&] { return editor->GetEditor() == nullptr; }));
    };
    ASSERT_NO_FATAL_FAILURE(addTask(kTaskOsc));
    CPrxActionTask* osc = TaskOfKind(action, kTaskOsc);
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetTaskGrid()->GetRowCount() == 1; }));
    ASSERT_TRUE(click(CellMiddle(editor->GetTaskGrid(), 1, RowOf(action, osc)), 2));
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetEditing() == CWindowAction::EEdit::CellAddress; }));
    ASSERT_TRUE(retype(static_cast<CDialogIp*>(editor->GetEditor())->GetField(), "127.0.0.1:9100"));
    EXPECT_TRUE(desk.RunUntil([&] {
        const CIpAddress address = osc->GetIdentifier().GetIpAddress();
        return address.GetHostOrder() == CIpAddress::Loopback().GetHostOrder() && address.GetPort() == 9100;
    })) << osc->GetIdentifier().ToText();
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetEditor() == nullptr; }));
    ASSERT_TRUE(click(CellMiddle(editor->GetTaskGrid(), 4, RowOf(action, osc)), 2));
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetEditing() == CWindowAction::EEdit::CellText; }));
    ASSERT_TRUE(retype(static_cast<CDialogString*>(editor->GetEditor())->GetField(), "/go"));
    EXPECT_TRUE(desk.RunUntil([&] { return osc->GetArgument1().GetString() == "/go"; }))
        << osc->GetArgument1().ToText();
    ASSERT_TRUE(desk.RunUntil([&] { return editor->GetEditor() == nullptr; }));

    // A Programmer task: its first feature is "Clear".
    ASSERT_NO_FATAL_FAILURE(addTask(kTaskProgrammer));
    ASSERT_TRUE(desk.RunUntil([&] { return action->GetTaskCount() == 2; })) << action->GetTaskCount();

    // Space plays: at two seconds "/go" at 9100 and the dimmers at 0.
    const std::filesystem::path dump = std::filesystem::path(std::getenv("HOME")) / "oscdump.txt";
    std::string dumper;
    ASSERT_TRUE(RunCommand("timeout 60 oscdump -L 9100 > '" + dump.string() + "' 2>&1 & echo $!", &dumper));
    desk.Frames(0.5);
    ASSERT_TRUE(wire.Seen([](const std::vector<int>& l) { return Dimmers(l, 127); }) || Dimmers(wire.newest, 127))
        << wire.Text({1, 3, 5, 7});
    ASSERT_TRUE(Xdo("key space"));
    ASSERT_TRUE(desk.RunUntil([&] { return timecode->IsRunning(); }));
    EXPECT_TRUE(desk.RunUntil([&] { return wire.Seen([](const std::vector<int>& l) { return Dimmers(l, 0); }); }))
        << wire.Text({1, 3, 5, 7});
    EXPECT_TRUE(timecode->GetTimecode().ToTime().GetTotalMilliseconds() >= 2000) << timecode->GetTimecode().ToText();
    EXPECT_TRUE(desk.RunUntil([&] { return ReadWholeFile(dump).find("/go") != std::string::npos; }, 5.0))
        << ReadWholeFile(dump);
    if (dumper.find_first_not_of("0123456789\n") == std::string::npos && !dumper.empty())
        RunCommand("kill " + dumper.substr(0, dumper.find('\n')) + " 2>/dev/null; true");

    // Backspace stops: the group reads 00:00:00:00 again.
    ASSERT_TRUE(Xdo("key BackSpace"));
    EXPECT_TRUE(desk.RunUntil([&] {
        return !timecode->IsRunning() && page->GetTimecodeGroup()->GetText() == "00:00:00:00";
    })) << page->GetTimecodeGroup()->GetText();

    // A long press on "Remove", confirmed: the list is empty; Ctrl+Z
    // brings the action back with its trigger and tasks.
    ASSERT_TRUE(Xdo(desk.At(Middle(page->GetRemoveButton())) + " mousedown 1"));
    ASSERT_TRUE(desk.RunUntil([&] { return page->GetConfirmDialog() != nullptr; }));
    ASSERT_TRUE(Xdo("mouseup 1"));
    CDialogNotification* confirm = page->GetConfirmDialog();
    desk.Frames(0.3);
    ASSERT_TRUE(click(Middle(confirm->GetOkButton())));
    EXPECT_TRUE(desk.RunUntil([&] { return list->GetActionCount() == 0; })) << list->GetActionCount();
    ASSERT_TRUE(Xdo("key ctrl+z"));
    ASSERT_TRUE(desk.RunUntil([&] { return list->GetActionCount() == 1 && list->GetAction(0)->GetTaskCount() == 2; }))
        << list->GetActionCount();
    wire.live.Stop();
}

void DriveAndReadTheSavedShow()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    DriveTimecodeList();
    if (::testing::Test::HasFatalFailure())
        return;
    // The show the desk saved on its way out holds the list, the trigger
    // and both tasks.
    const std::filesystem::path show = desktest::DataFolder() / "show01.xml";
    EXPECT_TRUE(RunCommand("xmllint --noout '" + show.string() + "'"));
    const std::string list = "/show/actions/actionlist[1]";
    EXPECT_EQ(Query(show, "string(" + list + "/@source)"), "Timecode");
    EXPECT_EQ(Query(show, "count(" + list + "/action)"), "1");
    EXPECT_EQ(Query(show, "string(" + list + "/action[1]/trigger/@type)"), "TC");
    EXPECT_EQ(Query(show, "string(" + list + "/action[1]/trigger)"), "00:00:02:00");
    const std::string tasks = list + "/action[1]/tasks/task";
    EXPECT_EQ(Query(show, "count(" + tasks + ")"), "2");
    EXPECT_EQ(Query(show, "normalize-space(" + tasks + "[@type=\"OSC\"]/identifier)"), "127.0.0.1:9100");
    EXPECT_EQ(Query(show, "count(" + tasks + "[@type=\"OSC\"]//*[text()=\"/go\"])"), "1");
    EXPECT_EQ(Query(show, "string(" + tasks + "[@type=\"Programmer\"]/@feature)"), "Clear");
}

TEST(TimecodeDeskXvfb, ATimecodeListBuiltOnTheTimelinePlaysItsTasks)
{
    DriveTheDeskUnderXvfb(kChildFlag, "timecode-desk-xvfb-", "1280x800x24", "TimecodeDeskXvfb.*", true,
                          DriveAndReadTheSavedShow);
}

} // namespace
