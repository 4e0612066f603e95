// Gallery pages of the action manager and its dialogs over the real engine:
// the manager on the Memories tab's "Action" with a Plinthe list, a UDP list
// (selected, with actions), a MIDI list on a device that does not exist and
// an OSC list; then the source, template, Plinthe element, MIDI device and
// page-label dialogs over it. Written to the build folder's gallery and
// checked at chosen points.
#include "ActionWindowsRig.h"
#include "../GalleryPicture.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/actions/DialogActionSource.h"
#include "gui/windows/actions/DialogActionTemplate.h"
#include "gui/windows/actions/DialogActionTriggerType.h"
#include "gui/windows/actions/DialogActionTouchScreenType.h"
#include "gui/windows/actions/DialogPageLabels.h"
#include "gui/windows/actions/DialogSelectMidi.h"
#include "gui/windows/actions/AreaFlank.h"
#include "gui/windows/actions/AreaTriggerType.h"
#include "gui/windows/actions/AreaTriggerValue.h"
#include "gui/windows/actions/WindowAction.h"
#include "gui/windows/actions/WindowActionManager.h"
#include "proxy/actions/PrxActionTask.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "utils/net/IpAddress.h"
#include "gui/windows/display/AreaDisplay.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

#include <SDL.h>

#include <initializer_list>
#include <tuple>

