// The argument editor area: the children each kind of value gets, what an
// equal value leaves alone, the fader and "CHANGE" telling the owner (a
// flag flipped first), an owner that swaps the kind from inside the
// callback, the layout of the halves and where the title is drawn.
#include "../../widgets/WidgetTestSupport.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaColourSample.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/cues/AreaControlArgument.h"
#include "utils/colour/ColourValue.h"
#include "utils/time/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test feeds values to one area under a plain root and compares the area's getters, child
// pointers and child count with what the value's kind calls for. Events go straight into the
// children, so a press runs child, area, then the owner callback. The callback appends the value
// to the told list and, when a replacement is set, hands it back to the area while the child's
// event is still being handled. Tests that index that list assert its size first, since a missing
// callback would otherwise read past its end.
class AreaControlArgumentTest : public ::testing::Test
{
protected:
    AreaControlArgumentTest() : root(nullptr, false, 400, 300)
    {
        area = new CAreaControlArgument(&root);
        root.AddChild(area);
        area->SetRect(CRect(0, 0, 200, 200));
        root.SetVisible(true);
        // The owner travels as a bare pointer to the fixture and is cast back, so the lambda
        // captures nothing.
        area->SetOnChange(this, [](void* owner, CAreaControlArgument* changed) {
            auto* test = static_cast<AreaControlArgumentTest*>(owner);
            // Recorded before any replacement, so the list holds the value the owner was told and
            // not the one it puts in its place.
            test->told.push_back(changed->GetArgument());
            if (test->replaceWith)
                changed->SetArgument(*test->replaceWith);
        });
    }

    // Which children the area holds: l label, f fader, b button, c colour sample.
    std::string Children() const
    {
        // The letters are always appended in the order l, f, b, c, so a button with a colour
        // sample reads "bc", never "cb".
        std::string kinds;
        if (area->GetLabel())
            kinds += "l";
        if (area->GetFader())
            kinds += "f";
        if (area->GetChangeButton())
            kinds += "b";
        if (area->GetColourSample())
            kinds += "c";
        return kinds;
    }

    static void Press(CArea2* child)
    {
        // Down and up both go to the same child at the same point, which makes a complete click
        // without routing through the root.
        bool handled = false;
        child->OnPointerDown(CPoint(2, 2), 1, handled);
        child->OnPointerUp(CPoint(2, 2), handled);
    }

    // Declared before the root, so the resources are installed before any area is built and
    // outlast them all at teardown.
    widget_test::InstalledResources resources;
    CArea2 root;
    CAreaControlArgument* area = nullptr;
    std::vector<CArgument> told;
    // Null means the callback only records. The fixture does not own the argument, so it must live
    // as long as changes can still be reported.
    const CArgument* replaceWith = nullptr;
};

TEST_F(AreaControlArgumentTest, EachKindGetsItsChildren)
{
    EXPECT_EQ(area->GetArgument().GetKind(), ArgumentKind::Unknown);
    EXPECT_EQ(Children(), "") << "at construction";
    EXPECT_EQ(area->GetTitle(), "PARAM");
    CColourValue green;
    green.SetGreen(1.0f);
    CTime time;
    time.SetFromSeconds(2);
    // The rows run in order on one area and lean on each other: the Frame row expects "bc" only
    // because the colour row before it left those children. Moving it below the float row would
    // make "lf" the right answer.
    const struct
    {
        CArgument value;
        const char* children;
    } cases[] = {
        {CArgument::CArgumentOfFloat(0.25f), "lf"},
        {CArgument::CArgumentOfUnsigned(7), "lb"},
        {CArgument::CArgumentOfString("abc"), "lb"},
        {CArgument::CArgumentOfBool(true), "lb"},
        {CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, -0.5f)), "lb"},
        {CArgument::CArgumentOfTime(time), "lb"},
        {CArgument::CArgumentOfColour(green), "bc"},
        // A kind the area does not know keeps the children it has.
        {CArgument::CArgumentOfKind(ArgumentKind::Frame), "bc"},
        {CArgument(), ""},
        {CArgument::CArgumentOfFloat(0.5f), "lf"},
    };
    for (const auto& c : cases) {
        area->SetArgument(c.value);
        EXPECT_EQ(Children(), c.children) << ArgumentKindName(c.value.GetKind());
        // Rows without a label, such as the colour and the empty argument, skip the text check.
        if (area->GetLabel()) {
            EXPECT_EQ(area->GetLabel()->GetText(), c.value.ToDisplayText()) << ArgumentKindName(c.value.GetKind());
        }
    }
    // The last row of the table set 0.5, and the fader must have followed it.
    EXPECT_FLOAT_EQ(area->GetFader()->GetMaxLevel(), 0.5f);
    area->SetArgument(CArgument::CArgumentOfColour(green));
    EXPECT_EQ(area->GetColourSample()->GetTextColour(), CColourRgba(0, 255, 0, 255));
}

