// The two-axis pad: presses and drags gather every point, the handles move
// one axis, nudges keep the spread until a border, and an unchanged list
// costs no redraw.
#include "gui/windows/programmer/AreaAxis.h"

#include "gui/widgets/GuardedScreen.h"
#include "gui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using widget_test::GuardedScreen;

namespace {

// Counts the pad's callbacks. Count is static to fit the plain function pointer SetCallback takes,
// and gets its Calls object back through the untyped owner pointer.
struct Calls
{
    int count = 0;
    static void Count(void* owner, CAreaAxis*) { ++static_cast<Calls*>(owner)->count; }
};

std::vector<CTaggedValue> Points(const std::vector<CCoordinate>& coordinates)
{
    std::vector<CTaggedValue> points;
    for (const CCoordinate& c : coordinates)
        points.emplace_back(c);
    return points;
}

// Keeps one entry per value, empty ones included, so an index here is the same index in Values().
// The kind is not looked at; tests that care about it check it separately.
std::vector<CCoordinate> Coordinates(const CAreaAxis& pad)
{
    std::vector<CCoordinate> out;
    for (const CTaggedValue& value : pad.Values())
        out.push_back(value.GetCoordinate());
    return out;
}

// Places one 200 x 200 pad, built without follow nudges, on a screen the tests can read back, and
// counts its callbacks. Tests call the pointer handlers directly and draw with screen.Render().
class AreaAxisTest : public ::testing::Test
{
protected:
    AreaAxisTest() : pad(new CAreaAxis(&screen.root, false))
    {
        screen.Place(pad);
        pad->SetCallback(&calls, &Calls::Count);
    }

    // Expects the press to be taken wherever it lands. The tests of the disabled pad rely on that
    // check as well.
    void Press(const CPoint& at)
    {
        bool handled = false;
        pad->OnPointerDown(at, 1, handled);
        EXPECT_TRUE(handled);
    }
    void Release(const CPoint& at)
    {
        bool handled = false;
        pad->OnPointerUp(at, handled);
        EXPECT_TRUE(handled);
    }
    // Takes a point in the pad's own coordinates. The pad stands kGuard pixels in from the left
    // and top of the screen, so both axes are shifted by that much.
    CColourRgba PixelAt(const CPoint& at) const
    {
        return screen.screen.GetPixelXY(static_cast<std::uint32_t>(at.GetX() + GuardedScreen::kGuard),
                                        static_cast<std::uint32_t>(at.GetY() + GuardedScreen::kGuard));
    }

    // The order of these members matters: the resources are installed before any widget exists,
    // and the screen has to be there before the constructor builds the pad on its root.
    widget_test::InstalledResources resources;
    GuardedScreen screen{200, 200};
    CAreaAxis* pad;
    Calls calls;
};

} // namespace

TEST_F(AreaAxisTest, AnEmptyPadShowsBothHandlesAtTheMiddleAndNoMarker)
{
    EXPECT_TRUE(pad->Values().empty());
    EXPECT_EQ(pad->GetCentre(), CCoordinate(0, 0));
    // Half of 185 is 92 in whole pixels. The 50 pixel handle centred there starts at 67, and on
    // the other axis it starts at 149, which leaves one pixel to the border.
    EXPECT_EQ(CAreaAxis::HandleText(pad->GetCentre().GetX()), "0");
    // The pad image is 185 x 185: the handles sit at its middle, on the
    // bottom and right edges.
    EXPECT_EQ(pad->GetXHandleRect(), CRect(92 - 25, 200 - 51, 50, 50));
    EXPECT_EQ(pad->GetYHandleRect(), CRect(200 - 51, 92 - 25, 50, 50));

    // A marker at (-0.5, 0.5) is centred at (47, 47); nothing is drawn there
    // without points.
    const CPoint marker = pad->MarkerCentre(CCoordinate(-0.5f, 0.5f));
    // The content starts at 3 and is 179 wide. A quarter of that is 44.75, and 3 + 44.75 falls in
    // pixel 47, on both axes because y grows upwards.
    EXPECT_EQ(marker, CPoint(47, 47));
    screen.Render();
    // The colour of the undisturbed pad image at that pixel, the reference for both checks that
    // follow.
    const CColourRgba bare = PixelAt(marker);
    pad->SetValues(Points({CCoordinate(-0.5f, 0.5f)}));
    screen.Render();
    EXPECT_NE(PixelAt(marker), bare);
    // An empty entry is drawn without a marker.
    pad->SetValues({CTaggedValue()});
    screen.Render();
    EXPECT_EQ(PixelAt(pad->MarkerCentre(CCoordinate(-0.5f, 0.5f))), bare);
}

