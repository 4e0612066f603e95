// The timecode page's timeline: its zoom steps, the view held inside the
// day and snapped to the length's precision, the play head followed
// eleven sections at a time, the ticks of a section, the bars of the
// actions in a section, a right press setting the timecode, and the page
// itself over the real engine with its timecode manager.
#include "ActionWindowsRig.h"

#include "../../widgets/WidgetTestSupport.h"
#include "gui/dialogs/DialogNotification.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/Digit.h"
#include "gui/windows/actions/AreaBirdsEye.h"
#include "gui/windows/actions/AreaGroupTimecode.h"
#include "gui/windows/actions/AreaTimeAction.h"
#include "gui/windows/actions/AreaTimeSection.h"
#include "gui/windows/actions/AreaTimeline.h"
#include "gui/windows/actions/TimelineTime.h"
#include "gui/windows/actions/WindowAction.h"
#include "gui/windows/actions/WindowActionTimecode.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/timecode/PrxTimecodeManager.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>

namespace {

using action_windows_test::ActionWindowsRig;

// Times on the timeline are whole milliseconds in 64 bits, and the other two lengths are built on
// this one.
constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;

CTimecode At(unsigned h, unsigned m, unsigned s, unsigned f)
{
    CTimecode timecode;
    timecode.SetHours(h);
    timecode.SetMinutes(m);
    timecode.SetSeconds(s);
    timecode.SetFrames(f);
    return timecode;
}

// A timeline without a hub, for the tests that need no engine. At the usual width of 1200 its
// twelve sections are 100 pixels each, so at 1 min to a section one pixel is 600 ms.
struct TimelineRoot
{
    widget_test::InstalledResources resources;
    CArea2 root{nullptr, false, 1280, 800};
    CAreaTimeline* timeline = nullptr;