TEST_F(AreaControlArgumentTest, AnEqualValueRebuildsNothing)
{
    area->SetArgument(CArgument::CArgumentOfFloat(0.25f));
    // Taken after the first value, so the checks measure only what the later calls add.
    const std::uint32_t rebuilds = area->GetRebuildCount();
    CAreaFaderSoft* fader = area->GetFader();
    area->SetArgument(CArgument::CArgumentOfFloat(0.25f));
    EXPECT_EQ(area->GetRebuildCount(), rebuilds);
    EXPECT_EQ(area->GetFader(), fader);
    area->SetArgument(CArgument::CArgumentOfFloat(0.5f));
    // The count goes up by one although the fader object stays, so it counts accepted value
    // changes and not newly made children.
    EXPECT_EQ(area->GetRebuildCount(), rebuilds + 1);
    EXPECT_EQ(area->GetFader(), fader) << "a new number keeps the fader";
}

TEST_F(AreaControlArgumentTest, FloatToStringSwapsTheFaderForTheChangeButton)
{
    area->SetArgument(CArgument::CArgumentOfFloat(0.25f));
    ASSERT_EQ(Children(), "lf");
    area->SetArgument(CArgument::CArgumentOfString("Red"));
    EXPECT_EQ(Children(), "lb");
    EXPECT_EQ(area->GetChangeButton()->GetText(), "CHANGE");
    EXPECT_EQ(area->GetLabel()->GetText(), "Red");
    // No tick has run here, yet the fader is already gone: outside a callback the swap takes
    // effect at once.
    EXPECT_EQ(area->GetChildCount(), 2);
    area->SetArgument(CArgument());
    EXPECT_EQ(area->GetChildCount(), 0) << "Unknown keeps the title alone";
}

TEST_F(AreaControlArgumentTest, ChangeFlipsAFlagBeforeTheOwnerHearsAndLeavesOtherValues)
{
    area->SetArgument(CArgument::CArgumentOfBool(false));
    Press(area->GetChangeButton());
    // One entry after a SetArgument and a press shows that setting a value from code does not call
    // the owner; only the press does.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].GetKind(), ArgumentKind::Bool);
    EXPECT_TRUE(told[0].GetBool()) << "flipped before the owner hears";
    EXPECT_TRUE(area->GetArgument().GetBool());
    EXPECT_EQ(area->GetLabel()->GetText(), CArgument::CArgumentOfBool(true).ToDisplayText());

    area->SetArgument(CArgument::CArgumentOfString("abc"));
    Press(area->GetChangeButton());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].GetString(), "abc") << "the owner is told, the value unchanged";
}

TEST_F(AreaControlArgumentTest, TheFaderMakesTheValueAFloatOfItsLevel)
{
    area->SetArgument(CArgument::CArgumentOfFloat(0.0f));
    CAreaFaderSoft* fader = area->GetFader();
    bool handled = false;
    // The last pixel column inside the fader, at half its height; x equal to the width would lie
    // outside.
    const CPoint end(fader->GetWidth() - 1, fader->GetHeight() / 2);
    fader->OnPointerDown(end, 1, handled);
    fader->OnPointerUp(end, handled);
    ASSERT_FALSE(told.empty());
    // Only the last report is read, because the test does not fix how many a press and release
    // produce.
    EXPECT_EQ(told.back().GetKind(), ArgumentKind::Float);
    EXPECT_GT(told.back().GetFloat(), 0.5f);
    EXPECT_FLOAT_EQ(area->GetArgument().GetFloat(), fader->GetMaxLevel());
}

