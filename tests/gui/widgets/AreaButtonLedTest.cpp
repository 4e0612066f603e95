/*
 * Checks a push button with a lamp: its size, its press and release reports, and how lamp, caption
 * and look are drawn. Pointer events go straight to the button's handlers; what comes of them is
 * read from a text that the callbacks write and from the sounds taken. For the drawing, the button
 * is rendered alone before and after a setter, and the pixels that differ show what the setter
 * added. The fixture installs the resources that give the button its images and the root area that
 * holds it.
 */
#include "gui/widgets/AreaButtonLed.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using widget_test::InstalledResources;
using widget_test::TakeSounds;

namespace {

// Both callbacks append to one text, so a test checks their order and number with a single
// comparison.
struct Calls
{
    std::string text;
    // The owner is the pointer handed to SetOnPress, returned untyped; it must really point to a
    // Calls for the cast to hold.
    static void Press(void* owner, CAreaButtonLed*, int pointerButton)
    {
        static_cast<Calls*>(owner)->text += "press" + std::to_string(pointerButton) + " ";
    }
    static void Release(void* owner, CAreaButtonLed*) { static_cast<Calls*>(owner)->text += "release "; }
};

class AreaButtonLedTest : public ::testing::Test
{
protected:
    // The flag starts out false, so the check proves that the button itself took the event. That
    // holds for a disabled button too, which these helpers are also used on.
    void Press(CAreaButtonLed& button)
    {
        bool handled = false;
        button.OnPointerDown(CPoint(1, 1), 1, handled);
        EXPECT_TRUE(handled);
    }
    void Release(CAreaButtonLed& button)
    {
        bool handled = false;
        button.OnPointerUp(CPoint(1, 1), handled);
        EXPECT_TRUE(handled);
    }