    // The width can be given so that a timeline of no width can be tried as well.
    explicit TimelineRoot(std::int32_t width = 1200)
    {
        timeline = new CAreaTimeline(&root, nullptr);
        root.AddChild(timeline);
        timeline->SetRect(CRect(0, 0, width, 120));
    }
};

// Walks the whole row of zoom lengths from the starting 1 min out to 1 h and then in to 10 ms,
// asking before each step whether it is allowed. Both ends must say no instead of repeating the
// last length.
TEST(AreaTimelineTest, ZoomStepsAndTheirEnds)
{
    TimelineRoot o;
    CAreaTimeline& t = *o.timeline;
    EXPECT_EQ(t.GetSectionLength(), kMinute);
    const std::int64_t out[] = {5 * kMinute, 10 * kMinute, 30 * kMinute, kHour};
    for (std::int64_t length : out) {
        ASSERT_TRUE(t.CanZoomOut());
        t.ZoomOut();
        EXPECT_EQ(t.GetSectionLength(), length);
    }
    EXPECT_FALSE(t.CanZoomOut());
    const std::int64_t in[] = {30 * kMinute, 10 * kMinute, 5 * kMinute, kMinute, 10 * kSecond, 5 * kSecond,
                               kSecond, 10};
    for (std::int64_t length : in) {
        ASSERT_TRUE(t.CanZoomIn());
        t.ZoomIn();
        EXPECT_EQ(t.GetSectionLength(), length);
    }
    EXPECT_FALSE(t.CanZoomIn()) << "10 ms is the shortest";
    // The shortest step is uneven: between 10 ms and 1 s there is nothing, so a single step out
    // makes a section a hundred times longer.
    t.ZoomOut();
    EXPECT_EQ(t.GetSectionLength(), kSecond) << "10 ms steps straight to 1 s";
}

// Two rules for the start of the view: it is held so that all twelve sections lie within the day,
// and a zoom cuts off the parts of the time that are finer than the new length.
TEST(AreaTimelineTest, TheViewStaysInTheDayAndSnapsToTheLength)
{
    TimelineRoot o;
    CAreaTimeline& t = *o.timeline;
    while (t.CanZoomOut())
        t.ZoomOut();
    // Twelve sections of 1 h leave 12:00 as the latest start, so 20:00 is pulled back to it. The
    // negative start below is pulled up to 0 in the same way.
    t.SetStart(20 * kHour);
    EXPECT_EQ(t.GetStart(), 12 * kHour) << "twelve hours of sections end the day";
    EXPECT_FALSE(t.CanPageForward());
    t.SetStart(-5);
    EXPECT_EQ(t.GetStart(), 0);
    EXPECT_FALSE(t.CanPageBack());

    // From 1 min to 10 s only the milliseconds go: 10 s has seconds.
    TimelineRoot m;
    CAreaTimeline& d = *m.timeline;
    m.root.SetVisible(true);
    bool handled = false;
    d.SetStart(7 * kMinute);
    // Dragging to the left brings later times into view. The drag itself does not snap, which is
    // how the start gets the odd milliseconds that the zoom then has to remove.
    d.OnPointerDown(CPoint(500, 50), 1, handled);
    d.OnPointerMove(CPoint(489, 50));
    d.OnPointerUp(CPoint(489, 50), handled);
    // 11 pixels of 1200 over twelve minutes: 6.6 s later, unsnapped.
    EXPECT_EQ(d.GetStart(), 7 * kMinute + 6600);
    d.ZoomIn();
    EXPECT_EQ(d.GetSectionLength(), 10 * kSecond);
    // The 6.6 s become 6 s and not 7, so the parts are cut off and not rounded.
    EXPECT_EQ(d.GetStart(), 7 * kMinute + 6000);
    // One step in to 5 s and two out, through 10 s to 1 min. Both shorter lengths keep the 6 s;
    // the last step takes them away.
    d.ZoomIn();
    d.ZoomOut();
    d.ZoomOut();
    EXPECT_EQ(d.GetStart(), 7 * kMinute) << "back at 1 min the seconds go";
}

// A time is found from the pixel's share of the width, which has no answer at width 0. The start
// of the view is given instead, so a timeline not laid out yet can still be asked.
TEST(AreaTimelineTest, AWidthOfNoneGivesTheStart)
{
    TimelineRoot o(0);
    o.timeline->SetStart(3 * kMinute);
    EXPECT_EQ(o.timeline->TimeAtX(400), 3 * kMinute);
    TimelineRoot w;
    w.timeline->SetStart(3 * kMinute);
    // 100 pixels are one section of 1 min, so 3 min become 4. Half a section more, at 150 pixels,
    // gives 4:30.
    EXPECT_EQ(w.timeline->TimeAtX(100), 4 * kMinute);
    EXPECT_EQ(w.timeline->TimecodeAtX(150).ToText(), "00:04:30:00");
}

// With tracking on, the view jumps once the play head has gone beyond the start of its last
// section. The jump is eleven sections and not twelve, so the section the head is in stays visible
// as the new first one.
TEST(AreaTimelineTest, TrackingMovesElevenSectionsAheadAndNeverBack)
{
    TimelineRoot o;
    CAreaTimeline& t = *o.timeline;
    t.SetCursor(At(0, 11, 0, 0), true);
    EXPECT_EQ(t.GetStart(), 0) << "the start of the twelfth section is still in view";
    t.SetCursor(At(0, 11, 30, 0), true);
    EXPECT_EQ(t.GetStart(), 11 * kMinute);
    t.SetCursor(At(0, 1, 0, 0), true);
    EXPECT_EQ(t.GetStart(), 11 * kMinute) << "a jump back moves nothing";
    t.SetCursor(At(0, 30, 0, 0), false);
    EXPECT_EQ(t.GetStart(), 11 * kMinute) << "without tracking";
    // The head stands at 30 min while section 0 covers 11 to 12 min. Moving the head to 11:30
    // without tracking puts it inside, though the view has not moved.
    EXPECT_TRUE(t.GetSection(0)->IsCursorInside() == false);
    t.SetCursor(At(0, 11, 30, 0), false);
    EXPECT_TRUE(t.GetSection(0)->IsCursorInside());
}

// The finest zoom is paged through the whole day and back. A small error in a step would add up
// over millions of steps and miss the exact start at one of the ends.
TEST(AreaTimelineTest, AWholeDayPagedAtTenMillisecondsComesBackToMidnight)
{
    TimelineRoot o;
    CAreaTimeline& t = *o.timeline;
    while (t.CanZoomIn())
        t.ZoomIn();
    ASSERT_EQ(t.GetSectionLength(), 10);
    std::int64_t pages = 0;
    while (t.CanPageForward()) {
        t.PageForward();
        ++pages;
    }
    // The last view starts twelve sections of 10 ms before midnight, at 86399880. A page moves by
    // one section, so it takes 8639988 of them to get there.
    EXPECT_EQ(t.GetStart(), 86400000 - 120);
    EXPECT_EQ(pages, (86400000 - 120) / 10);
    while (t.CanPageBack())
        t.PageBack();
    EXPECT_EQ(t.GetStart(), 0);
    // The sections have followed the view back to the start: the twelfth begins at 11 times 10 ms.
    EXPECT_EQ(t.GetSection(11)->GetStart(), 110);
}

TEST(AreaTimeSectionTest, TickHeightsByPixel)
{
    TimelineRoot o;
    o.root.SetVisible(true);
    CAreaTimeSection& s = *o.timeline->GetSection(0);
    ASSERT_EQ(s.GetWidth(), 100);
    ASSERT_EQ(s.GetHeight(), 120);
    // 1 min: twelve ticks of 5 s; at 00:00 the first is an hour's.
    EXPECT_EQ(s.TickCount(), 12);
    // The heights are first counted in a drawn picture, so that it is the drawing that is tested.
    // Further down TickHeight is asked directly, which saves drawing again for each zoom.
    const CQuorvixImage image = widget_test::RenderAlone(s);
    const auto column = [&](std::int32_t x) {
        std::int32_t count = 0;
        for (std::int32_t y = 12; y < 60; ++y)
            count += widget_test::CountColour(image, CColourRgba(127, 127, 127, 255), CRect(x, y, 1, 1));
        return count - 1;
    };
    // 120 times 0.16 is 19.2, cut to 19. The second tick, at pixel 8, is a 5 s mark and gets 9.6,
    // cut to 9.
    EXPECT_EQ(column(0), std::int32_t(120 * 0.16)) << "a whole hour";
    EXPECT_EQ(column(100 / 12), std::int32_t(120 * 0.08)) << "seconds";
    o.timeline->SetStart(5 * kMinute);
    // The same first tick now stands for 00:05, a whole minute but no whole hour, so it drops from
    // 19 pixels to 13.
    EXPECT_EQ(s.TickHeight(0), std::int32_t(120 * 0.11)) << "minutes";
    // Four steps in: 10 s, 5 s, 1 s and 10 ms. At the last there is room for a single tick.
    o.timeline->ZoomIn();
    o.timeline->ZoomIn();
    o.timeline->ZoomIn();
    o.timeline->ZoomIn();
    ASSERT_EQ(s.GetLength(), 10);
    EXPECT_EQ(s.TickCount(), 1);
    o.timeline->ZoomOut();
    // At 1 s the ten ticks are 100 ms apart. Tick 1 is therefore no whole second and gets the
    // lowest height, 6 pixels.
    EXPECT_EQ(s.TickCount(), 10);
    EXPECT_EQ(s.TickHeight(1), std::int32_t(120 * 0.05)) << "hundredths";
}

// The page over the real engine. Each test gets its own rig and window, and the window shows a
// list once that list is selected in the rig.
class TimecodePageTest : public ::testing::Test
{
protected:
    TimecodePageTest()
    {
        // The rig is complete by now, as members are built before the constructor's body runs. The
        // window needs both its root and its hub.
        window = new CWindowActionTimecode(&o.root, &o.rig.hub);
        o.root.AddChild(window);
        window->SetRect(CRect(0, 0, 1280, 800));
        o.root.SetVisible(true);
    }

