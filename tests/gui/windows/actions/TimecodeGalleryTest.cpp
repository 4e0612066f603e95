// Gallery pages of the timecode page and the editing dialogs over the real
// engine: "Edit" on a timecode list in the action manager shows page 11,
// drawn at three zooms with the play head and a selected action; then the
// task, feature and action choosers and the time, date and MIDI dialogs.
// Written to the build folder's gallery and checked at chosen points.
#include "ActionWindowsRig.h"
#include "../GalleryPicture.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/windows/actions/AreaTimeSection.h"
#include "gui/windows/actions/AreaTimeline.h"
#include "gui/windows/actions/DialogAction.h"
#include "gui/windows/actions/DialogActionTaskType.h"
#include "gui/windows/actions/DialogDateAndTime.h"
#include "gui/windows/actions/DialogFeature.h"
#include "gui/windows/actions/DialogMidi.h"
#include "gui/windows/actions/DialogTimecode.h"
#include "gui/windows/actions/DialogWeekdayAndTime.h"
#include "gui/windows/actions/WindowActionManager.h"
#include "gui/windows/actions/WindowActionTimecode.h"
#include "gui/windows/display/AreaDisplay.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

namespace {

using action_windows_test::ActionWindowsRig;

// Draws an area into a picture of its own size, checks it for readability and writes it to the
// gallery. The picture is returned so that the caller can check single places in it.
CQuorvixImage Shoot(CArea2& area, const char* name)
{
    CQuorvixImage whole(std::uint32_t(area.GetWidth()), std::uint32_t(area.GetHeight()));
    CTextureAdapter view(whole);
    // Taking away the area's own position puts its top left corner at pixel 0, 0. An area at 40,
    // 20 is drawn with the offset -40, -20; without it the picture would be shifted and cut off.
    area.Render(view, CPoint(-area.GetX(), -area.GetY()), true);
    gallery_picture::ExpectReadable(area, whole);
    gallery_picture::Write(whole, name);
    return whole;
}

TEST(TimecodeGallery, EditOnATimecodeListShowsTheTimelinePage)
{
    ActionWindowsRig o;
    ASSERT_TRUE(o.AddLists({10}));
    ASSERT_TRUE(o.AddActions(0, {16, 16, 16, 16}));
    // At one minute to a section these become 0:15 and 0:40 in the first, 1:15 in the second and
    // 3:20 in the fourth. That is why the first section is expected to have two bars.
    const int seconds[] = {15, 40, 75, 200};
    for (int i = 0; i < 4; ++i) {
        o.Action(0, i)->SetTriggerValue(CArgument::CArgumentOfTime(CTime(0, seconds[i] / 60, seconds[i] % 60)));
        o.Action(0, i)->SetLabel("Cue " + std::to_string(i + 1));
    }
    // The last label set is the one waited for, so the lists are not selected while the actions
    // are still being filled in.
    ASSERT_TRUE(o.Until([&] { return o.Action(0, 3)->GetLabel() == "Cue 4"; }));
    ASSERT_TRUE(o.SelectLists({0}));
    ASSERT_TRUE(o.SelectActions(0, {1}));

    auto* display = new CAreaDisplay(&o.root, &o.rig.hub);
    o.root.AddChild(display);
    display->SetRect(CRect(0, 0, 1280, 800));
    o.root.SetVisible(true);
    CPrxDashboardDisplay& dashboard = *o.rig.hub.GetDashboardDisplay();
    for (int tab : {7, 3}) {
        // For tab 3 the test waits until it has a sub-page name, which depends on tab 7 having
        // been pressed first. For tab 7 the condition is true at once.
        ASSERT_TRUE(o.Until([&] { return tab != 3 || dashboard.GetSubPageName(3) != 0; }));
        dashboard.SetPressed(tab, true);
        dashboard.SetPressed(tab, false);
    }
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 10; })) << display->GetShownPage();
    // Both windows are looked up by name among those of the display. A missing window and one of
    // another type both leave the pointer null, which the two checks after the loop catch.
    CWindowActionManager* manager = nullptr;
    CWindowActionTimecode* page = nullptr;
    for (const auto& place : display->GetWindows()) {
        if (std::string(place.name) == "CWindowActionManager")
            manager = dynamic_cast<CWindowActionManager*>(place.window);
        if (std::string(place.name) == "CWindowActionTimecode")
            page = dynamic_cast<CWindowActionTimecode*>(place.window);
    }
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(page, nullptr);
    bool handled = false;
    manager->GetEditButton()->OnPointerDown(CPoint(2, 2), 1, handled);
    manager->GetEditButton()->OnPointerUp(CPoint(2, 2), handled);
    // Showing page 11, following the selected list and filling the first section are waited for
    // one by one, so a failure tells which of them did not happen.
    ASSERT_TRUE(o.Until([&] { return display->GetShownPage() == 11 && page->IsVisible(); }));
    ASSERT_TRUE(o.Until([&] { return page->GetActionlist() == o.List(0); }));
    CAreaTimeline& timeline = *page->GetTimeline();
    ASSERT_TRUE(o.Until([&] { return timeline.GetSection(0)->GetBars().size() == 2u; }));

    struct Zoom
    {
        const char* name;
        int steps;
    };
    // The steps count from the zoom before, not from the start: none for 1 min, one in to 10 s,
    // then five out through 1, 5, 10 and 30 min to 1 h. Changing the order of the entries would
    // make their names wrong.
    for (const Zoom& zoom : {Zoom{"timecode-page-1min", 0}, Zoom{"timecode-page-10s", 1}, Zoom{"timecode-page-1h", -5}}) {
        for (int i = 0; i < zoom.steps; ++i)
            timeline.ZoomIn();
        for (int i = 0; i > zoom.steps; --i)
            timeline.ZoomOut();
        o.Frames(3);
        // Sections are placed relative to the timeline and that relative to the page, so both
        // positions are added to reach the picture. One pixel of the ground colour in the small
        // square is enough, as ticks, bars or the play head may cover the rest.
        const CQuorvixImage image = Shoot(*display, zoom.name);
        // The first section's ground is drawn.
        EXPECT_GT(gallery_picture::CountPixels(image, CRect(page->GetX() + timeline.GetX() + 20,
                                                            page->GetY() + timeline.GetY() + 30, 20, 20),
                                               [](const CColourRgba& c) { return c == CColourRgba(64, 64, 64, 255); }),
                  0)
            << zoom.name;
    }
}

