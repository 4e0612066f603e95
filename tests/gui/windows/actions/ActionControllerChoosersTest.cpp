// The controller chooser where the action windows open it, over the
// program's action manager on the real engine thread with controllers the
// test reports to the hub: "Set Identifier" on a GPI list lists the
// controllers with inputs (no Tessor) and sets the chosen address, on a
// DMX input list the chosen port letter as well; the action editor offers
// the chooser for a task a known controller can perform, and the typed
// address otherwise.
#include "ActionWindowsRig.h"
#include "../vessa/ControllerReports.h"

#include "gui/dialogs/DialogIp.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/actions/WindowAction.h"
#include "gui/windows/actions/WindowActionManager.h"
#include "gui/windows/vessa/DialogSelectVessa.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionTask.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxSelectionActionTask.h"
#include "proxy/vessa/PrxVessaManager.h"

#include <gtest/gtest.h>

namespace {

using action_windows_test::ActionWindowsRig;
using controller_reports::Ip;

// Trigger sources and task kinds are two separate number ranges. The first three constants go to
// AddLists as sources, the last two to AddTask, SelectTask checks and the chooser's task filter as
// kinds, so one must not stand in for the other.
constexpr std::int32_t kDmxInput = 1;
constexpr std::int32_t kGpi = 6;
constexpr std::int32_t kUdp = 7;
constexpr std::int32_t kTaskGpo = 0;
constexpr std::int32_t kTaskOsc = 3;
const CVersionNumber kNew(9, 0, 0);

// Presses and releases at the same point, because the click needs both halves. The ASSERT ends
// only this helper when the button is disabled; the calling test goes on and notices the missing
// dialog itself.
void Click(CAreaButtonSoft* button)
{
    ASSERT_TRUE(button->IsEnabled()) << button->GetName();
    bool handled = false;
    button->OnPointerDown(CPoint(2, 2), 1, handled);
    button->OnPointerUp(CPoint(2, 2), handled);
}

class ActionControllerChoosersTest : public ::testing::Test
{
protected:
    ActionControllerChoosersTest()
    {
        // The row counts in the tests below follow from these three reports. The letters are the
        // DMX ports: "AB" gives the Brendix2 two rows in a DMX input chooser and "A" gives the
        // Tessor one, while the Pindle2 is reported without letters and has no row there.
        controller_reports::Report(o.rig.hub, {{7, "10.77.1.2", "Brendix2", kNew, "0.0.0.0", "AB"},
                                              {6, "10.77.1.3", "Tessor", kNew, "0.0.0.0", "A"},
                                              {9, "10.77.1.5", "Pindle2", kNew}});
    }

