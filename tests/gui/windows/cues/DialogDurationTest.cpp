// The duration dialog: what it shows for a time, what Ok gives back (the
// very time it was opened with while the text is untouched), texts that are
// no time refused with Ok disabled and the text red, X emptying the field,
// Return and Escape closing it through its opener, and the touch layout.
#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/cues/DialogDuration.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const CColourRgba kRed(255, 0, 0, 255);

// The desk's screen as an opener that writes down every answer it hears.
class COpener : public CArea2
{
public:
    // It has no parent, so it makes itself visible and the tests drive it directly through
    // KeyDown, KeyUp and Tick.
    COpener() : CArea2(nullptr, false, 1280, 800) { SetVisible(true); }
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override
    {
        results.push_back(result);
        // Result 1 is Ok and 2 is cancel. The duration is read only for 1, so taken stays empty
        // after Escape. The cast holds because the tests open nothing but CDialogDuration here.
        if (result == 1)
            taken.push_back(static_cast<CDialogDuration*>(dialog)->GetDuration().ToStorageText());
    }
    void Key(int key)
    {
        // Keys go to the opener, not to the dialog, so each one also tests that the opener passes
        // it on. Press and release get a flag of their own.
        bool down = false;
        KeyDown(key, down);
        bool up = false;
        KeyUp(key, up);
    }
    void Type(const std::string& keys)
    {
        // SDL key codes for digits and lower-case letters equal their ASCII codes, so each
        // character serves as its own key. The cast keeps a char above 127 from turning negative.
        for (char c : keys)
            Key(static_cast<unsigned char>(c));
    }
    std::vector<std::int32_t> results;
    std::vector<std::string> taken;
};

class DialogDurationTest : public ::testing::Test
{
protected:
    CDialogDuration* Open(const CTime& time)
    {
        // The time is set before the dialog opens. Layout is called by hand, so sizes and
        // positions can be checked without running a tick first.
        dialog = CDialogDuration::CreateInto(&opener);
        dialog->SetDuration(time);
        opener.OpenDialog(dialog, false);
        dialog->Layout();
        return dialog;
    }
    void Click(CAreaButtonSoft* button)
    {
        button->SimulatePress();
        button->SimulateRelease();
    }
    // The dialog's answer reaches the opener on the next tick.
    void Tick() { opener.Tick(0.04); }
    std::string Text() const { return dialog->GetField()->GetText(); }

    // Declared before the opener, so the resources exist when the opener is built and are
    // destroyed only after it.
    widget_test::InstalledResources resources;
    COpener opener;
    CDialogDuration* dialog = nullptr;
};

TEST_F(DialogDurationTest, ShowsTheShortTextAndGivesBackTheTimeItWasOpenedWith)
{
    struct Case
    {
        CTime time;
        const char* shown;
        const char* returned;
    };
    // The three-number constructor takes hours, minutes and seconds, so the hundredths need their
    // setter: 2 and 50 show as 2.50s and store as 00-00-02-50.
    CTime hundredths(0.0);
    hundredths.SetSeconds(2);
    hundredths.SetHundredths(50);
    // The first row is the telling one: 1h2m drops the 3 seconds, yet Ok must return 01-02-03-00.
    // Reading the shown text back would give 01-02-00-00.
    const Case cases[] = {
        {CTime(1, 2, 3), "1h2m", "01-02-03-00"},
        {CTime(0, 0, 0), "0s", "00-00-00-00"},
        {CTime(0, 5, 0), "5m0s", "00-05-00-00"},
        {hundredths, "2.50s", "00-00-02-50"},
    };
    for (const Case& each : cases) {
        Open(each.time);
        EXPECT_EQ(Text(), each.shown);
        EXPECT_TRUE(dialog->GetOkButton()->IsEnabled()) << each.shown;
        EXPECT_TRUE(dialog->GetClearButton()->IsEnabled()) << each.shown << ": X while there is text";
        EXPECT_TRUE(dialog->GetDuration().Equals(each.time)) << each.shown;
        // One opener serves all rounds. Without clearing, the second round would find {1, 1} where
        // {1} is expected.
        opener.results.clear();
        opener.taken.clear();
        Click(dialog->GetOkButton());
        Tick();
        ASSERT_EQ(opener.results, std::vector<std::int32_t>{1}) << each.shown;
        EXPECT_EQ(opener.taken, std::vector<std::string>{each.returned}) << each.shown;
    }
}

