/*
 * Drives the text, number, unsigned and float entry dialogs with simulated keys and time. Each
 * dialog is created into a 1280 by 800 root area and opened there, and keys and ticks then enter
 * at the root and reach it through the area tree. The tests read back the value, the field text,
 * the error label, the state of Ok and the dialog result, which is 0 while undecided, 1 when
 * confirmed and 2 when cancelled. Holds and pauses are made of 0.04 s ticks, so their length is
 * the tick count times 0.04. The drawing tests render into memory and inspect the pixels.
 */
#include "gui/dialogs/DialogFloat.h"
#include "gui/dialogs/DialogNumber.h"
#include "gui/dialogs/DialogString.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaUpDownDual.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/GuardedScreen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using widget_test::GuardedScreen;
using widget_test::WidgetServices;

namespace {

// The desk's screen holding one open dialog; keys and ticks go through the tree.
struct Desk
{
    Desk() : root(nullptr, false, 1280, 800) { root.SetVisible(true); }
    void Open(CArea2* dialog) { root.OpenDialog(dialog, false); }
    void Down(int key)
    {
        // The flag starts false for each event and its final value is dropped, so tests judge a
        // key by what it changed in the dialog.
        bool handled = false;
        root.KeyDown(key, handled);
    }
    void Up(int key)
    {
        bool handled = false;
        root.KeyUp(key, handled);
    }
    // No tick runs between press and release, so the key counts as tapped, not held. Keys that act
    // on release, such as Return, need both halves.
    void Type(int key)
    {
        Down(key);
        Up(key);
    }
    void Tick(double seconds) { root.Tick(seconds); }
    CArea2 root;
};

class StringDialog : public ::testing::Test
{
protected:
    StringDialog()
    {
        dialog = CDialogString::CreateInto(&desk.root);
        desk.Open(dialog);
    }
    std::string Error() const { return dialog->GetErrorLabel()->GetText(); }
    // Declared before the desk, so the services are built first and destroyed after the areas that
    // live in it.
    WidgetServices services;
    Desk desk;
    CDialogString* dialog = nullptr;
};

TEST_F(StringDialog, IsSizedForTheDeskAndStartsValid)
{
    EXPECT_EQ(dialog->GetWidth(), 360);
    EXPECT_EQ(dialog->GetHeight(), 240);
    EXPECT_EQ(CDialogString::DialogSize(1280, 800, 6), CRect(0, 0, 400, 250));
    EXPECT_EQ(CDialogString::DialogSize(1280, 400, 0), CRect(0, 0, 360, 200));
    EXPECT_EQ(CDialogString::DialogSize(600, 800, 3), CRect(0, 0, 500, 300));
    // With nothing typed the text is already acceptable, so Ok is enabled, while Clear waits until
    // there is something to clear.
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetClearButton()->IsEnabled());
    EXPECT_EQ(Error(), "");
}

TEST_F(StringDialog, ForbiddenCharactersAndLengthAreRefused)
{
    desk.Type(SDLK_a);
    desk.Type(SDLK_SLASH);
    desk.Type(SDLK_b);
    // A forbidden character is not swallowed: it enters the field, and the refusal is the message
    // plus the disabled Ok. Two backspaces are therefore needed to get from a/b back to a valid
    // text.
    EXPECT_EQ(dialog->GetText(), "a/b");
    EXPECT_EQ(Error(), "<Invalid character(s)>");
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    desk.Type(SDLK_BACKSPACE);
    desk.Type(SDLK_BACKSPACE);
    EXPECT_EQ(dialog->GetText(), "a");
    EXPECT_EQ(Error(), "");
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    EXPECT_TRUE(dialog->GetClearButton()->IsEnabled());
    // 64 characters is the longest accepted label, and 65 is the first length refused.
    dialog->SetText(std::string(64, 'x'));
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    dialog->SetText(std::string(65, 'x'));
    EXPECT_EQ(Error(), "<Label too long>");
    dialog->SetText("a/b");
    // Changing the forbidden set checks the present text again, so a/b becomes acceptable without
    // another edit.
    dialog->SetForbiddenCharacters("");
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
}