    ActionWindowsRig o;
};

TEST_F(ActionControllerChoosersTest, SetIdentifierOnAGpiListPicksAControllerWithInputs)
{
    auto* window = new CWindowActionManager(&o.root, &o.rig.hub);
    o.root.AddChild(window);
    window->SetRect(CRect(0, 0, 1180, 480));
    o.root.SetVisible(true);
    ASSERT_TRUE(o.AddLists({kGpi}));
    ASSERT_TRUE(o.SelectLists({0}));
    // Click insists on an enabled button, so the list is selected first and two frames run before
    // the button is pressed.
    o.Frames(2);
    Click(window->GetIdentifierButton());
    CDialogSelectVessa* chooser = window->GetVessaDialog();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(window->GetModalChild(), chooser);
    EXPECT_EQ(chooser->GetSourceFilter(), kGpi);
    // The Tessor has no GPI.
    ASSERT_EQ(chooser->GetRowCount(), 2u);
    EXPECT_EQ(chooser->GetRowText(0), "Brendix2");
    EXPECT_EQ(chooser->GetRowText(1), "Pindle2");
    // Row 0 is the Brendix2. Result 1 ends the dialog as Ok; the new address comes back by way of
    // the engine thread, so the test polls the list's cell instead of reading it at once.
    chooser->OnRowPress(0);
    chooser->SetDialogResult(1);
    ASSERT_TRUE(o.Until([&] {
        std::string text;
        CColourRgba colour;
        bool selected = false;
        std::vector<CQuorvixImage> icons;
        window->GetListCell(1, 0, text, colour, selected, icons);
        return text == "10.77.1.2";
    }));
    EXPECT_EQ(window->GetVessaDialog(), nullptr);
    // The cell above shows the address as text; this checks the list's own identifier as well.
    EXPECT_TRUE(o.manager.GetActionlist(0)->GetIdentifier().GetIpAddress().Equals(Ip("10.77.1.2")));
}

TEST_F(ActionControllerChoosersTest, ADmxInputListPresetsAndTakesThePortLetter)
{
    auto* window = new CWindowActionManager(&o.root, &o.rig.hub);
    o.root.AddChild(window);
    window->SetRect(CRect(0, 0, 1180, 480));
    o.root.SetVisible(true);
    ASSERT_TRUE(o.AddLists({kDmxInput}));
    ASSERT_TRUE(o.SelectLists({0}));
    // Port 1 is the letter B, counted from A as 0. The chooser presets its row from this
    // identifier, so the test waits until the list reports the port before it opens the dialog.
    o.manager.GetActionlist(0)->SetIdentifier(CArgument::CArgumentOfIpAddress(Ip("10.77.1.2", 1)));
    ASSERT_TRUE(o.Until([&] { return o.manager.GetActionlist(0)->GetIdentifier().GetIpAddress().GetPort() == 1; }));
    Click(window->GetIdentifierButton());
    CDialogSelectVessa* chooser = window->GetVessaDialog();
    ASSERT_NE(chooser, nullptr);
    // Brendix2 A and B, Tessor A; port 1 of 10.77.1.2 is its B.
    ASSERT_EQ(chooser->GetRowCount(), 3u);
    EXPECT_EQ(chooser->GetSelectedRow(), 1);
    EXPECT_EQ(chooser->GetRowSubText(1), "10.77.1.2:B");
    chooser->OnRowPress(2);
    chooser->SetDialogResult(1);
    ASSERT_TRUE(o.Until([&] {
        const CIpAddress identifier = o.manager.GetActionlist(0)->GetIdentifier().GetIpAddress();
        return identifier.Equals(Ip("10.77.1.3")) && identifier.GetPort() == 0;
    }));
}

TEST_F(ActionControllerChoosersTest, TheEditorChoosesAControllerOnlyForATaskOneCanPerform)
{
    auto* window = new CWindowAction(&o.root, &o.rig.hub);
    o.root.AddChild(window);
    window->SetRect(CRect(0, 0, 1180, 600));
    o.root.SetVisible(true);
    // The steps build on each other: the list must exist before its action, and both before they
    // are selected. The && stops at the first that fails.
    ASSERT_TRUE(o.AddLists({kUdp}) && o.AddActions(0, {16}) && o.SelectLists({0}) && o.SelectActions(0, {0}));
    CPrxAction* action = o.Action(0, 0);
    ASSERT_TRUE(o.Until([&] { return window->GetShownAction() == action; }));
    // With -1 a task goes to the end, so the GPO task becomes task 0 and the OSC task becomes task
    // 1, which the wait below confirms together with the grid's two rows.
    action->AddTask(kTaskGpo, -1);
    action->AddTask(kTaskOsc, -1);
    ASSERT_TRUE(o.Until([&] {
        return window->GetTaskGrid()->GetRowCount() == 2u && action->GetTask(0)->GetKind() == kTaskGpo &&
               action->GetTask(1)->GetKind() == kTaskOsc;
    }));

    // GPO: the Pindle2 can switch outputs, so it is chosen.
    window->GetTaskGrid()->SetSelection(CRect(1, 0, 1, 1));
    // The double click acts on the selected task, so the selection has to reach the hub before it
    // is sent.
    ASSERT_TRUE(o.Until([&] { return o.hub.GetSelectionActionTask()->GetCount() == 1u; }));
    window->OnTaskDoubleClick(1, 0);
    // The cast gives null both when no editor opened and when another kind of dialog did; the
    // message on the next check tells the two apart.
    auto* chooser = dynamic_cast<CDialogSelectVessa*>(window->GetEditor());
    ASSERT_NE(chooser, nullptr) << (window->GetEditor() ? window->GetEditor()->GetName() : "no editor") << " kind "
                                << action->GetTask(0)->GetKind() << " modal " << (window->GetModalChild() != nullptr)
                                << " controllers " << o.hub.GetVessaManager()->CountWithTaskFeature(kTaskGpo);
    EXPECT_EQ(chooser->GetTaskFilter(), kTaskGpo);
    ASSERT_EQ(chooser->GetRowCount(), 1u);
    EXPECT_EQ(chooser->GetRowText(0), "Pindle2");
    chooser->OnRowPress(0);
    chooser->SetDialogResult(1);
    // Waits for two things, the editor closed and the address stored, because the next half opens
    // another editor in the same window.
    ASSERT_TRUE(o.Until([&] {
        return window->GetEditor() == nullptr && action->GetTask(0)->GetIdentifier().GetIpAddress().Equals(Ip("10.77.1.5"));
    }));

    // OSC: no controller sends OSC, so the address is typed.
    window->GetTaskGrid()->SetSelection(CRect(1, 1, 1, 1));
    // The count is already 1 from the GPO task, so waiting for it would pass at once. Comparing
    // the selected item itself makes sure that the selection has moved to task 1.
    ASSERT_TRUE(o.Until([&] { return o.hub.GetSelectionActionTask()->GetItem(0) == action->GetTask(1); }));
    window->OnTaskDoubleClick(1, 1);
    EXPECT_NE(dynamic_cast<CDialogIp*>(window->GetEditor()), nullptr);
}

} // namespace
