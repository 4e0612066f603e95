// The wheel belt over real personality mirrors: its geometry, the entries it
// lists for colour, gobo, prism and macro wheels, how values and presses
// select, how the wheel scrolls and ticks, and that it never builds a
// picture that grows with the number of entries.
#include "gui/windows/programmer/AreaBelt.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/AttributeDrawing.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/MainScreenEngine.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/libraries/PrxGobo.h"
#include "proxy/libraries/PrxGoboManager.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersSlot.h"
#include "proxy/personality/PrxPersWheel.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace mainscreen_test;

namespace {

// The first wheel of this personality has 60 slots, enough to need scrolling and to make a strip
// taller than one image may be. It also carries the macro wheel that the last test lists.
constexpr const char* kWheel60 = "\"Test Belts\" \"Wheel 60\" \"-\" \"-1\"";

// Records what a belt reports through its callback. The belt takes a plain function and an untyped
// owner pointer, so Count gets the Calls object back by casting that pointer.
struct Calls
{
    int count = 0;
    // Starts at an index that no test expects, so a callback that never ran cannot pass for a pick
    // of entry 0.
    std::int32_t lastIndex = -5;
    static void Count(void* owner, CAreaBelt* belt)
    {
        auto* calls = static_cast<Calls*>(owner);
        ++calls->count;
        calls->lastIndex = belt->GetSelectedIndex();
    }
};

// One engine with the test personalities for the whole suite: the spot and
// the 60-slot wheel are patched once and their mirrors kept.
class AreaBeltTest : public ::testing::Test
{
protected:
    // The engine must exist before Resolve runs, since Resolve patches through its hub. Both waits
    // are for the Colour1 wheel only; other wheels of the same personality may still be filling in
    // when this returns.
    static void SetUpTestSuite()
    {
        s_rig = new MainScreenEngine();
        s_spot = Resolve(testpersonalities::kSpot16, Feature::Colour1, 4);
        s_wheel60 = Resolve(kWheel60, Feature::Colour1, 60);
    }
    // The two references were resolved through the engine's personality manager and are static, so
    // they are cleared while that engine still exists, before it is deleted.
    static void TearDownTestSuite()
    {
        s_spot.Clear();
        s_wheel60.Clear();
        delete s_rig;
        s_rig = nullptr;
    }

    // Patches one fixture of the personality, then runs frames until the wheel for the feature has
    // at least the given number of slots. If that never happens the result stays an empty
    // reference and nothing fails here, so callers have to check what they got.
    static CPrxPersReference Resolve(const char* text, std::uint32_t feature, int slots)
    {
        s_rig->hub.GetFixtureManager()->AddFixtures(CPrxPersonalityName(text, false), 1, -1);
        CPrxPersReference found;
        s_rig->FramesUntil([&] {
            CPrxPersReference reference;
            if (!reference.SetText(text, s_rig->hub.GetPersManager(), false))
                return false;
            const CPrxPersWheel* wheel = reference.FindWheel(feature);
            if (wheel == nullptr || wheel->GetCountSlot() < slots)
                return false;
            // Copied out only once the wheel is long enough, so a half-filled mirror is not handed
            // on as a result.
            found = reference;
            return true;
        });
        return found;
    }

    // The belt is created into root and not deleted by the test. Each belt made here reports to
    // the same calls object, so in a test with several belts the count is their sum.
    CAreaBelt* MakeBelt(std::uint32_t feature, std::int32_t width, std::int32_t height,
                        const CPrxPersReference& personality)
    {
        root.SetVisible(true);
        CAreaBelt* belt = CAreaBelt::CreateInto(&root, &s_rig->hub, feature);
        belt->SetRect(CRect(0, 0, width, height));
        belt->SetPersonality(personality);
        belt->SetCallback(&calls, &Calls::Count);
        return belt;
    }

    static CArgument Unsigned(std::uint32_t number)
    {
        CArgument value;
        value.SetUnsigned(number);
        return value;
    }

    // A full click at one point. The belt has to mark the press as handled even where it picks
    // nothing, such as above or below its window.
    void Press(CAreaBelt* belt, const CPoint& at, int button = 1)
    {
        bool handled = false;
        belt->OnPointerDown(at, button, handled);
        EXPECT_TRUE(handled);
        belt->OnPointerUp(at, handled);
    }
    // Positive notches lower the scroll position and negative ones raise it. Turning only sets a
    // target, so 20 ticks of 0.04 follow to let the strip arrive before a test looks at it. The
    // point lies above the entry window, which starts at y 25, so the wheel works there too.
    void Turn(CAreaBelt* belt, int notches)
    {
        bool handled = false;
        belt->OnWheel(CPoint(10, 10), notches, handled);
        for (int i = 0; i < 20; ++i)
            belt->OnTick(0.04);
    }