    void Click(CAreaButtonSoft* button)
    {
        // A button that is off would swallow the click and a later wait would run out without
        // saying why. The check ends this helper alone; the test itself goes on.
        ASSERT_TRUE(button->IsEnabled()) << button->GetName();
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    }

    // A timecode list with actions whose triggers wait for these times.
    CPrxActionlist* ListAt(const std::vector<std::int64_t>& times)
    {
        if (!o.AddLists({10}))
            return nullptr;
        // The new list is the last one, so its index is taken from the count and does not depend
        // on how many lists there were before.
        const std::int32_t l = std::int32_t(o.manager.GetActionlistCount()) - 1;
        if (!o.AddActions(l, std::vector<std::int32_t>(times.size(), 16)))
            return nullptr;
        CPrxActionlist* list = o.List(l);
        for (std::size_t i = 0; i < times.size(); ++i) {
            // The times are split into hours, minutes and seconds: 70000 becomes 0, 1 and 10.
            // Parts of a second are lost, so the tests give whole seconds.
            CTime time(int(times[i] / kHour), int(times[i] / kMinute % 60), int(times[i] / kSecond % 60));
            list->GetAction(std::int32_t(i))->SetTriggerValue(CArgument::CArgumentOfTime(time));
        }
        // The list is handed out once all triggers read back as times. Before that, actions could
        // still be missing from the sections.
        if (!o.Until([&] {
                for (std::size_t i = 0; i < times.size(); ++i)
                    if (list->GetAction(std::int32_t(i))->GetTriggerValue().GetKind() != ArgumentKind::Time)
                        return false;
                return true;
            }))
            return nullptr;
        // Selecting the list is what makes the window follow it. A null result means that one of
        // the steps failed, so each test checks for it first.
        if (!o.SelectLists({l}) || !o.Until([&] { return window->GetActionlist() == list; }))
            return nullptr;
        return list;
    }