TEST_F(StringDialog, APresetTextIsReplacedByTheFirstKey)
{
    // Text set by the program is replaced as a whole by the first typed key, giving x and not
    // Washx. Characters typed one after another append, as a, slash and b do in the test above.
    dialog->SetText("Wash");
    desk.Type(SDLK_x);
    EXPECT_EQ(dialog->GetText(), "x");
}

TEST_F(StringDialog, ReturnConfirmsOnReleaseButNotWhenHeld)
{
    dialog->SetText("Spot");
    desk.Down(SDLK_RETURN);
    // 15 ticks of 0.04 s make 0.6 s, which is long enough for the release to be ignored.
    for (int i = 0; i < 15; ++i)
        desk.Tick(0.04);
    desk.Up(SDLK_RETURN);
    EXPECT_EQ(dialog->GetDialogResult(), 0) << "held 0.6 s";
    // The ignored hold leaves the dialog usable: a new press is timed afresh, so a quick tap
    // confirms.
    desk.Type(SDLK_RETURN);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

TEST_F(StringDialog, EscapeCancelsAnInvalidText)
{
    dialog->SetText("a|b");
    desk.Type(SDLK_RETURN);
    EXPECT_EQ(dialog->GetDialogResult(), 0) << "Ok is disabled";
    // Cancelling does not depend on validity, so Escape works in the same state in which Return
    // did nothing.
    desk.Type(SDLK_ESCAPE);
    EXPECT_EQ(dialog->GetDialogResult(), 2);
}

// The message shares the button row with Ok and Cancel: each of its lines,
// as wide as the area font makes it, fits between the caption bar and the Ok
// button, and every red pixel drawn lies there.
TEST_F(StringDialog, TheMessageWrapsBetweenTheCaptionBarAndOk)
{
    // One text for each message: a forbidden slash, and a length one over the limit.
    for (const std::string& text : {std::string("a/b"), std::string(65, 'x')}) {
        dialog->SetText(text);
        const CAreaLabel* label = dialog->GetErrorLabel();
        ASSERT_TRUE(label->IsVisible());
        const CRect area = label->GetRect();
        EXPECT_LE(area.GetRight(), dialog->GetOkButton()->GetX() - 4);
        EXPECT_GE(area.GetX(), 0);
        EXPECT_LE(area.GetBottom(), dialog->GetHeight());
        std::int32_t lineHeight = 0;
        // FitLines gets the label's own width and font, so it breaks the text for the same space
        // the label has. It also fills in lineHeight, which the height check below multiplies by
        // the number of lines.
        const std::vector<std::string> lines =
            CAreaLabel::FitLines(label->GetText(), area.GetWidth(), label->GetFont(), lineHeight);
        for (const std::string& line : lines) {
            std::int32_t w = 0;
            std::int32_t h = 0;
            label->MeasureText(line, w, h);
            EXPECT_LE(w, area.GetWidth()) << line;
        }
        EXPECT_LE(std::int32_t(lines.size()) * lineHeight, area.GetHeight()) << label->GetText();

        // The image has the size of the root area, so pixel coordinates can be compared directly
        // with desk coordinates.
        CQuorvixImage screen(1280, 800);
        CTextureAdapter whole(screen);
        desk.root.Render(whole, CPoint(), true);
        // The label's rectangle is relative to the dialog, so the dialog's position is added
        // before comparing it with screen pixels.
        const CRect placed = area.Translated(dialog->GetPosition());
        int red = 0;
        for (std::uint32_t y = 0; y < 800; ++y)
            for (std::uint32_t x = 0; x < 1280; ++x) {
                const CColourRgba p = screen.GetPixelXY(x, y);
                // A pixel counts as red from 120 upwards if green and blue are at most 60:
                // 130,20,20 counts, while a grey of 130,130,130 is skipped.
                if (p.GetRed() < 120 || p.GetGreen() > 60 || p.GetBlue() > 60)
                    continue;
                ++red;
                // Inside the label, and not cut at its right edge.
                EXPECT_TRUE(placed.Contains(CPoint(std::int32_t(x), std::int32_t(y)))) << x << "," << y;
                // The last column before the right edge must stay free of red. With the edge at
                // 200, x may reach 198; text running up to 199 could not be told from text that
                // was clipped.
                EXPECT_LT(std::int32_t(x), placed.GetRight() - 1) << "cut at " << x << "," << y;
            }
        // A blank picture would pass every check in the loop, so a minimum amount of red proves
        // that the message was drawn.
        EXPECT_GT(red, 50) << label->GetText();
    }
}

class NumberDialog : public ::testing::Test
{
protected:
    NumberDialog()
    {
        dialog = CDialogNumber::CreateInto(&desk.root);
        desk.Open(dialog);
    }
    WidgetServices services;
    Desk desk;
    CDialogNumber* dialog = nullptr;
};

TEST_F(NumberDialog, TakesDigitsWithinItsRange)
{
    // Unlike the text dialog, this one starts invalid, because an empty field holds no number.
    EXPECT_EQ(dialog->GetErrorLabel()->GetText(), "<Invalid value>");
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    struct Case
    {
        const char* text;
        bool valid;
    };
    dialog->SetRange(1, 65535);
    // The rows probe both ends of the range: 65535 passes and 65536 fails, and 0 lies just below
    // the minimum of 1. 99999999999 does not fit in 32 bits. Signs are refused even when the
    // number itself would be in range, as in +5.
    for (const Case& c : {Case{"8000", true}, Case{"80a", false}, Case{"99999999999", false}, Case{"-1", false},
                          Case{"+5", false}, Case{"65535", true}, Case{"65536", false}, Case{"0", false},
                          Case{"", false}}) {
        // Changing the field is enough to update Ok and the message; no separate validation call
        // is made.
        dialog->GetField()->SetText(c.text, false);
        EXPECT_EQ(dialog->GetOkButton()->IsEnabled(), c.valid) << c.text;
        EXPECT_EQ(dialog->GetErrorLabel()->GetText(), c.valid ? "" : "<Invalid value>") << c.text;
    }
    // The last row left the field invalid, so a valid value has to be set before Return can
    // confirm.
    dialog->SetValue(8000);
    EXPECT_EQ(dialog->GetValue(), 8000u);
    desk.Type(SDLK_RETURN);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

TEST_F(NumberDialog, HoldingBackspaceForASecondEmptiesTheField)
{
    dialog->SetValue(12345);
    desk.Down(SDLK_BACKSPACE);
    EXPECT_EQ(dialog->GetField()->GetText(), "1234");
    // The press removed one digit at once. After 20 ticks, 0.8 s, nothing more has gone; 6 further
    // ticks make 1.04 s, past the full second, and the remaining digits go together.
    for (int i = 0; i < 20; ++i)
        desk.Tick(0.04);
    EXPECT_EQ(dialog->GetField()->GetText(), "1234");
    for (int i = 0; i < 6; ++i)
        desk.Tick(0.04);
    EXPECT_EQ(dialog->GetField()->GetText(), "");
    desk.Up(SDLK_BACKSPACE);
}

TEST(UnsignedDialog, TypedDigitsFormUpToThreeDigitNumbers)
{
    WidgetServices services;
    Desk desk;
    auto* dialog = CDialogUnsigned::CreateInto(&desk.root);
    desk.Open(dialog);
    desk.Type(SDLK_2);
    desk.Type(SDLK_5);
    EXPECT_EQ(dialog->GetValue(), 25u);
    desk.Type(SDLK_1); // third digit: 251, limited to 32
    EXPECT_EQ(dialog->GetValue(), 32u);
    desk.Type(SDLK_7);
    EXPECT_EQ(dialog->GetValue(), 7u) << "a fourth digit starts again";
    // The 7 began a new number, so the next digits already take it past the maximum and the value
    // stays at 32.
    desk.Type(SDLK_4);
    desk.Type(SDLK_0);
    EXPECT_EQ(dialog->GetValue(), 32u);
    // Stepping up at the maximum stays there and does not wrap round, unlike the octets of the
    // address dialog.
    desk.Type(SDLK_UP);
    EXPECT_EQ(dialog->GetValue(), 32u);
    desk.Type(SDLK_DOWN);
    EXPECT_EQ(dialog->GetValue(), 31u);
    desk.Type(SDLK_ESCAPE);
    EXPECT_EQ(dialog->GetDialogResult(), 2);
}

class FloatDialog : public ::testing::Test
{
protected:
    FloatDialog()
    {
        dialog = CDialogFloat::CreateInto(&desk.root);
        desk.Open(dialog);
    }
    WidgetServices services;
    Desk desk;
    CDialogFloat* dialog = nullptr;
};

TEST_F(FloatDialog, PresetsAndTypedPercentages)
{
    EXPECT_EQ(dialog->GetMinButton()->GetText(), "0%");
    EXPECT_EQ(dialog->GetMidButton()->GetText(), "50%");
    EXPECT_EQ(dialog->GetMaxButton()->GetText(), "100%");
    desk.Type(SDLK_7);
    desk.Type(SDLK_5);
    EXPECT_FLOAT_EQ(dialog->GetValue(), 0.75f);
    EXPECT_EQ(dialog->GetField()->GetText(), "75");
    // 60 ticks make 2.4 s, which ends the entry of 75, so the next 7 starts a new number. The 55
    // ticks after it make 2.2 s, so the 5 also stands alone and gives 5%, not 75%.
    for (int i = 0; i < 60; ++i)
        desk.Tick(0.04);
    desk.Type(SDLK_7);
    for (int i = 0; i < 55; ++i)
        desk.Tick(0.04);
    desk.Type(SDLK_5);
    EXPECT_FLOAT_EQ(dialog->GetValue(), 0.05f) << "after a pause over 2 s";
    // Just 0.005 remains up to the maximum, and Right must land on 1.0 without passing it.
    dialog->SetValue(0.995f);
    desk.Type(SDLK_RIGHT);
    EXPECT_FLOAT_EQ(dialog->GetValue(), 1.0f);
}

TEST_F(FloatDialog, MinusMakesATypedLevelNegativeOnABipolarFader)
{
    // Lowering the minimum relabels the presets: the range is now -1 to 1, so its middle is 0%.
    dialog->SetMinimum(-1);
    EXPECT_EQ(dialog->GetMinButton()->GetText(), "-100%");
    EXPECT_EQ(dialog->GetMidButton()->GetText(), "0%");
    // The minus is typed before any digit and is remembered, so the 5 that follows means -5%.
    desk.Type(SDLK_MINUS);
    desk.Type(SDLK_5);
    EXPECT_FLOAT_EQ(dialog->GetValue(), -0.05f);
}

TEST(EntryDialogDrawing, EveryEntryDialogStaysInsideItsRectangle)
{
    WidgetServices services;
    for (int kind = 0; kind < 4; ++kind) {
        CArea2* dialog = nullptr;
        if (kind == 0)
            dialog = new CDialogString(nullptr);
        else if (kind == 1)
            dialog = new CDialogNumber(nullptr);
        else if (kind == 2)
            dialog = new CDialogUnsigned(nullptr);
        else
            dialog = new CDialogFloat(nullptr);
        // The dialogs are built without a parent and bring their own size, which also sizes the
        // screen. In a failure message kind 0 is text, 1 number, 2 unsigned and 3 float.
        GuardedScreen screen(dialog->GetWidth(), dialog->GetHeight());
        screen.Place(dialog);
        screen.Render();
        EXPECT_EQ(screen.TouchedGuardPixels(*dialog), 0) << kind;
    }
}

} // namespace