    static inline MainScreenEngine* s_rig = nullptr;
    static inline CPrxPersReference s_spot;
    static inline CPrxPersReference s_wheel60;
    // Declared before root, so it is built first and destroyed last: the belts inside root go
    // while the resources are still installed.
    widget_test::InstalledResources resources{gui_test::ResourceDirectory()};
    CArea2 root{nullptr, false, 400, 800};
    Calls calls;
};

TEST_F(AreaBeltTest, GeometryFollowsTheWidth)
{
    ASSERT_TRUE(s_spot.IsValid());
    struct Case
    {
        std::int32_t width, height, pitch, side;
    };
    // The side is the width less 16 and the pitch is the side plus a gap of 5: 100 gives 84 and
    // 89, 240 gives 224 and 229.
    for (const Case& c : {Case{100, 400, 89, 84}, Case{240, 600, 229, 224}}) {
        CAreaBelt* belt = MakeBelt(Feature::Colour1, c.width, c.height, s_spot);
        EXPECT_EQ(belt->GetPitch(), c.pitch) << c.width;
        EXPECT_EQ(belt->GetSide(), c.side) << c.width;
        EXPECT_EQ(belt->GetWindowRect(), CRect(8, 25, c.width - 16, c.height - 50)) << c.width;
        // Four entries have only three gaps between them, so the last gap is taken off: 4 * 89 - 5
        // = 351 for the narrower belt.
        EXPECT_EQ(belt->GetStripHeight(), 4 * c.pitch - 5) << c.width;
        // The marker of entry 0 surrounds it, 8 pixels round the entry.
        EXPECT_EQ(belt->GetMarkerRect(), CRect(0, c.height - 25 - c.pitch - 3, c.width, c.width)) << c.width;
        // Entry 0 sits at the bottom of the window. At height 400 the window ends at 375, so the
        // entry starts at 375 - 84 = 291 and the marker at 283, the same as 400 - 25 - 89 - 3.
        const std::int32_t entryTop = belt->GetWindowRect().GetBottom() - c.side;
        EXPECT_EQ(belt->GetMarkerRect().GetY(), entryTop - 8);
    }
}

TEST_F(AreaBeltTest, ColourEntriesAreTheSlotsColours)
{
    CAreaBelt* belt = MakeBelt(Feature::Colour1, 100, 400, s_spot);
    ASSERT_EQ(belt->GetEntryCount(), 4u);
    EXPECT_TRUE(belt->IsEnabled());
    const CPrxPersWheel* wheel = s_spot.FindWheel(Feature::Colour1);
    for (int k = 0; k < 4; ++k) {
        // 84 is the entry side of a belt 100 wide; the comparison is exact, so the expected
        // picture has to be drawn at that very size.
        CQuorvixImage expected(84, 84);
        DrawSlotColours(wheel->GetSlot(k), expected);
        EXPECT_TRUE(belt->GetEntry(std::size_t(k)).Equals(expected)) << k;
    }
    // Gobo entries are the slots' gobo pictures, or "missing" for a gobo
    // no library holds; prism entries the facet glyphs.
    CAreaBelt* gobos = MakeBelt(Feature::Gobo1, 100, 400, s_spot);
    ASSERT_EQ(gobos->GetEntryCount(), 2u);
    CPrxGobo* open = s_rig->hub.GetGoboManager()->FindGobo("GB_OPEN");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(gobos->GetEntry(0).Equals(open->GetImage()));
    EXPECT_TRUE(gobos->GetEntry(1).Equals(resources.Glyphs().GetImage("display", "missing", 32)));
    CAreaBelt* prism = MakeBelt(Feature::Prism, 100, 400, s_spot);
    CQuorvixImage three;
    resources.Glyphs().GetImageOfWidth(three, "prism", "facet_3", 84);
    EXPECT_TRUE(prism->GetEntry(1).Equals(three));
}

TEST_F(AreaBeltTest, ValuesSelectTheirEntries)
{
    CAreaBelt* colours = MakeBelt(Feature::Colour1, 100, 400, s_spot);
    const CPrxPersWheel* wheel = s_spot.FindWheel(Feature::Colour1);
    CArgument red;
    red.SetColourRgba(wheel->GetSlot(1)->GetColour(0));
    CArgument purple;
    purple.SetColourRgba(CColourRgba(120, 0, 120, 255));
    CArgument half;
    // Four slots times 0.5 gives entry 2.
    half.SetFloat(0.5f);
    CArgument open;
    open.SetString("GB_OPEN");
    CArgument shape;
    shape.SetBool(true);
    struct Case
    {
        CAreaBelt* belt;
        CArgument value;
        std::int32_t index;
        const char* what;
    };
    // A number means different things by wheel. On the colour belt it is an entry index, held to
    // the last one; on the prism belt it is a facet count looked up among the slots, so 3 finds
    // entry 1 here.
    CAreaBelt* prism = MakeBelt(Feature::Prism, 100, 400, s_spot);
    CAreaBelt* gobos = MakeBelt(Feature::Gobo1, 100, 400, s_spot);
    ASSERT_EQ(prism->GetEntryCount(), 2u);
    ASSERT_EQ(gobos->GetEntryCount(), 2u);
    const Case cases[] = {
        {colours, red, 1, "a colour of slot 1"},
        {colours, purple, 3, "a colour no slot has: the last entry"},
        {colours, half, 2, "a float: its share of the slots"},
        {colours, Unsigned(9), 3, "past the end: the last entry"},
        {prism, Unsigned(3), 1, "three facets"},
        {prism, Unsigned(5), 1, "facets no slot has: the last entry"},
        {gobos, open, 0, "a gobo by name"},
        {gobos, shape, 0, "another kind: entry 0"},
    };
    for (const Case& c : cases) {
        // Moves the belt off the expected entry first, so that a value which is ignored cannot
        // pass by leaving the right entry in place.
        c.belt->Select(c.index == 0 ? 1 : 0, true);
        c.belt->SetValue(c.value, true);
        EXPECT_EQ(c.belt->GetSelectedIndex(), c.index) << c.what;
    }
    EXPECT_EQ(calls.count, 0) << "silent values call nobody";
    // The belt still stands at entry 3 from the value 9 above, so the one call counted shows that
    // a choice which is not silent calls back even when the index stays the same.
    colours->Select(-1, false);
    EXPECT_EQ(colours->GetSelectedIndex(), 3);
    EXPECT_EQ(calls.count, 1);
}

TEST_F(AreaBeltTest, NumberedTextsOfMatrixLayers)
{
    struct Case
    {
        const char* text;
        std::int32_t index;
    };
    // The number in the text counts from 1 and the entry from 0, so "NO_12" gives 11. No digits,
    // trailing letters, another prefix or a number too large for 32 bits all give entry 0.
    for (const Case& c : {Case{"NO_", 0}, Case{"NO_x", 0}, Case{"NO_3", 2}, Case{"NO_12", 11}, Case{"GB_OPEN", 0},
                          Case{"NO_1x", 0}, Case{"NO_99999999999", 0}})
        EXPECT_EQ(CAreaBelt::NumberedEntryIndex(c.text), c.index) << c.text;
}

TEST_F(AreaBeltTest, PressesPickAndButtonThreeCallsBackUnchanged)
{
    CAreaBelt* belt = MakeBelt(Feature::Colour1, 100, 400, s_spot);
    const CRect window = belt->GetWindowRect();
    Press(belt, CPoint(50, 5));
    EXPECT_EQ(calls.count, 0) << "above the window nothing is picked";
    Press(belt, CPoint(50, 395));
    EXPECT_EQ(calls.count, 0) << "below the window nothing is picked";
    // Entry 1 lies one pitch up from the window's bottom.
    Press(belt, CPoint(50, window.GetBottom() - belt->GetPitch() - 10));
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.lastIndex, 1);
    // Chosen silently, so the count stays at 1 and the next call can only come from button 3. That
    // press is above the window, where button 1 picked nothing.
    belt->Select(0, true);
    Press(belt, CPoint(50, 5), 3);
    EXPECT_EQ(calls.count, 2) << "button 3 calls back even when entry 0 was chosen";
    EXPECT_EQ(calls.lastIndex, 0);
}