namespace {

using action_windows_test::ActionWindowsRig;

// Adds up the positions of the area and its parents, but stops before the topmost area, whose own
// position is left out. An area at (5, 6) in a parent at (10, 20) directly on the root gives (15,
// 26). Both tests put the display at (0, 0), so these coordinates also serve as pixel positions in
// the pictures.
CRect InRoot(const CArea2& area)
{
    CPoint at = area.GetPosition();
    for (const CArea2* a = area.GetParent(); a && a->GetParent(); a = a->GetParent())
        at = CPoint(at.GetX() + a->GetX(), at.GetY() + a->GetY());
    return CRect(at.GetX(), at.GetY(), area.GetWidth(), area.GetHeight());
}

// The cell's rectangle on the root.
CRect CellInRoot(const CAreaGrid& grid, std::uint32_t column, std::int32_t row)
{
    // Rows count from 0 below the header: with a header of 24 and rows of 20, row 2 starts 24 + 2
    // * 20 = 64 below the grid's top. No scroll offset enters the sum, so the result fits only a
    // grid that shows its first row at the top.
    const CRect at = InRoot(grid);
    const CRect cell = grid.GetColumnRect(column);
    return CRect(at.GetX() + cell.GetX(), at.GetY() + grid.GetHeaderHeight() + row * grid.GetRowHeight(),
                 cell.GetWidth(), grid.GetRowHeight());
}

TEST(ActionWindowsGallery, TheManagerAndItsDialogs)
{
    ActionWindowsRig o;
    // The order fixes the indexes used below: 0 is the Plinthe list, 1 the UDP list, 2 the MIDI
    // list and 3 the OSC list. AddLists returns once the mirror has all four, which AddActions
    // needs because it fails on a list that is not there yet.
    ASSERT_TRUE(o.AddLists({0, 7, 3, 8}));
    ASSERT_TRUE(o.AddActions(0, {0, 4, 7}));
    ASSERT_TRUE(o.AddActions(1, {16, 16, 16}));
    ASSERT_TRUE(o.AddActions(3, {16}));
    // The identifier counts from 0 while the grid shows it from 1, so 2 appears as "MIDI 3".
    o.List(2)->SetIdentifier(CArgument::CArgumentOfUnsigned(2));
    o.Action(1, 1)->SetTriggerValue(CArgument::CArgumentOfString("CLEAR"));
    o.Action(3, 0)->SetTriggerValue(CArgument::CArgumentOfString("go"));
    // Edits travel to the engine thread and back, so the text is awaited in the mirror before
    // anything is drawn from it.
    ASSERT_TRUE(o.Until([&] { return o.Action(1, 1)->GetTriggerValue().ToText() == "CLEAR"; }));
    ASSERT_TRUE(o.SelectLists({1}));
    // Picks the second action, the one with "CLEAR"; its row 1 in the action grid is checked for
    // the highlight further down.
    ASSERT_TRUE(o.SelectActions(1, {1}));

    auto* display = new CAreaDisplay(&o.root, &o.rig.hub);
    o.root.AddChild(display);
    display->SetRect(CRect(0, 0, 1280, 540));
    o.root.SetVisible(true);
    CPrxDashboardDisplay& dashboard = *o.rig.hub.GetDashboardDisplay();
    // The numbers count the keys from 0: 7 is F8 for the tab, then 3 is F4 for its sub-page
    // "Action". The order matters, because the sub-page belongs to the tab chosen first.
    for (int tab : {7, 3}) {
        // Passes at once for 7. For 3 it waits until the fourth sub-page has a name, since a press
        // sent before the tab's sub-pages have arrived would find nothing to choose.
        ASSERT_TRUE(o.Until([&] { return tab != 3 || dashboard.GetSubPageName(3) != 0; }));
        dashboard.SetPressed(tab, true);
        dashboard.SetPressed(tab, false);
    }
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 10; })) << display->GetShownPage();
    CWindowActionManager* manager = nullptr;
    // The window is found by its registered name and then cast. A missing name or a window of
    // another type both leave the pointer null, and the assertion below stops the test before it
    // is used.
    for (const auto& place : display->GetWindows())
        if (std::string(place.name) == "CWindowActionManager")
            manager = dynamic_cast<CWindowActionManager*>(place.window);
    ASSERT_NE(manager, nullptr);
    // Plays three frames so that pending changes reach the widgets, then draws the display into a
    // picture of its own size. The negative offset cancels the display's position, so its top left
    // corner lands on pixel (0, 0). The picture is returned for the pixel counts that follow.
    const auto shoot = [&](const char* name) {
        o.Frames(3);
        CQuorvixImage whole(std::uint32_t(display->GetWidth()), std::uint32_t(display->GetHeight()));
        CTextureAdapter view(whole);
        display->Render(view, CPoint(-display->GetX(), -display->GetY()), true);
        gallery_picture::ExpectReadable(*display, whole);
        gallery_picture::Write(whole, name);
        return whole;
    };

    const CQuorvixImage page = shoot("action-manager");
    // The MIDI list's identifier "MIDI 3" in red; the OSC list is not
    // selected, so its red trigger is not on the page.
    EXPECT_GT(gallery_picture::CountPixels(page, CellInRoot(*manager->GetListGrid(), 1, 2), gallery_picture::IsRed),
              10);
    // The counterpart to the check above: the same column one row higher must hold no red at all,
    // so a column drawn red throughout would fail here.
    EXPECT_EQ(gallery_picture::CountPixels(page, CellInRoot(*manager->GetListGrid(), 1, 1), gallery_picture::IsRed),
              0);
    // The UDP list's source icon left of its label, and the selected action's
    // row filled with the highlight.
    const CRect label = CellInRoot(*manager->GetListGrid(), 0, 1);
    EXPECT_GT(gallery_picture::CountPixels(page, CRect(label.GetX(), label.GetY(), 36, label.GetHeight()),
                                           gallery_picture::IsNotBlack),
              50);
    // The limit grows with the column: a cell 200 pixels wide needs more than 2000 lit pixels, the
    // equal of ten full pixel lines, which asks for a filled row and not just some text.
    EXPECT_GT(gallery_picture::CountPixels(page, CellInRoot(*manager->GetActionGrid(), 0, 1),
                                           gallery_picture::IsNotBlack),
              CellInRoot(*manager->GetActionGrid(), 0, 1).GetWidth() * 10);
    // An icon that failed to load would have no pixels, and the button would still work, so it is
    // checked on its own.
    EXPECT_GT(manager->GetListUpButton()->GetIcon().GetPixelCount(), 0u);

    // Ends a dialog through its result and gives the manager two frames to let go of it. The modal
    // child must be gone before the next dialog is opened, or the next picture would show both.
    const auto close = [&](CArea2* dialog) {
        dialog->SetDialogResult(2);
        o.Frames(2);
        EXPECT_EQ(manager->GetModalChild(), nullptr);
    };
    // Calls the button's own handlers with a point inside it, so the press does not depend on
    // where the button lies on the page or what covers it. Down and up belong together as one
    // click.
    const auto press = [&](CAreaButtonSoft* button) {
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    };
    press(manager->GetAddListButton());
    ASSERT_NE(manager->GetSourceDialog(), nullptr);
    const CQuorvixImage source = shoot("action-source-chooser");
    EXPECT_GT(gallery_picture::CountPixels(source, InRoot(*manager->GetSourceDialog()->GetGrid()),
                                           gallery_picture::IsNotBlack),
              1000);
    close(manager->GetSourceDialog());

    press(manager->GetAddTemplateButton());
    ASSERT_NE(manager->GetTemplateDialog(), nullptr);
    shoot("action-template-chooser");
    close(manager->GetTemplateDialog());

    // Index 0 is the Plinthe list. The element chooser and the page labels below are both opened
    // while it is selected, and the two extra frames let the manager's buttons follow the new
    // selection.
    ASSERT_TRUE(o.SelectLists({0}));
    ASSERT_TRUE(o.SelectActions(0, {0}));
    o.Frames(2);
    shoot("action-manager-plinthe");
    press(manager->GetAddActionButton());
    ASSERT_NE(manager->GetTouchTypeDialog(), nullptr);
    shoot("action-plinthe-element-chooser");
    close(manager->GetTouchTypeDialog());
    press(manager->GetPageLabelsButton());
    ASSERT_NE(manager->GetPageLabelsDialog(), nullptr);
    shoot("action-page-labels");
    close(manager->GetPageLabelsDialog());

    // The identifier button opens the device chooser here because the selected list, index 2, is
    // the MIDI one.
    ASSERT_TRUE(o.SelectLists({2}));
    o.Frames(2);
    press(manager->GetIdentifierButton());
    ASSERT_NE(manager->GetMidiDialog(), nullptr);
    const CQuorvixImage midi = shoot("action-midi-device-chooser");
    // Identifier 2 names no device: no row is chosen and Ok is off.
    EXPECT_FALSE(manager->GetMidiDialog()->GetOkButton()->IsEnabled());
    close(manager->GetMidiDialog());
}