TEST_F(AreaAxisTest, PressesAndDragsGatherEveryPoint)
{
    // The first press on an empty pad adds one point under the pointer.
    Press(CPoint(3, 3));
    ASSERT_EQ(pad->Values().size(), 1u);
    EXPECT_EQ(pad->Values()[0].GetKind(), CTaggedValue::kCoordinate);
    EXPECT_EQ(Coordinates(*pad)[0], CCoordinate(-1, 1));
    EXPECT_EQ(calls.count, 1);
    // A drag moves it; past the content rectangle it stops at the border.
    pad->OnPointerMove(CPoint(400, 400));
    EXPECT_EQ(Coordinates(*pad)[0], CCoordinate(1, -1));
    EXPECT_EQ(calls.count, 2);
    Release(CPoint(400, 400));
    pad->OnPointerMove(CPoint(3, 3));
    EXPECT_EQ(Coordinates(*pad)[0], CCoordinate(1, -1)) << "no drag without a press";
    EXPECT_EQ(calls.count, 2);

    // A press anywhere else collapses several points, empty ones included, onto the pointer.
    pad->SetValues({CTaggedValue(CCoordinate(-0.5f, 0.5f)), CTaggedValue(), CTaggedValue(CCoordinate(0.5f, -0.5f))});
    EXPECT_EQ(calls.count, 2) << "SetValues does not call back";
    const CPoint at(50, 40);
    Press(at);
    // The expected value comes from the pad's own conversion, so the test checks where the points
    // go and not how the conversion rounds.
    const CCoordinate expected = pad->PointToCoordinate(at);
    EXPECT_EQ(Coordinates(*pad), std::vector<CCoordinate>(3, expected));
    for (const CTaggedValue& value : pad->Values())
        EXPECT_EQ(value.GetKind(), CTaggedValue::kCoordinate);
    Release(at);
}

TEST_F(AreaAxisTest, TheHandlesMoveOneAxisAroundTheOldCentre)
{
    const struct
    {
        const char* what;
        bool xHandle;
    } cases[] = {{"x handle", true}, {"y handle", false}};
    for (const auto& entry : cases) {
        // Centre (0.25, 0.1).
        pad->SetValues(Points({CCoordinate(-0.25f, 0.3f), CCoordinate(0.75f, -0.1f)}));
        const CCoordinate centre = pad->GetCentre();
        // Read anew in each round, since the handles stand at the centre of the values just set.
        const CRect handle = entry.xHandle ? pad->GetXHandleRect() : pad->GetYHandleRect();
        const CPoint at(handle.GetX() + 10, handle.GetY() + 10);
        Press(at);
        EXPECT_EQ(entry.xHandle ? pad->IsXHandlePressed() : pad->IsYHandlePressed(), true) << entry.what;
        const CCoordinate pointer = pad->PointToCoordinate(at);
        // A press on a handle gives up the spread: both points take the pointer's value on the
        // handle's axis and the old centre's on the other. With the x handle both end at y 0.1,
        // though they were at 0.3 and -0.1.
        const CCoordinate gathered = entry.xHandle ? CCoordinate(pointer.GetX(), centre.GetY())
                                                   : CCoordinate(centre.GetX(), pointer.GetY());
        EXPECT_EQ(Coordinates(*pad), std::vector<CCoordinate>(2, gathered)) << entry.what;
        // A drag keeps the other axis, even when the pointer leaves the handle.
        const CPoint far(20, 30);
        pad->OnPointerMove(far);
        const CCoordinate moved = pad->PointToCoordinate(far);
        const CCoordinate kept = entry.xHandle ? CCoordinate(moved.GetX(), gathered.GetY())
                                               : CCoordinate(gathered.GetX(), moved.GetY());
        EXPECT_EQ(Coordinates(*pad), std::vector<CCoordinate>(2, kept)) << entry.what;
        Release(far);
        EXPECT_FALSE(pad->IsXHandlePressed() || pad->IsYHandlePressed()) << entry.what;
    }
    // The hit rectangle holds its bottom-right corner.
    pad->SetValues(Points({CCoordinate(0, 0)}));
    const CRect x = pad->GetXHandleRect();
    // The corner at x + 50, y + 50 lies one pixel past a 50 pixel wide rectangle counted from its
    // origin, and still counts as a hit.
    Press(CPoint(x.GetX() + 50, x.GetY() + 50));
    EXPECT_TRUE(pad->IsXHandlePressed());
    Release(CPoint(0, 0));
}