TEST_F(AreaBeltTest, AnActiveBeltsMarkerStartsADragThatScrollsWithoutSelecting)
{
    CAreaBelt* belt = MakeBelt(Feature::Colour1, 100, 200, s_wheel60);
    ASSERT_EQ(belt->GetEntryCount(), 60u);
    belt->SetActive(true);
    belt->Select(0, true);
    const CPoint onMarker = belt->GetMarkerRect().GetCentre();
    bool handled = false;
    belt->OnPointerDown(onMarker, 1, handled);
    EXPECT_TRUE(belt->IsDragging());
    const std::int32_t selected = belt->GetSelectedIndex();
    // Moving the pointer down by 30 raises the scroll target by 30: the strip follows the pointer
    // and uncovers higher entries.
    belt->OnPointerMove(CPoint(onMarker.GetX(), onMarker.GetY() + 30));
    EXPECT_EQ(belt->GetScrollTarget(), 30);
    EXPECT_EQ(belt->GetSelectedIndex(), selected);
    belt->OnPointerUp(onMarker, handled);
    EXPECT_FALSE(belt->IsDragging());
}

TEST_F(AreaBeltTest, WheelNotchesStopAtPitchMultiplesAndTickOnlyWhenTheyMove)
{
    CAreaBelt* belt = MakeBelt(Feature::Colour1, 100, 400, s_wheel60);
    const std::int32_t pitch = belt->GetPitch();
    // Empties the record of sounds, so that the checks below see only those made by the turns.
    widget_test::TakeSounds();
    Turn(belt, 1);
    EXPECT_EQ(belt->GetScrollTarget(), 0);
    EXPECT_EQ(widget_test::TakeSounds(), "") << "no tick at the bottom end";
    Turn(belt, -1);
    const std::int32_t maximum = belt->GetMaximumScroll();
    // The stops are counted down from the maximum scroll, not up from 0. The first step from the
    // bottom is therefore the remainder of the maximum by the pitch, or a whole pitch when nothing
    // is left over; each later step is one pitch.
    EXPECT_EQ(belt->GetScrollTarget(), maximum % pitch == 0 ? pitch : maximum % pitch);
    EXPECT_EQ(widget_test::TakeSounds(), "tick");
    Turn(belt, 1);
    EXPECT_EQ(belt->GetScrollTarget(), 0);
    Turn(belt, -3);
    // One tick belongs to the turn back to 0 just before, the other three to the three notches of
    // this turn.
    EXPECT_EQ(widget_test::TakeSounds(), "tick tick tick tick");
    EXPECT_EQ(belt->GetScroll(), belt->GetScrollTarget()) << "the ticks bring the strip to its target";
    EXPECT_EQ((maximum - belt->GetScrollTarget()) % pitch, 0);
    Turn(belt, -100);
    EXPECT_EQ(belt->GetScrollTarget(), maximum);
    widget_test::TakeSounds();
    Turn(belt, -1);
    EXPECT_EQ(widget_test::TakeSounds(), "") << "no tick at the top end";
}

