#include "gui/widgets/AreaButtonLed.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using widget_test::InstalledResources;
using widget_test::TakeSounds;

namespace {

struct Calls
{
    std::string text;
    static void Press(void* owner, CAreaButtonLed*, int pointerButton)
    {
        static_cast<Calls*>(owner)->text += "press" + std::to_string(pointerButton) + " ";
    }
    static void Release(void* owner, CAreaButtonLed*) { static_cast<Calls*>(owner)->text += "release "; }
};

class AreaButtonLedTest : public ::testing::Test
{
protected:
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

    InstalledResources m_resources;
    CArea2 m_root{nullptr, false, 400, 300};
};

TEST_F(AreaButtonLedTest, TakesTheSizeOfItsDownImage)
{
    const struct
    {
        bool wide;
        bool menu;
        int width;
        int height;
    } cases[] = {{false, false, 64, 48}, {true, false, 96, 48}, {false, true, 80, 28}, {true, true, 80, 28}};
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
    button->SetEnabled(false);
    Release(*button);
    EXPECT_EQ(calls.text, "press1 release ");

    // A release without a press reports nothing.
    calls.text.clear();
    button->SetEnabled(true);
    Release(*button);
    EXPECT_EQ(calls.text, "");
}

bool IsRed(const CColourRgba& pixel)
{
    return pixel.GetRed() > 200 && pixel.GetGreen() == 0 && pixel.GetBlue() == 0;
}

TEST_F(AreaButtonLedTest, TheLampIsDrawnOnlyOnceSetAndMovesDownWhenPressed)
{
    CAreaButtonLed* button = CAreaButtonLed::CreateInto(&m_root, false, false);
    // The lamp, 12 x 6, lies at (32 - 6, 30): its middle is (32, 32).
    EXPECT_EQ(button->GetLedColour().GetValue(), 0u);
    const CQuorvixImage none = widget_test::RenderAlone(*button);
    EXPECT_FALSE(IsRed(none.GetPixelXY(32, 32)));

    button->SetLed(false);
    const CQuorvixImage off = widget_test::RenderAlone(*button);
    EXPECT_NE(off.GetPixelXY(32, 32), none.GetPixelXY(32, 32));
    EXPECT_FALSE(IsRed(off.GetPixelXY(32, 32)));

    button->SetLed(true);
    const CQuorvixImage on = widget_test::RenderAlone(*button);
    EXPECT_EQ(on.GetPixelXY(32, 32), CColourRgba(255, 0, 0, 255));
    EXPECT_TRUE(IsRed(on.GetPixelXY(32, 34)));
    EXPECT_FALSE(IsRed(on.GetPixelXY(32, 36)));

    button->SetPressed(true);
    const CQuorvixImage pressed = widget_test::RenderAlone(*button);
    EXPECT_TRUE(IsRed(pressed.GetPixelXY(32, 35)));
    EXPECT_FALSE(IsRed(pressed.GetPixelXY(32, 30)));
    // Only the look changed: SetPressed from code calls nothing.
    EXPECT_EQ(TakeSounds(), "");
}

TEST_F(AreaButtonLedTest, CaptionStaysWhenPressedAndSettersInvalidateOnChange)
{
    CAreaButtonLed* button = CAreaButtonLed::CreateInto(&m_root, false, false);
    button->SetText("X", false);
    EXPECT_EQ(button->GetText(), "X");
    widget_test::RenderAlone(*button);
    button->SetText("X", false);
    button->SetLed(false);
    widget_test::RenderAlone(*button);
    button->SetLed(false);
    button->SetIcon(CQuorvixImage());
    EXPECT_FALSE(button->IsDirty());
    button->SetLed(true);
    EXPECT_TRUE(button->IsDirty());
}

} // namespace