TEST_F(DialogDurationTest, TextsThatAreNoTimeAreRefusedInRedWithOkDisabled)
{
    struct Case
    {
        const char* typed;
        bool valid;
        const char* reads;
    };
    // A bare number after the minutes counts as seconds, so 1m30 reads as 00-01-30-00, and 90s
    // carries over to the same time. A unit without a number, like no text at all, is refused. The
    // reads column is used only for valid rows.
    const Case cases[] = {
        {"abc", false, ""},
        {"", false, ""},
        {"2s", true, "00-00-02-00"},
        {"90s", true, "00-01-30-00"},
        {"1m30", true, "00-01-30-00"},
        {"1h30m", true, "01-30-00-00"},
        {"s", false, ""},
    };
    for (const Case& each : cases) {
        // No row reads as 7 seconds, so a dialog that answered with its opening time instead of
        // the typed one would fail. X empties the field first, so that the text is exactly what is
        // typed.
        Open(CTime(0, 0, 7));
        Click(dialog->GetClearButton());
        opener.Type(each.typed);
        ASSERT_EQ(Text(), each.typed);
        EXPECT_EQ(dialog->IsTextValid(), each.valid) << each.typed;
        EXPECT_EQ(dialog->GetOkButton()->IsEnabled(), each.valid) << each.typed;
        // Compares two truths: the text is red exactly when it is refused. Which other colour a
        // valid text has is left open.
        EXPECT_EQ(dialog->GetField()->GetTextColour() == kRed, !each.valid) << each.typed;
        opener.results.clear();
        opener.taken.clear();
        // Return confirms only a time; a refused text keeps the dialog open.
        opener.Key(SDLK_RETURN);
        Tick();
        if (each.valid) {
            EXPECT_EQ(opener.results, std::vector<std::int32_t>{1}) << each.typed;
            EXPECT_EQ(opener.taken, std::vector<std::string>{each.reads}) << each.typed;
        } else {
            EXPECT_TRUE(opener.results.empty()) << each.typed;
            // Result 0 means the dialog is still undecided. Escape then closes it, so that the
            // next round does not open a second dialog over this one.
            EXPECT_EQ(dialog->GetDialogResult(), 0) << each.typed;
            opener.Key(SDLK_ESCAPE);
            Tick();
            EXPECT_EQ(opener.results, std::vector<std::int32_t>{2}) << each.typed;
        }
    }
}

TEST_F(DialogDurationTest, XEmptiesTheFieldAndTypingBringsItBack)
{
    Open(CTime(0, 0, 0));
    EXPECT_EQ(Text(), "0s");
    EXPECT_TRUE(dialog->GetClearButton()->IsEnabled());
    Click(dialog->GetClearButton());
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(dialog->GetClearButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    // A lone 3 without a unit is already a time, so one key brings back both X and Ok and leaves
    // the text not red.
    opener.Type("3");
    EXPECT_TRUE(dialog->GetClearButton()->IsEnabled());
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    EXPECT_EQ(dialog->GetField()->GetTextColour() == kRed, false);
}

TEST_F(DialogDurationTest, EscapeCancelsAndTheOpenerReadsNothing)
{
    Open(CTime(0, 0, 4));
    // The text is changed to show that an edit is dropped too: cancelling reports 2 and hands over
    // no time.
    opener.Type("9s");
    opener.Key(SDLK_ESCAPE);
    Tick();
    EXPECT_EQ(opener.results, std::vector<std::int32_t>{2});
    EXPECT_TRUE(opener.taken.empty());
}

TEST_F(DialogDurationTest, LaysOutForTheDeskAndForTouch)
{
    struct Case
    {
        bool touch;
        std::int32_t width, height, buttonWidth, buttonHeight;
    };
    // Touch doubles the dialog and the button width, but the button height goes from 46 to 96, not
    // 92, and the gaps stay at 4.
    const Case cases[] = {
        {false, 400, 250, 100, 46},
        {true, 800, 500, 200, 96},
    };
    for (const Case& each : cases) {
        // The query is shared by the whole program, so it is set only while Open lays the dialog
        // out and is removed at once. The checks below read the positions stored by then.
        CAreaServices::SetTouchQuery([touch = each.touch] { return touch; });
        Open(CTime(0, 0, 1));
        CAreaServices::SetTouchQuery(nullptr);
        EXPECT_EQ(dialog->GetWidth(), each.width);
        EXPECT_EQ(dialog->GetHeight(), each.height);
        const CAreaButtonSoft& ok = *dialog->GetOkButton();
        const CAreaButtonSoft& cancel = *dialog->GetCancelButton();
        // Buttons are placed from the bottom right corner. On the desk Cancel lands at x = 400 - 4
        // - 100 = 296, y = 250 - 4 - 46 = 200, and Ok at x = 296 - 4 - 100 = 192.
        EXPECT_EQ(cancel.GetRect(), CRect(each.width - 4 - each.buttonWidth, each.height - 4 - each.buttonHeight,
                                          each.buttonWidth, each.buttonHeight));
        EXPECT_EQ(ok.GetRect(), CRect(cancel.GetX() - 4 - each.buttonWidth, cancel.GetY(), each.buttonWidth,
                                      each.buttonHeight));
        const CAreaEditField& field = *dialog->GetField();
        const CAreaButtonSoft& clear = *dialog->GetClearButton();
        // The field is centred in the space above the buttons: around y = 100 on the desk and 200
        // for touch. X is a square as high as the field, and the field fills what is left between
        // the caption bar and X.
        EXPECT_EQ(field.GetY(), cancel.GetY() / 2 - field.GetHeight() / 2);
        EXPECT_EQ(clear.GetRect(), CRect(each.width - 4 - field.GetHeight(), field.GetY(), field.GetHeight(),
                                         field.GetHeight()));
        EXPECT_EQ(field.GetX(), dialog->GetCaptionBar()->GetWidth() + 4);
        EXPECT_EQ(field.GetX() + field.GetWidth(), clear.GetX() - 4);
        Click(dialog->GetCancelButton());
        Tick();
    }
}

} // namespace