// A belt at its scroll target rests from the frame's ticks and draws
// nothing; a wheel turn wakes it and the frames' ticks through its holder
// bring the strip to the new target, redrawing it on the way.
TEST_F(AreaBeltTest, ABeltAtItsTargetRestsAndATurnStillScrollsItThroughTheFrames)
{
    CAreaBelt* belt = MakeBelt(Feature::Colour1, 100, 400, s_wheel60);
    CQuorvixImage screen(400, 800);
    CTextureAdapter view(screen);
    // Lets the new belt settle, then the render uses up the pending redraw. Without both, the
    // check for no redraw would see the belt's first drawing.
    for (int frame = 0; frame < 3; ++frame)
        root.Tick(0.04);
    root.Render(view, CPoint(0, 0), false);
    root.Tick(0.04);
    EXPECT_TRUE(belt->IsSubtreeResting());
    EXPECT_FALSE(root.NeedsRedraw()) << "a resting belt draws nothing";
    const CQuorvixImage before = widget_test::RenderAlone(*belt);

    bool handled = false;
    belt->OnWheel(CPoint(10, 10), -2, handled);
    const std::int32_t target = belt->GetScrollTarget();
    ASSERT_GT(target, 0);
    EXPECT_FALSE(belt->IsRestingFromTicks()) << "the turn wakes the belt";
    int frames = 0;
    // The limit of 40 frames keeps a belt that never arrives from hanging the test. Rendering in
    // each pass clears the redraw request, so the next pass proves that its own tick asked for a
    // new one.
    for (; frames < 40 && belt->GetScroll() != target; ++frames) {
        root.Tick(0.04);
        EXPECT_TRUE(root.NeedsRedraw()) << frames;
        root.Render(view, CPoint(0, 0), false);
    }
    EXPECT_EQ(belt->GetScroll(), target);
    EXPECT_GT(frames, 1) << "the strip glides to its target";
    EXPECT_TRUE(widget_test::RenderAlone(*belt).Differs(before)) << "the scrolled strip reaches the screen";
    root.Tick(0.04);
    root.Tick(0.04);
    EXPECT_TRUE(belt->IsSubtreeResting());
}