// The action editor on page 12, reached with "Edit" from the manager, at
// two sizes of the display: a UDP action with tasks (an unset OSC address in
// orange, a wrong one in red), a GPI action with its trigger type, flank and
// the trigger-type chooser, and a touch-panel button with colour and
// confirmation.
TEST(ActionWindowsGallery, TheEditorAndItsTriggerTypeChooser)
{
    ActionWindowsRig o;
    // The indexes differ from the test above: here 0 is the UDP list, 1 the GPI list and 2 the
    // Plinthe list.
    ASSERT_TRUE(o.AddLists({7, 6, 0}));
    ASSERT_TRUE(o.AddActions(0, {16, 16}));
    ASSERT_TRUE(o.AddActions(1, {16}));
    ASSERT_TRUE(o.AddActions(2, {0}));
    CPrxAction* udp = o.Action(0, 0);
    udp->SetTriggerValue(CArgument::CArgumentOfString("CLEAR"));
    // Each task goes to the end, so the kinds stand in rows 0 to 3 as written. The two of kind 3
    // are the OSC tasks: row 1 keeps its unset address and row 2 gets the wrong one.
    for (std::int32_t kind : {19, 3, 3, 31})
        udp->AddTask(kind, -1);
    // The count alone could be right before the last task's own values have arrived, so its kind
    // is awaited as well.
    ASSERT_TRUE(o.Until([&] { return udp->GetTaskCount() == 4 && udp->GetTask(3)->GetKind() == 31; }));
    CIpAddress wrong;
    // In host order the highest byte comes first, so this is 0.1.2.3.
    wrong.SetHostOrder(0x00010203);
    wrong.SetPort(5);
    udp->GetTask(2)->SetIdentifier(CArgument::CArgumentOfIpAddress(wrong));
    o.Action(1, 0)->SetTriggerValue(CArgument::CArgumentOfUnsigned(3));
    ASSERT_TRUE(o.Until([&] {
        return udp->GetTask(2)->GetIdentifier().GetIpAddress().GetPort() == 5 &&
               udp->GetTriggerValue().ToText() == "CLEAR";
    }));
    ASSERT_TRUE(o.SelectLists({0}));
    ASSERT_TRUE(o.SelectActions(0, {0}));

    auto* display = new CAreaDisplay(&o.root, &o.rig.hub);
    o.root.AddChild(display);
    display->SetRect(CRect(0, 0, 1280, 540));
    o.root.SetVisible(true);
    CPrxDashboardDisplay& dashboard = *o.rig.hub.GetDashboardDisplay();
    for (int tab : {7, 3}) {
        ASSERT_TRUE(o.Until([&] { return tab != 3 || dashboard.GetSubPageName(3) != 0; }));
        dashboard.SetPressed(tab, true);
        dashboard.SetPressed(tab, false);
    }
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 10; })) << display->GetShownPage();
    CWindowActionManager* manager = nullptr;
    CWindowAction* editor = nullptr;
    for (const auto& place : display->GetWindows()) {
        if (std::string(place.name) == "CWindowActionManager")
            manager = dynamic_cast<CWindowActionManager*>(place.window);
        if (std::string(place.name) == "CWindowAction")
            editor = dynamic_cast<CWindowAction*>(place.window);
    }
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(editor, nullptr);
    const auto press = [&](CAreaButtonSoft* button) {
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    };
    const auto shoot = [&](const char* name) {
        o.Frames(3);
        CQuorvixImage whole(std::uint32_t(display->GetWidth()), std::uint32_t(display->GetHeight()));
        CTextureAdapter view(whole);
        display->Render(view, CPoint(-display->GetX(), -display->GetY()), true);
        gallery_picture::ExpectReadable(*display, whole);
        gallery_picture::Write(whole, name);
        return whole;
    };
    press(manager->GetEditButton());
    // The shown action is compared by pointer: the editor must hold the very mirror object that
    // was selected, not merely an equal one.
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 12 && editor->GetShownAction() == udp; }));
    ASSERT_TRUE(o.Until([&] { return editor->GetTaskGrid()->GetRowCount() == 4; }));

    // Each size is drawn and checked in full, so the colours must hold in the narrow layout too.
    for (const auto& [width, height, name] :
         {std::tuple{1280, 540, "action-editor-udp"}, std::tuple{1024, 400, "action-editor-udp-1024"}}) {
        display->SetRect(CRect(0, 0, width, height));
        const CQuorvixImage page = shoot(name);
        // The caption bar in red, the unset OSC address in orange, the wrong
        // one in red.
        EXPECT_GT(gallery_picture::CountPixels(page, InRoot(*editor->GetCaptionBar()),
                                               [](const CColourRgba& c) {
                                                   return c.GetRed() > 100 && c.GetGreen() < 40 && c.GetBlue() < 40;
                                               }),
                  1000)
            << name;
        EXPECT_GT(gallery_picture::CountPixels(page, CellInRoot(*editor->GetTaskGrid(), 1, 2), gallery_picture::IsRed),
                  10)
            << name;
        EXPECT_EQ(gallery_picture::CountPixels(page, CellInRoot(*editor->GetTaskGrid(), 1, 0), gallery_picture::IsRed),
                  0)
            << name;
        EXPECT_GT(gallery_picture::CountPixels(page, CellInRoot(*editor->GetTaskGrid(), 1, 1),
                                               [](const CColourRgba& c) {
                                                   // Orange is told from red by its green part: (255,
                                                   // 128, 0) counts, while (255, 0, 0) fails on green
                                                   // and white fails on blue.
                                                   return c.GetRed() > 200 && c.GetGreen() > 90 && c.GetGreen() < 170 &&
                                                          c.GetBlue() < 60;
                                               }),
                  10)
            << name;
        // The lists are expected at height 540 and must be gone at 400, where the comparison is
        // false.
        EXPECT_EQ(editor->AreListsShown(), height > 400) << name;
    }
    display->SetRect(CRect(0, 0, 1280, 540));

    ASSERT_TRUE(o.SelectLists({1}));
    ASSERT_TRUE(o.SelectActions(1, {0}));
    // The editor stays on its page and follows the selection by itself; "Edit" is not pressed
    // again.
    ASSERT_TRUE(o.Until([&] { return editor->GetShownAction() == o.Action(1, 0); }));
    const CQuorvixImage gpi = shoot("action-editor-gpi");
    EXPECT_TRUE(editor->GetFeatureList().empty()) << "the UDP action's task offers nothing here";
    EXPECT_TRUE(editor->GetTriggerTypeGroup()->IsVisible());
    EXPECT_TRUE(editor->GetFlankGroup()->IsVisible());
    EXPECT_GT(gallery_picture::CountPixels(gpi, InRoot(*editor->GetFlankGroup()), gallery_picture::IsNotBlack), 1000);
    press(editor->GetTriggerTypeGroup()->GetChangeButton());
    ASSERT_NE(editor->GetTriggerTypeDialog(), nullptr);
    const CQuorvixImage chooser = shoot("action-trigger-type-chooser");
    EXPECT_GT(gallery_picture::CountPixels(chooser, InRoot(*editor->GetTriggerTypeDialog()->GetGrid()),
                                           gallery_picture::IsNotBlack),
              1000);
    editor->GetTriggerTypeDialog()->SetDialogResult(2);
    o.Frames(2);
    EXPECT_EQ(editor->GetModalChild(), nullptr);

    ASSERT_TRUE(o.SelectLists({2}));
    ASSERT_TRUE(o.SelectActions(2, {0}));
    ASSERT_TRUE(o.Until([&] { return editor->GetShownAction() == o.Action(2, 0); }));
    shoot("action-editor-plinthe");
    EXPECT_FALSE(editor->GetTriggerTypeGroup()->IsVisible());
    EXPECT_TRUE(editor->GetConfirmBox()->IsVisible());

    // A cue's action: its tasks, and no trigger of any kind.
    proxytest::NotifyLists(o.hub, {EObjectType::CueManager});
    // The cue manager is not among the types the rig's constructor names, hence the separate call
    // above before its cuelists are awaited.
    CPrxCueManager& cues = *o.hub.GetCueManager();
    cues.AddCuelist(-1, "Wash");
    ASSERT_TRUE(o.Until([&] { return cues.GetCount() == 1 && cues.GetCuelist(0)->GetLabel() == "Wash"; }));
    CPrxCuelist* cuelist = cues.GetCuelist(0);
    cuelist->AddCue(false);
    // The cue's action arrives separately from the cue, and it is dereferenced next, so the wait
    // includes it.
    ASSERT_TRUE(o.Until([&] { return cuelist->GetCount() == 1 && cuelist->GetCue(0)->GetAction(); }));
    CPrxAction* cueAction = cuelist->GetCue(0)->GetAction();
    for (std::int32_t kind : {19, 3})
        cueAction->AddTask(kind, -1);
    // A cue's action is in no action list, so SelectActions, which picks by list and index, cannot
    // reach it; it is put into the selection directly.
    o.actions.Set(cueAction);
    ASSERT_TRUE(o.Until([&] {
        return editor->GetShownAction() == cueAction && editor->GetTaskGrid()->GetRowCount() == 2 &&
               cueAction->GetTaskCount() == 2 && cueAction->GetTask(0)->GetKind() == 19 &&
               cueAction->GetTask(1)->GetKind() == 3;
    }));
    const CQuorvixImage cue = shoot("action-editor-cue");
    // The element type is spelled out because the four pointers have different types, from which a
    // bare braced list could not deduce a common one.
    for (CArea2* hidden : std::initializer_list<CArea2*>{editor->GetTriggerTypeGroup(), editor->GetTriggerValueGroup(),
                                                         editor->GetFlankGroup(), editor->GetConfirmBox()})
        EXPECT_FALSE(hidden->IsVisible()) << hidden->GetName();
    EXPECT_GT(gallery_picture::CountPixels(cue, InRoot(*editor->GetTaskGrid()), gallery_picture::IsNotBlack), 1000);
}

} // namespace