TEST(TimecodeGallery, TheEditingDialogs)
{
    ActionWindowsRig o;
    ASSERT_TRUE(o.AddLists({7}));
    ASSERT_TRUE(o.AddActions(0, {16}));
    o.root.SetVisible(true);
    // Takes over the dialog it is given: it is added to the root, moved to the corner at its own
    // size, drawn and then deleted. The pointer must not be used after the call, so all settings
    // are made before it.
    const auto shoot = [&](CArea2* dialog, const char* name) {
        o.root.AddChild(dialog);
        dialog->SetRect(CRect(0, 0, dialog->GetWidth(), dialog->GetHeight()));
        const CQuorvixImage image = Shoot(*dialog, name);
        // More than 100 pixels that are not black rule out an empty picture. The content itself is
        // left to the eye.
        EXPECT_GT(gallery_picture::CountPixels(image, CRect(0, 0, dialog->GetWidth(), dialog->GetHeight()),
                                               gallery_picture::IsNotBlack),
                  100)
            << name;
        o.root.DeleteChild(dialog);
    };
    auto* taskType = new CDialogActionTaskType(&o.root, &o.rig.hub);
    taskType->SetChosen(3);
    shoot(taskType, "dialog-task-type");
    shoot(new CDialogFeature(&o.root, 3, 0), "dialog-feature");
    auto* action = new CDialogAction(&o.root, &o.rig.hub);
    // The text is put together from the labels of the list and the action made above, the one use
    // this test has for them.
    action->SetChosenText(o.List(0)->GetLabel() + " - " + o.Action(0, 0)->GetLabel());
    shoot(action, "dialog-action");
    auto* timecode = new CDialogTimecode(&o.root);
    // Hour 25 is no time of day. Validate has to run before the picture is taken, so that it shows
    // the refused state and not the untouched one.
    timecode->GetField()->SetText("25:00:00:00", false);
    timecode->Validate();
    shoot(timecode, "dialog-timecode-refused");
    auto* weekday = new CDialogWeekdayAndTime(&o.root);
    weekday->SetValue(CWeekdayAndTime(CTime(7, 30, 0), 62));
    shoot(weekday, "dialog-weekday-and-time");
    auto* date = new CDialogDateAndTime(&o.root);
    shoot(date, "dialog-date-and-time");
    auto* midi = new CDialogMidi(&o.root);
    // Note On on stored channel 0 with index 60, so the marked rows read channel 1 and C4.
    midi->SetKey(CMidiKey(9, 0, 60));
    shoot(midi, "dialog-midi");
}

} // namespace