TEST_F(AreaBeltTest, ASixtySlotWheelShowsItsTopEntriesWithoutAHugePicture)
{
    // 60 entries of 229 pixels make a strip far past the largest image.
    CAreaBelt* belt = MakeBelt(Feature::Colour1, 240, 600, s_wheel60);
    ASSERT_EQ(belt->GetEntryCount(), 60u);
    // 60 * 229 - 5 is 13735 pixels.
    EXPECT_GT(belt->GetStripHeight(), static_cast<std::int32_t>(CQuorvixImage::kMaxSide));
    belt->Select(59, true);
    for (int i = 0; i < 40; ++i)
        belt->OnTick(0.04);
    EXPECT_EQ(belt->GetScroll(), belt->GetMaximumScroll());
    CQuorvixImage view(240, 600);
    belt->Draw(view);
    // The top of the window shows entry 59's colour (inactive: alpha 204).
    const CPrxPersWheel* wheel = s_wheel60.FindWheel(Feature::Colour1);
    // At the maximum scroll the strip's top meets the window's top at y 25, so a point 20 rows
    // below it lies within entry 59, which is 224 high.
    const CColourRgba top = view.GetPixelXY(120, 25 + 20);
    CColourRgba expected = wheel->GetSlot(59)->GetColour(0);
    expected.SetAlpha(CAreaBelt::kInactiveAlpha);
    EXPECT_EQ(top, expected);
    belt->SetActive(true);
    belt->Draw(view);
    EXPECT_EQ(view.GetPixelXY(120, 25 + 20), wheel->GetSlot(59)->GetColour(0)) << "active: only the alpha changes";
    // On a colour wheel the number shown is the index plus one, unlike the macro belt below, where
    // it equals the index.
    EXPECT_EQ(belt->GetShownNumber(), 60);
}

TEST_F(AreaBeltTest, NarrowBeltsDrawNothing)
{
    // These are the edge widths: 11 less 11 leaves a pitch of 0, and 16 less 16 leaves a side of
    // 0. Width 17 is the first with a side of 1, hence the pitch of 6 at the end.
    for (std::int32_t width : {11, 12, 16}) {
        CAreaBelt* belt = MakeBelt(Feature::Colour1, width, 200, s_spot);
        CQuorvixImage view(static_cast<std::uint32_t>(width), 200);
        view.Fill(CColourRgba(1, 2, 3, 4), false);
        const CQuorvixImage before(view);
        belt->Draw(view);
        EXPECT_TRUE(view.Equals(before)) << width;
        bool handled = false;
        // Scrolling and selecting must also get through without a usable pitch or side; no result
        // is checked, only that the calls return.
        belt->OnWheel(CPoint(1, 1), -2, handled);
        belt->Select(2, true);
    }
    CAreaBelt* belt = MakeBelt(Feature::Colour1, 17, 200, s_spot);
    EXPECT_EQ(belt->GetPitch(), 6);
}

TEST_F(AreaBeltTest, MacroBeltsListDashThenNumbersAndWithoutEntriesAreDisabled)
{
    // The suite's setup waited for the colour wheel alone, so the macro wheel's ranges need a wait
    // of their own before the belt is made from them.
    ASSERT_TRUE(s_rig->FramesUntil([] {
        CPrxPersWheel* wheel = s_wheel60.FindWheel(Feature::Macro);
        return wheel && wheel->CountFunction(0) == 5;
    })) << "the macro wheel's ranges are mirrored";
    CAreaBelt* belt = MakeBelt(Feature::Macro, 100, 400, s_wheel60);
    ASSERT_EQ(belt->GetEntryCount(), 6u) << "\"--\" and five macros";
    CPrxGoboManager* gobos = s_rig->hub.GetGoboManager();
    ASSERT_NE(gobos->FindGobo("NO_--"), nullptr);
    EXPECT_TRUE(belt->GetEntry(0).Equals(gobos->FindGobo("NO_--")->GetImage()));
    EXPECT_TRUE(belt->GetEntry(5).Equals(gobos->FindGobo("NO_05")->GetImage()));
    belt->SetValue(Unsigned(2), true);
    EXPECT_EQ(belt->GetShownNumber(), 2) << "entry 0 is \"--\"";
    // An empty reference takes the wheel away from a filled belt. The strip height must then be 0,
    // not the -5 that the sum for entries and gaps would give.
    belt->SetPersonality(CPrxPersReference());
    EXPECT_EQ(belt->GetEntryCount(), 0u);
    EXPECT_FALSE(belt->IsEnabled());
    EXPECT_EQ(belt->GetStripHeight(), 0);
}

} // namespace