    ActionWindowsRig o;
    CWindowActionTimecode* window = nullptr;
};

TEST_F(TimecodePageTest, ASectionShowsTheFirstEightOfTenActions)
{
    // Ten actions fall in the first minute and one, at 70 s, in the second. The first section
    // stops at eight bars, while the eleventh action still gets its bar in its own section.
    CPrxActionlist* list = ListAt({1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 70000});
    ASSERT_NE(list, nullptr);
    CAreaTimeline& t = *window->GetTimeline();
    ASSERT_EQ(t.GetSectionLength(), kMinute);
    // This is a reference to the section's own bars, so the waits see them arrive without asking
    // for them again.
    const auto& bars = t.GetSection(0)->GetBars();
    ASSERT_TRUE(o.Until([&] { return bars.size() == 8u; })) << bars.size();
    for (std::size_t k = 0; k < bars.size(); ++k)
        EXPECT_EQ(bars[k]->GetAction(), list->GetAction(std::int32_t(k))) << k;
    EXPECT_EQ(t.GetSection(1)->GetBars().size(), 1u);
    EXPECT_EQ(t.GetSection(1)->GetBars()[0]->GetAction(), list->GetAction(10));

    // A press on a bar selects its action alone; the editor shows it.
    bool handled = false;
    bars[2]->OnPointerDown(CPoint(1, 5), 1, handled);
    EXPECT_TRUE(handled);
    // The press goes from the bar to the selection, from there to the editor and back to the bar's
    // colour. Both ends are waited for, as neither has to change within the press.
    ASSERT_TRUE(o.Until([&] { return window->GetEditor()->GetShownAction() == list->GetAction(2); }));
    ASSERT_TRUE(o.Until([&] { return bars[2]->BarColour() == CColourRgba(0, 0, 255, 255); }));
}

TEST_F(TimecodePageTest, AddRemoveAndRemoveAllConfirmed)
{
    CPrxActionlist* list = ListAt({1000});
    ASSERT_NE(list, nullptr);
    const std::string before = o.Section();
    Click(window->GetAddButton());
    ASSERT_TRUE(o.Until([&] { return list->GetActionCount() == 2u; }));
    // An action added on this page gets type 16, the same as those the fixture puts in.
    EXPECT_EQ(list->GetAction(1)->GetType(), 16);

    // Held: the confirmation; Ok clears the list in one undo step.
    const std::string two = o.Section();
    // Clearing the history makes the count below stand for the removal alone, without the steps
    // that filled the list.
    o.hub.ClearHistory();
    bool handled = false;
    // The button is pressed and not released, which makes it a hold. The ticks inside the wait let
    // the time of the hold run on until the confirmation appears.
    window->GetRemoveButton()->OnPointerDown(CPoint(2, 2), 1, handled);
    ASSERT_TRUE(o.Until([&] {
        o.root.Tick(0.1);
        return window->GetConfirmDialog() != nullptr;
    }));
    window->GetRemoveButton()->OnPointerUp(CPoint(2, 2), handled);
    window->GetConfirmDialog()->SetDialogResult(1);
    // The empty list and the closed dialog are waited for together, since either could come first.
    ASSERT_TRUE(o.Until([&] { return list->GetActionCount() == 0u && !window->GetConfirmDialog(); }));
    EXPECT_EQ(o.hub.GetUndoCount(), 1u);
    // One undo has to bring back both actions with their triggers. Comparing the whole section
    // text finds a lost detail that a count of 2 would miss.
    o.hub.Undo();
    ASSERT_TRUE(o.Until([&] { return o.Section() == two; }));
    (void)before;
}

TEST_F(TimecodePageTest, ItsKeysComeBeforeTheEditorsAndTheEditorKeepsItsOwn)
{
    CPrxActionlist* list = ListAt({1000});
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(o.SelectActions(list->GetIndex(), {0}));
    ASSERT_TRUE(o.Until([&] { return window->GetEditor()->GetShownAction() == list->GetAction(0); }));
    // The key must be claimed on the way down. It is released as well, so that no key is left held
    // for the next one.
    const auto key = [&](int code) {
        bool handled = false;
        window->KeyDown(code, handled);
        EXPECT_TRUE(handled) << code;
        handled = false;
        window->KeyUp(code, handled);
    };
    CAreaTimeline& t = *window->GetTimeline();
    key(SDLK_PLUS);
    EXPECT_EQ(t.GetSectionLength(), 10 * kSecond);
    key(SDLK_MINUS);
    EXPECT_EQ(t.GetSectionLength(), kMinute);
    // Page Up goes to later times and Page Down to earlier ones, by one section each: 1 min at
    // this zoom, and back to 0.
    key(SDLK_PAGEUP);
    EXPECT_EQ(t.GetStart(), kMinute);
    key(SDLK_PAGEDOWN);
    EXPECT_EQ(t.GetStart(), 0);
    // Insert adds an action to the list, not a task to the shown action.
    key(SDLK_INSERT);
    ASSERT_TRUE(o.Until([&] { return list->GetActionCount() == 2u; }));
    // The new action has arrived, but a task wrongly added by the editor could still be on its
    // way. The frames give it time to show before the tasks are counted.
    o.Frames(4);
    EXPECT_EQ(list->GetAction(0)->GetTaskCount(), 0u);
    EXPECT_EQ(window->GetEditor()->GetEditor(), nullptr) << "the editor's Add did not open its chooser";
}

// The selection of actions can reach across lists, while Remove on this page must touch those of
// the list it shows. The other list is made last, so its index is the count less one.
TEST_F(TimecodePageTest, RemoveTakesOnlyThisListsActions)
{
    CPrxActionlist* list = ListAt({1000, 2000});
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(o.AddLists({7}));
    ASSERT_TRUE(o.AddActions(std::int32_t(o.manager.GetActionlistCount()) - 1, {16}));
    CPrxAction* other = o.Action(std::int32_t(o.manager.GetActionlistCount()) - 1, 0);
    ASSERT_TRUE(o.SelectLists({list->GetIndex()}));
    // One action from each list is selected. The page shows the first list, so the removal must
    // take its second action and leave the other list's one alone.
    o.actions.SetList({other, list->GetAction(1)});
    ASSERT_TRUE(o.Holds(o.actions, std::vector<CPrxAction*>{other, list->GetAction(1)}));
    ASSERT_TRUE(o.Until([&] { return window->GetActionlist() == list; }));
    Click(window->GetRemoveButton());
    ASSERT_TRUE(o.Until([&] { return list->GetActionCount() == 1u; }));
    // The wait ended with the right action gone. A wrong removal in the other list might follow a
    // little later, so a few frames pass before it is counted.
    o.Frames(4);
    EXPECT_EQ(o.manager.GetActionlist(std::int32_t(o.manager.GetActionlistCount()) - 1)->GetActionCount(), 1u);
}

// A right press asks the timecode manager for the time under it, once: a
// press where the timecode already stands asks nothing, also on a frame the
// manager keeps one back. The source is an external one, whose timecode
// stays where it is put until the next input.
TEST_F(TimecodePageTest, ARightPressAtTheCurrentTimecodeAsksNothing)
{
    CPrxTimecodeManager& timecode = *o.hub.GetTimecodeManager();
    timecode.SetSource(1);
    ASSERT_TRUE(o.Until([&] { return timecode.GetSource() == 1; }));
    CAreaTimeline& t = *window->GetTimeline();
    ASSERT_GT(t.GetWidth(), 0);
    // An x whose frame the manager would keep one back: the frame under it
    // is one of 1, 4, 7 ... 28.
    std::int32_t kept = -1;
    // The search goes from left to right and stops at the first x that fits. A frame with
    // remainder 1 when divided by 3 is what is looked for, such as 4 or 28.
    for (std::int32_t x = 1; x < t.GetWidth() && kept < 0; ++x) {
        const CTimecode under(timeline_time::ToTime(t.TimeAtX(x)));
        if (under.GetFrames() % 3 == 1)
            kept = x;
    }
    ASSERT_GE(kept, 0);
    // Pointer button 3 is the right one. The release gets its own flag, so the check applies to
    // the press alone.
    const auto rightPress = [&](std::int32_t x) {
        bool handled = false;
        t.OnPointerDown(CPoint(x, 50), 3, handled);
        EXPECT_TRUE(handled);
        bool released = false;
        t.OnPointerUp(CPoint(x, 50), released);
    };
    // Both parts are needed: the count shows how many requests were made, and the timecode that
    // the last one took effect. The count must match exactly, so one request too many fails as
    // well.
    const auto standsAt = [&](std::int32_t x, int requests) {
        return o.Until([&] {
            return o.timeRequests.load() == requests && timecode.GetTimecode().Equals(t.TimecodeAtX(x));
        });
    };
    // Requests made while the source was being set up are left out by counting from here.
    const int before = o.timeRequests.load();
    rightPress(kept);
    ASSERT_TRUE(standsAt(kept, before + 1)) << timecode.GetTimecode().ToText() << " for "
                                            << t.TimecodeAtX(kept).ToText();
    // The first press repeats the place where the timecode stands, the second goes 100 pixels
    // further. The second must ask, so waiting for its result also gives the first time to be
    // noticed: two requests in all is right, three means it asked too.
    rightPress(kept);
    rightPress(kept + 100);
    ASSERT_TRUE(standsAt(kept + 100, before + 2)) << o.timeRequests.load() - before << " requests";
    // A request that comes late would slip past the wait above, so the count is compared once more
    // after some frames.
    o.Frames(4);
    EXPECT_EQ(o.timeRequests.load(), before + 2) << "the press at the timecode asked again";
    EXPECT_TRUE(timecode.GetTimecode().Equals(t.TimecodeAtX(kept + 100))) << timecode.GetTimecode().ToText();
}

// The timecode group shows its timecode in the skin's seven-segment digits,
// centred in its content; "Track Cursor" beside it reads whole.
TEST_F(TimecodePageTest, TheTimecodeInSevenSegmentsAndTrackCursorWhole)
{
    CAreaGroupTimecode& group = *window->GetTimecodeGroup();
    // The digits start empty of meaning for the count below until the zeros are shown, so the text
    // is waited for before the first picture.
    ASSERT_TRUE(o.Until([&] { return group.GetText() == "00:00:00:00"; })) << group.GetText();
    // Bright red pixels: the lit segments.
    const auto lit = [&] {
        // The group is drawn anew on each call, so the same count can be taken before and after
        // the timecode changes.
        const CQuorvixImage image = widget_test::RenderAlone(group);
        int count = 0;
        for (std::uint32_t y = 0; y < image.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < image.GetWidth(); ++x) {
                const CColourRgba pixel = image.GetPixelXY(x, y);
                count += pixel.GetRed() > 200 && pixel.GetGreen() < 80 && pixel.GetBlue() < 80;
            }
        return count;
    };
    const int zeros = lit();
    group.SetTimecode(At(11, 11, 11, 11));
    EXPECT_EQ(group.GetText(), "11:11:11:11");
    EXPECT_EQ(group.GetDigit(0)->GetCharacter(), '1');
    // The colons take places of their own among the digits, so place 2 is the first colon and the
    // minutes start at place 3.
    EXPECT_EQ(group.GetDigit(2)->GetCharacter(), ':');
    const int ones = lit();
    EXPECT_GT(ones, 0);
    // A 1 lights two segments of a 0's six.
    EXPECT_LT(ones * 2, zeros) << ones << " lit for ones, " << zeros << " for zeros";
    // The digits keep the skin's shape and sit inside the content, centred.
    const CRect content = group.GetContentRect();
    // The first and the last digit stand for the whole row: if both are inside the content, so is
    // what lies between them.
    const CRect first = group.GetDigit(0)->GetRect();
    const CRect last = group.GetDigit(CAreaGroupTimecode::kCharacters - 1)->GetRect();
    EXPECT_GT(first.GetWidth(), 0);
    // The shape is 20 wide to 32 high, worked out in whole pixels: a digit 20 wide is 32 high, one
    // 25 wide is 40.
    EXPECT_EQ(first.GetHeight(), first.GetWidth() * 32 / 20) << first.GetWidth() << " x " << first.GetHeight();
    EXPECT_GE(first.GetX(), content.GetX());
    EXPECT_LE(last.GetX() + last.GetWidth(), content.GetX() + content.GetWidth());
    // The space left of the digits and the space right of them may differ by one pixel, because an
    // odd remainder cannot be halved.
    EXPECT_LE(std::abs((first.GetX() - content.GetX()) - (content.GetRight() - last.GetRight())), 1);

    CAreaLabel& track = *window->GetTrackBox()->GetLabel();
    ASSERT_EQ(track.GetText(), "Track Cursor");
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The text is measured at its full length and compared with the label's width. GetText gives
    // the whole text even if the drawing had to shorten it, so the check on the text is not
    // enough.
    track.MeasureText(track.GetText(), width, height);
    EXPECT_GT(width, 0);
    EXPECT_LE(width, track.GetWidth()) << "shortened in its column";
}

} // namespace