TEST_F(AreaAxisTest, NudgesKeepTheSpreadUntilABorder)
{
    // A nudge moves by 0.025, or by 0.005 when fine. From 0.99 the coarse step would reach 1.015
    // and is held at 1.0, while the fine one ends at 0.995 and stays clear of the border.
    const struct
    {
        const char* what;
        bool fine;
        void (*nudge)(CAreaAxis&);
        float start;
        CCoordinate expected;
    } cases[] = {
        {"right from 0.99", false, [](CAreaAxis& axis) { axis.NudgeRight(); }, 0.99f, CCoordinate(1.0f, 0.99f)},
        {"up from 0.99", false, [](CAreaAxis& axis) { axis.NudgeUp(); }, 0.99f, CCoordinate(0.99f, 1.0f)},
        {"fine right from 0.99", true, [](CAreaAxis& axis) { axis.NudgeRight(); }, 0.99f,
         CCoordinate(0.99f + 0.005f, 0.99f)},
        {"left from -0.99", false, [](CAreaAxis& axis) { axis.NudgeLeft(); }, -0.99f, CCoordinate(-1.0f, -0.99f)},
        {"fine down from 0", true, [](CAreaAxis& axis) { axis.NudgeDown(); }, 0.0f, CCoordinate(0.0f, -0.005f)},
        {"down from 0", false, [](CAreaAxis& axis) { axis.NudgeDown(); }, 0.0f, CCoordinate(0.0f, -0.025f)},
    };
    for (const auto& entry : cases) {
        pad->SetFine(entry.fine);
        // The second entry is empty and must come through as it was; a nudge moves points but does
        // not create them.
        pad->SetValues({CTaggedValue(CCoordinate(entry.start, entry.start)), CTaggedValue()});
        const int before = calls.count;
        entry.nudge(*pad);
        EXPECT_FLOAT_EQ(Coordinates(*pad)[0].GetX(), entry.expected.GetX()) << entry.what;
        EXPECT_FLOAT_EQ(Coordinates(*pad)[0].GetY(), entry.expected.GetY()) << entry.what;
        EXPECT_EQ(pad->Values()[1].GetKind(), CTaggedValue::kNone) << entry.what << ": empty entries stay";
        EXPECT_EQ(calls.count, before + 1) << entry.what;
    }
    // Two points keep their distance.
    pad->SetFine(false);
    pad->SetValues(Points({CCoordinate(-0.5f, 0), CCoordinate(0.5f, 0)}));
    pad->NudgeRight();
    // Both points move by 0.025, to -0.475 and 0.525, so the distance stays 1.0.
    EXPECT_FLOAT_EQ(Coordinates(*pad)[1].GetX() - Coordinates(*pad)[0].GetX(), 1.0f);
    // Without follow nudges the handles stay until the owner sets the values again.
    pad->SetValues(Points({CCoordinate(0, 0)}));
    const CRect before = pad->GetXHandleRect();
    // Twenty steps of 0.025 carry the point about half way to the right border, far enough for a
    // following handle to have moved visibly.
    for (int i = 0; i < 20; ++i)
        pad->NudgeRight();
    EXPECT_EQ(pad->GetXHandleRect(), before);
    // Handing back the pad's own list counts as unchanged and is dropped before the handles are
    // placed, so they stay behind the moved point.
    pad->SetValues(pad->GetValues());
    EXPECT_EQ(pad->GetXHandleRect(), before) << "an equal list changes nothing";
    pad->SetValues(Points({CCoordinate(0.5f, 0)}));
    EXPECT_GT(pad->GetXHandleRect().GetX(), before.GetX());

    // With follow nudges they move at once.
    auto* following = new CAreaAxis(&screen.root, true);
    screen.root.AddChild(following);
    following->SetValues(Points({CCoordinate(0, 0)}));
    const CRect start = following->GetXHandleRect();
    following->NudgeRight();
    EXPECT_GT(following->GetXHandleRect().GetX(), start.GetX());
}