TEST_F(AreaControlArgumentTest, AnOwnerChangingTheKindInsideTheCallbackLeavesNoDanglingChild)
{
    // Starting from a float and answering with a string forces a change of kind, so the fader is
    // replaced while its own press handler is still running.
    const CArgument text = CArgument::CArgumentOfString("x");
    replaceWith = &text;
    area->SetArgument(CArgument::CArgumentOfFloat(0.0f));
    CAreaFaderSoft* fader = area->GetFader();
    bool handled = false;
    fader->OnPointerDown(CPoint(fader->GetWidth() - 1, 2), 1, handled);
    // The rest of the gesture still goes to the replaced fader, as a held pointer would send it,
    // so the object has to stay alive until the release is over.
    fader->OnPointerMove(CPoint(fader->GetWidth() / 2, 2));
    fader->OnPointerUp(CPoint(fader->GetWidth() / 2, 2), handled);
    EXPECT_EQ(Children(), "lb");
    EXPECT_FALSE(fader->IsVisible()) << "the fader waits hidden for the next tick";
    // The tick is what drops the hidden fader, leaving the label and button. The pointer to the
    // fader must not be used after this.
    root.Tick(0.04);
    EXPECT_EQ(area->GetChildCount(), 2);
    // Hiding and showing the area again must neither bring the old fader back nor add a second set
    // of children.
    root.SetVisible(false);
    root.SetVisible(true);
    EXPECT_EQ(area->GetChildCount(), 2);
}

TEST_F(AreaControlArgumentTest, TheHalvesShareTheContentBelowTheTitleBand)
{
    area->SetRect(CRect(0, 0, 300, 235));
    area->SetArgument(CArgument::CArgumentOfFloat(0.5f));
    const CRect content = area->GetContentRect();
    EXPECT_EQ(content, CRect(4, 39, 292, 196));
    // The content is 196 high, so each half is (196 - 4) / 2 = 96. The label covers y 39 to 134
    // and the fader starts at 39 + 96 + 1 = 136, ending 3 pixels above the content's bottom at
    // 235.
    const std::int32_t half = (196 - 4) / 2;
    EXPECT_EQ(area->GetLabel()->GetRect(), CRect(4, 39, 292, half));
    EXPECT_EQ(area->GetFader()->GetRect(), CRect(4, 39 + half + 1, 292, half));
    area->SetArgument(CArgument::CArgumentOfString("s"));
    const CRect button = area->GetChangeButton()->GetRect();
    // The height is a third of the button's width, cut down to whole pixels, so the test repeats
    // the same float product and cast.
    EXPECT_EQ(button.GetHeight(), std::int32_t(float(button.GetWidth()) * 0.33f));
    // The button is centred across the content: 4 + 292 / 2 = 150.
    EXPECT_EQ(button.GetX() + button.GetWidth() / 2, 4 + 292 / 2);
}

TEST_F(AreaControlArgumentTest, TheTitleAndSeparatorNeedRoom)
{
    struct Case
    {
        std::int32_t width, height;
        const char* title;
        bool titleDrawn, lineDrawn;
    };
    // The pairs sit on both sides of a limit: at 60 wide nothing is drawn, at 61 both are; at 100
    // high the separator is missing, at 101 it appears. The last two rows show the separator does
    // not depend on the title, which is absent there.
    const Case cases[] = {
        {60, 200, "PARAM", false, false}, {61, 200, "PARAM", true, true}, {200, 100, "PARAM", true, false},
        {200, 101, "PARAM", true, true},  {200, 200, "", false, true},    {1000, 200, "PARAM", false, true},
    };
    for (const Case& c : cases) {
        area->SetRect(CRect(0, 0, c.width, c.height));
        area->SetTitle(c.title, false);
        const std::string at = std::to_string(c.width) + " x " + std::to_string(c.height) + " '" + c.title + "'";
        EXPECT_EQ(area->DrawsTitle(), c.titleDrawn) << at;
        EXPECT_EQ(area->DrawsSeparator(), c.lineDrawn) << at;
        // What is drawn: the title band with and without the title.
        const CQuorvixImage with = widget_test::RenderAlone(*area);
        // The size stays the same and only the title is cleared, so a separator present in both
        // pictures cancels out and any differing pixel comes from the title.
        area->SetTitle("", false);
        const CQuorvixImage without = widget_test::RenderAlone(*area);
        int differing = 0;
        for (std::int32_t y = 0; y < CAreaControlArgument::kTitleBand; ++y)
            for (std::int32_t x = 0; x < c.width; ++x)
                if (!(with.GetPixelXY(std::uint32_t(x), std::uint32_t(y)) ==
                      without.GetPixelXY(std::uint32_t(x), std::uint32_t(y))))
                    ++differing;
        // Ties the getter to the pixels: the area must really paint a title exactly when it says
        // so. With an empty title both pictures are alike and the count stays 0.
        EXPECT_EQ(differing > 0, c.titleDrawn) << at;
    }
}

} // namespace