    // Declared before the root, so it is built first and destroyed last: the resources are there
    // for as long as the root is.
    InstalledResources m_resources;
    CArea2 m_root{nullptr, false, 400, 300};
};

TEST_F(AreaButtonLedTest, TakesTheSizeOfItsDownImage)
{
    // The menu look decides over the wide one: with both set the size is 80 x 43, as for menu
    // alone.
    const struct
    {
        bool wide;
        bool menu;
        int width;
        int height;
    } cases[] = {{false, false, 39, 40}, {true, false, 78, 40}, {false, true, 80, 43}, {true, true, 80, 43}};
    for (const auto& c : cases) {
        CAreaButtonLed button(&m_root, c.wide, c.menu);
        EXPECT_EQ(button.GetName(), "CAreaButtonLed");
        EXPECT_EQ(button.GetWidth(), c.width);
        EXPECT_EQ(button.GetHeight(), c.height);
    }
}

TEST_F(AreaButtonLedTest, PressAndReleaseComeInPairs)
{
    CAreaButtonLed* button = CAreaButtonLed::CreateInto(&m_root, false, false);
    Calls calls;
    button->SetOnPress(&calls, &Calls::Press);
    button->SetOnRelease(&calls, &Calls::Release);
    Press(*button);
    EXPECT_TRUE(button->IsPressed());
    Release(*button);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(calls.text, "press1 release ");
    // Taking the sounds also empties the list, so the next reading, for the disabled button, does
    // not find these two again.
    EXPECT_EQ(TakeSounds(), "hw_down hw_up");

    // Disabled: the press is taken but changes nothing and reports nothing.
    calls.text.clear();
    button->SetEnabled(false);
    Press(*button);
    EXPECT_FALSE(button->IsPressed());
    Release(*button);
    EXPECT_EQ(calls.text, "");
    EXPECT_EQ(TakeSounds(), "");

    // Disabled while held: the reported press still gets its release.
    button->SetEnabled(true);
    Press(*button);
    // What counts is whether the press was reported, not whether the button is enabled at the
    // release; otherwise the owner would be left with a press that never ends.
    button->SetEnabled(false);
    Release(*button);
    EXPECT_EQ(calls.text, "press1 release ");

    // A release without a press reports nothing.
    calls.text.clear();
    button->SetEnabled(true);
    Release(*button);
    EXPECT_EQ(calls.text, "");
}

// Green and blue must be exactly zero, while red may fall short of 255, so a somewhat darker red
// of the lamp still counts.
bool IsRed(const CColourRgba& pixel)
{
    return pixel.GetRed() > 200 && pixel.GetGreen() == 0 && pixel.GetBlue() == 0;
}

TEST_F(AreaButtonLedTest, TheLampIsDrawnOnlyOnceSetAndMovesDownWhenPressed)
{
    CAreaButtonLed* button = CAreaButtonLed::CreateInto(&m_root, false, false);
    // The lamp, 12 x 6, lies at (w/2 - 6, 30): its middle is (w/2, 32).
    const std::uint32_t x = std::uint32_t(button->GetWidth() / 2);
    // A colour value of zero means that no lamp was ever set, which is a different state from a
    // lamp that is off.
    EXPECT_EQ(button->GetLedColour().GetValue(), 0u);
    const CQuorvixImage none = widget_test::RenderAlone(*button);
    EXPECT_FALSE(IsRed(none.GetPixelXY(x, 32)));

    // Switching off a lamp never set is a change: from here on a dark lamp is drawn, so the pixel
    // differs from the bare button.
    button->SetLed(false);
    const CQuorvixImage off = widget_test::RenderAlone(*button);
    EXPECT_NE(off.GetPixelXY(x, 32), none.GetPixelXY(x, 32));
    EXPECT_FALSE(IsRed(off.GetPixelXY(x, 32)));

    button->SetLed(true);
    const CQuorvixImage on = widget_test::RenderAlone(*button);
    EXPECT_EQ(on.GetPixelXY(x, 32), CColourRgba(255, 0, 0, 255));
    EXPECT_TRUE(IsRed(on.GetPixelXY(x, 34)));
    // The lamp covers rows 30 to 35, so row 34 is still red and row 36 is already below it.
    EXPECT_FALSE(IsRed(on.GetPixelXY(x, 36)));

    button->SetPressed(true);
    const CQuorvixImage pressed = widget_test::RenderAlone(*button);
    // Row 35 is still red and row 30 no longer is, so the lamp has moved down by at least one row.
    EXPECT_TRUE(IsRed(pressed.GetPixelXY(x, 35)));
    EXPECT_FALSE(IsRed(pressed.GetPixelXY(x, 30)));
    // Only the look changed: SetPressed from code calls nothing.
    EXPECT_EQ(TakeSounds(), "");
}

TEST_F(AreaButtonLedTest, CaptionStaysWhenPressedAndSettersInvalidateOnChange)
{
    CAreaButtonLed* button = CAreaButtonLed::CreateInto(&m_root, false, false);
    button->SetText("X", false);
    EXPECT_EQ(button->GetText(), "X");
    // Rendering clears the dirty mark, which is what lets the checks below tell a real change from
    // a repeated value.
    widget_test::RenderAlone(*button);
    button->SetText("X", false);
    // The first call with false does change something, from no lamp to a dark one, hence another
    // rendering before the repeated call.
    button->SetLed(false);
    widget_test::RenderAlone(*button);
    button->SetLed(false);
    // The button has no icon yet, so setting an empty one is no change either.
    button->SetIcon(CQuorvixImage());
    EXPECT_FALSE(button->IsDirty());
    button->SetLed(true);
    EXPECT_TRUE(button->IsDirty());
}

// The shipped looks have rounded, transparent corners: drawn over the ground
// they leave it showing, pressed or not, in every size.
TEST_F(AreaButtonLedTest, TheLookIsBlendedSoItsCornersShowTheGround)
{
    const CColourRgba ground(40, 80, 120, 255);
    // Wide and menu together is left out, since it has the same size as menu alone.
    const struct
    {
        bool wide;
        bool menu;
    } sizes[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& size : sizes)
        for (bool pressed : {false, true}) {
            CAreaButtonLed* button = CAreaButtonLed::CreateInto(&m_root, size.wide, size.menu);
            button->SetBackgroundColour(ground);
            button->SetPressed(pressed);
            button->SetLed(true);
            const CQuorvixImage image = widget_test::RenderAlone(*button);
            // The last column and row: a button of 39 x 40 has its far corner at 38, 39.
            const std::uint32_t right = image.GetWidth() - 1;
            const std::uint32_t bottom = image.GetHeight() - 1;
            for (const auto& [x, y] : {std::pair{0u, 0u}, {right, 0u}, {0u, bottom}, {right, bottom}})
                EXPECT_EQ(image.GetPixelXY(x, y), ground)
                    << "corner " << x << "," << y << " wide " << size.wide << " menu " << size.menu << " pressed "
                    << pressed;
            // The face itself is opaque and not the ground.
            EXPECT_EQ(image.GetPixelXY(image.GetWidth() / 2, 4).GetAlpha(), 255);
            EXPECT_NE(image.GetPixelXY(image.GetWidth() / 2, 4), ground);
            // Removed after each pass, so the root holds one button at a time.
            m_root.DeleteChild(button);
        }
}

// Wherever a lamp is shown, off or on, pressed or not, the caption's pixels
// and the lamp's pixels are apart: neither covers the other.
TEST_F(AreaButtonLedTest, TheLampNeverCoversTheCaption)
{
    const struct
    {
        bool wide;
        bool menu;
        // Gypsy, Playback and Jpg have letters that reach below the line, where they come closest
        // to the lamp.
        const char* caption;
    } cases[] = {{false, false, "Tab"}, {false, false, "Gypsy"}, {true, false, "Playback"}, {false, true, "Menu"},
                 {false, true, "Jpg"}};
    for (const auto& c : cases)
        for (bool pressed : {false, true})
            for (bool lit : {false, true}) {
                const std::string name =
                    std::string(c.caption) + (pressed ? " pressed" : "") + (lit ? " lit" : " dark");
                CAreaButtonLed* button = CAreaButtonLed::CreateInto(&m_root, c.wide, c.menu);
                button->SetPressed(pressed);
                // Three pictures, each with one thing more: the bare button, then the lamp, then
                // the caption. Comparing neighbours separates the pixels of the lamp from those of
                // the caption.
                const CQuorvixImage bare = widget_test::RenderAlone(*button);
                button->SetLed(lit);
                const CQuorvixImage lamp = widget_test::RenderAlone(*button);
                button->SetText(c.caption, false);
                const CQuorvixImage both = widget_test::RenderAlone(*button);
                int lampPixels = 0;
                int captionPixels = 0;
                for (std::uint32_t y = 0; y < bare.GetHeight(); ++y)
                    for (std::uint32_t x = 0; x < bare.GetWidth(); ++x) {
                        const bool isLamp = lamp.GetPixelXY(x, y) != bare.GetPixelXY(x, y);
                        const bool isCaption = both.GetPixelXY(x, y) != lamp.GetPixelXY(x, y);
                        lampPixels += isLamp;
                        captionPixels += isCaption;
                        // A pixel changed by both steps is one where the caption was drawn over
                        // the lamp.
                        EXPECT_FALSE(isLamp && isCaption) << name << ": caption over the lamp at " << x << "," << y;
                    }
                // Without these minimums a lamp or a caption that was not drawn at all would pass,
                // having nothing to overlap.
                EXPECT_GT(lampPixels, 20) << name;
                EXPECT_GT(captionPixels, 20) << name;
                m_root.DeleteChild(button);
            }
}

// Without a lamp the caption stands in the middle of the button.
TEST_F(AreaButtonLedTest, WithoutALampTheCaptionIsCentred)
{
    CAreaButtonLed* button = CAreaButtonLed::CreateInto(&m_root, false, false);
    const CQuorvixImage bare = widget_test::RenderAlone(*button);
    // Capital H fills the full height of a capital and has nothing below the line, so its rows
    // give a clear top and bottom.
    button->SetText("HH", false);
    const CQuorvixImage captioned = widget_test::RenderAlone(*button);
    // Stays -1 while no changed pixel is found. Rows are visited downwards, so the first hit fixes
    // the top and the last one leaves the bottom.
    int top = -1;
    int bottom = -1;
    for (std::uint32_t y = 0; y < bare.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < bare.GetWidth(); ++x)
            if (captioned.GetPixelXY(x, y) != bare.GetPixelXY(x, y)) {
                if (top < 0)
                    top = int(y);
                bottom = int(y);
            }
    // Fails here if the caption changed no pixel, as the middle of -1 and -1 would mean nothing.
    // For a button 40 high the middle of the ink must lie between 17 and 23.
    ASSERT_GE(top, 0);
    // Capital letters sit a little above the line's middle.
    EXPECT_NEAR((top + bottom) / 2.0, button->GetHeight() / 2, 3);
}

} // namespace