TEST_F(AreaAxisTest, OnlyAChangedListRedraws)
{
    const auto list = Points({CCoordinate(0.1f, 0.2f), CCoordinate(-0.3f, 0.4f)});
    pad->SetValues(list);
    screen.Render();
    // Drawing clears the dirty flag. Each case below needs that render first, or the flag would
    // still be set by the case before it.
    ASSERT_FALSE(pad->IsDirty());
    pad->SetValues(Points({CCoordinate(0.1f, 0.2f), CCoordinate(-0.3f, 0.4f)}));
    EXPECT_FALSE(pad->IsDirty()) << "equal list";
    // The lists are compared entry by entry, so the position of a point counts even where the
    // picture might look alike.
    pad->SetValues({list[1], list[0]});
    EXPECT_TRUE(pad->IsDirty()) << "same points in another order";
    screen.Render();
    pad->SetValues({list[1]});
    EXPECT_TRUE(pad->IsDirty()) << "shorter list";
    screen.Render();
    // A list holding an empty record is never equal to another.
    pad->SetValues({CTaggedValue()});
    screen.Render();
    pad->SetValues({CTaggedValue()});
    EXPECT_TRUE(pad->IsDirty()) << "empty records";
    EXPECT_EQ(calls.count, 0);
}

// One point set at its position draws what the whole list set at once
// draws: the handles show the new centre's numbers whenever they change,
// in the colour of the moment, and an equal point costs no redraw.
TEST_F(AreaAxisTest, OnePointSetInPlaceDrawsAsTheWholeListWould)
{
    const auto start = Points({CCoordinate(-0.5f, 0.2f), CCoordinate(0.1f, 0.2f), CCoordinate(0.5f, -0.4f)});
    // The steps build on one another: the fourth repeats the point the third one set, and is an
    // equal point only for that reason.
    const struct
    {
        const char* what;
        std::size_t position;
        CCoordinate to;
        bool highlight;
        bool redraws;
    } steps[] = {
        {"moves the centre's numbers", 0, CCoordinate(-0.9f, 0.2f), false, true},
        {"keeps the centre's numbers", 1, CCoordinate(0.12f, 0.25f), false, true},
        {"in the highlight's colour", 2, CCoordinate(0.7f, -0.6f), true, true},
        {"equal point", 2, CCoordinate(0.7f, -0.6f), true, false},
        {"past the end", 3, CCoordinate(0.0f, 0.0f), true, false},
    };
    // A second screen of the same size holds a pad that gets the whole list at each step and
    // serves as the reference for handles and pixels.
    GuardedScreen other{200, 200};
    auto* reference = new CAreaAxis(&other.root, false);
    other.Place(reference);
    pad->SetValues(start);
    std::vector<CTaggedValue> list = start;
    for (const auto& step : steps) {
        pad->SetHighlight(step.highlight);
        // Drawn after the highlight is set, so that the dirty flag read below can come from
        // SetValueAt alone.
        screen.Render();
        pad->SetValueAt(step.position, CTaggedValue(step.to));
        EXPECT_EQ(pad->IsDirty(), step.redraws) << step.what;
        // Position 3 is past the three entries. The pad must ignore it and not grow, so the
        // reference list is left alone as well.
        if (step.position < list.size())
            list[step.position] = CTaggedValue(step.to);
        reference->SetHighlight(step.highlight);
        reference->SetValues(list);
        // The handles follow before anything is drawn as well.
        EXPECT_EQ(pad->GetXHandleRect(), reference->GetXHandleRect()) << step.what << ", before drawing";
        EXPECT_EQ(pad->GetYHandleRect(), reference->GetYHandleRect()) << step.what << ", before drawing";
        screen.Render();
        other.Render();
        EXPECT_EQ(Coordinates(*pad), Coordinates(*reference)) << step.what;
        EXPECT_EQ(pad->GetXHandleRect(), reference->GetXHandleRect()) << step.what;
        EXPECT_EQ(pad->GetYHandleRect(), reference->GetYHandleRect()) << step.what;
        // Compares the complete screens. For the steps that ask for no redraw this shows that the
        // earlier picture was still right.
        EXPECT_TRUE(screen.screen.Equals(other.screen)) << step.what << ": the same pixels";
    }
    EXPECT_EQ(calls.count, 0);
}

TEST_F(AreaAxisTest, ADisabledPadConsumesPressesAndDrawsOnlyThePad)
{
    pad->SetValues(Points({CCoordinate(-0.5f, 0.5f)}));
    screen.Render();
    const CPoint marker = pad->MarkerCentre(CCoordinate(-0.5f, 0.5f));
    const CColourRgba withMarker = PixelAt(marker);
    pad->SetEnabled(false);
    // The press is taken, as the helper checks, so it does not fall through to what lies behind;
    // the point and the callback count stay as they were.
    Press(CPoint(150, 20));
    pad->OnPointerMove(CPoint(10, 10));
    Release(CPoint(10, 10));
    EXPECT_EQ(Coordinates(*pad), std::vector<CCoordinate>({CCoordinate(-0.5f, 0.5f)}));
    EXPECT_EQ(calls.count, 0);
    screen.Render();
    // The marker is left out of a disabled pad, though its point is still in the list.
    EXPECT_NE(PixelAt(marker), withMarker);
    // An empty disabled pad gains no point either.
    pad->SetValues({});
    Press(CPoint(20, 20));
    EXPECT_TRUE(pad->Values().empty());
}

TEST_F(AreaAxisTest, GeometryAndHandleNumbers)
{
    const struct
    {
        int width;
        int height;
    } sizes[] = {{200, 200}, {300, 240}, {50, 80}};
    for (const auto& size : sizes) {
        pad->SetSize(size.width, size.height);
        // The content starts 3 pixels in and is 21 smaller than the pad each way: 200 gives 179,
        // and 50 x 80 gives 29 x 59.
        EXPECT_EQ(pad->GetContentRect(), CRect(3, 3, size.width - 21, size.height - 21));
    }
    // Back to 200 x 200, because the corner checks below count on a content 179 pixels wide.
    pad->SetSize(200, 200);
    const struct
    {
        float component;
        const char* text;
    } numbers[] = {{-0.37f, "-37"}, {0.5f, "50"}, {1.0f, "100"}, {-1.0f, "-100"}, {0.0f, "0"}, {0.004f, "0"}};
    // The text is the component times 100 as a whole number: -0.37 gives -37, and 0.004 gives 0.4,
    // shown as 0 without a fraction.
    for (const auto& entry : numbers)
        EXPECT_EQ(CAreaAxis::HandleText(entry.component), entry.text) << entry.component;
    pad->SetValues(Points({CCoordinate(-0.37f, 0.5f)}));
    // The centre of a single point is the point itself.
    EXPECT_FLOAT_EQ(pad->GetCentre().GetX(), -0.37f);
    EXPECT_FLOAT_EQ(pad->GetCentre().GetY(), 0.5f);
    // Content corners map to the pad's corners.
    EXPECT_EQ(pad->PointToCoordinate(CPoint(3, 3)), CCoordinate(-1, 1));
    // The far corner is start plus width, 182, and not the last pixel inside; it is there that the
    // component reaches exactly 1.
    EXPECT_EQ(pad->PointToCoordinate(CPoint(3 + 179, 3 + 179)), CCoordinate(1, -1));
    // The highlight turns the pad red, and back to grey.
    pad->SetHighlight(true);
    EXPECT_EQ(pad->GetTextColour(), CColourRgba(255, 0, 0, 255));
    pad->SetHighlight(false);
    EXPECT_EQ(pad->GetTextColour(), CColourRgba(104, 104, 104, 255));
}
