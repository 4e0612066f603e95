/*
 * Drives the message, notification, progress and power dialogs and checks their texts, positions,
 * colours, results and quit requests. Each test first creates WidgetServices and then the areas
 * that need it. Where keys or opening matter, a Holder puts the dialog over a visible root and
 * sends input to that root, so routing is tested along with the dialog. Results read the same way
 * throughout: 0 while undecided, 1 after Ok, 2 after Cancel. Colours are measured on a rendered
 * image, and a last test renders all four dialogs between guard pixels.
 */
#include "gui/dialogs/DialogMessage.h"
#include "gui/dialogs/DialogNotification.h"
#include "gui/dialogs/DialogPower.h"
#include "gui/dialogs/DialogProgress.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaProgressBar.h"

#include "gui/TextureAdapter.h"
#include "gui/widgets/GuardedScreen.h"
#include "support/CaptionContrast.h"

#include <SDL.h>
#include <gtest/gtest.h>

using widget_test::GuardedScreen;
using widget_test::WidgetServices;

namespace {

// Opens the dialog over a root and passes keys and ticks as the event pump does.
struct Holder
{
    // The root is made visible before the dialog is opened over it. Holder keeps only a plain
    // pointer and never deletes the dialog.
    explicit Holder(CArea2* dialog) : root(nullptr, false, 1280, 800), dialog(dialog)
    {
        root.SetVisible(true);
        root.OpenDialog(dialog, false);
    }
    // The key goes to the root, not to the dialog, and must come back handled. A key that is meant
    // to be ignored therefore cannot be sent through here; the progress test calls the dialog's
    // own handlers for that.
    void Key(int key, bool down)
    {
        bool handled = false;
        if (down)
            root.KeyDown(key, handled);
        else
            root.KeyUp(key, handled);
        EXPECT_TRUE(handled) << key;
    }
    CArea2 root;
    CArea2* dialog;
};

TEST(DialogMessage, LaysOutMessageAndButtonsAndClosesFromKeys)
{
    WidgetServices services;
    auto* dialog = CDialogMessage::CreateInto(nullptr);
    Holder holder(dialog);
    dialog->SetCaption("Delete", false);
    dialog->SetMessage("Really?", false);
    // The caption reads back in capitals. The button texts were not set here, so the bracketed
    // strings are the dialog's own defaults.
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), "DELETE");
    EXPECT_EQ(dialog->GetOkButton()->GetText(), "<Ok>");
    EXPECT_EQ(dialog->GetCancelButton()->GetText(), "<Cancel>");
    EXPECT_TRUE(dialog->GetCancelButton()->IsVisible()) << "shown with the dialog";
    dialog->Layout();
    EXPECT_EQ(dialog->GetMessageLabel()->GetY(), 66);
    // The cast drops the fraction: a label 15 high would give 15 * 1.5 + 66 = 88.5, so 88.
    EXPECT_EQ(dialog->GetDetailLabel()->GetY(), static_cast<int>(dialog->GetDetailLabel()->GetHeight() * 1.5 + 66));
    const CRect cancel = dialog->GetCancelButton()->GetRect();
    EXPECT_EQ(cancel.GetRight(), 650);
    EXPECT_EQ(cancel.GetBottom(), 200);
    // Ok ends 4 pixels left of Cancel, so its place depends on Cancel's.
    EXPECT_EQ(dialog->GetOkButton()->GetRect().GetRight(), cancel.GetX() - 4);
    EXPECT_EQ(dialog->GetBackgroundColour(), CColourRgba(48, 48, 48, 255));
    EXPECT_EQ(dialog->GetMessageLabel()->GetTextColour(), CColourRgba(255, 255, 0, 255));
    // Hiding Cancel must move Ok into the corner at once, as no Layout call follows.
    dialog->ShowCancel(false);
    EXPECT_EQ(dialog->GetOkButton()->GetRect().GetRight(), 650);
    holder.Key(SDLK_RETURN, true);
    // Return acts on the release. The result stays 0 while the key is down and turns 1 when it
    // comes up.
    EXPECT_EQ(dialog->GetDialogResult(), 0) << "not on the press";
    holder.Key(SDLK_RETURN, false);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

TEST(DialogNotification, CancelAppearsOnlyWhenAskedAndEscapeAlwaysCancels)
{
    WidgetServices services;
    auto* dialog = CDialogNotification::CreateInto(nullptr);
    Holder holder(dialog);
    dialog->SetMessage("The disk is full", false);
    dialog->Layout();
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), "<WARNING>");
    EXPECT_FALSE(dialog->GetCancelButton()->IsVisible());
    const CRect ok = dialog->GetOkButton()->GetRect();
    // The buttons keep a margin of 4 inside the 400 by 200 dialog: right edge 396, bottom edge
    // 196.
    EXPECT_EQ(ok.GetRight(), 400 - 4);
    EXPECT_EQ(ok.GetBottom(), 200 - 4);
    // Without a detail: twice its constructed height, centred.
    EXPECT_EQ(dialog->GetMessageLabel()->GetRect(), CRect(54, 93, 400 - 4 - 54, 30));
    // A second layout must not double the height again or shift the label: 15 becomes 30 once, and
    // Y stays 93.
    dialog->Layout();
    EXPECT_EQ(dialog->GetMessageLabel()->GetY(), 93);
    // The detail takes effect without a Layout call. The message returns to its single height of
    // 15, and the detail starts right below it, at 85 + 15 = 100.
    dialog->SetDetail("free some space", false);
    EXPECT_EQ(dialog->GetMessageLabel()->GetRect(), CRect(54, 85, 342, 15));
    EXPECT_EQ(dialog->GetDetailLabel()->GetY(), 100);
    // Cancel is hidden here, yet Escape still ends the dialog with result 2.
    holder.Key(SDLK_ESCAPE, true);
    holder.Key(SDLK_ESCAPE, false);
    EXPECT_EQ(dialog->GetDialogResult(), 2);
}

// The message and the detail read at 4.5:1 on the dialog's grey whatever
// the dim colour of the window that opens it and whether the dialog takes
// the yellow look of a question; the caption too.
TEST(DialogNotification, TheMessageReadsOnTheDialogWhateverOpensIt)
{
    WidgetServices services;
    struct SCase
    {
        const char* name;
        CColourRgba dim;
        bool yellow;
    };
    // The last case has the dialog's own grey as dim colour, so text drawn in it would vanish at
    // 1:1. Grey 100 on grey 48 reaches only about 2.2:1 by the WCAG formula.
    const SCase cases[] = {
        {"the kit's dim grey", CColourRgba(166, 166, 166, 255), false},
        {"the kit's dim grey, yellow", CColourRgba(166, 166, 166, 255), true},
        {"a dark grey window, yellow", CColourRgba(100, 100, 100, 255), true},
        {"a window dim as the dialog", CColourRgba(48, 48, 48, 255), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CArea2 window(nullptr, false, 400, 200);
        // The dim colour is set before the dialog is constructed, so a colour taken from the
        // parent at construction would show up in the measurement.
        window.SetDimColour(c.dim);
        window.SetVisible(true);
        auto* dialog = new CDialogNotification(&window);
        if (c.yellow)
            dialog->SetTextColour(CColourRgba(255, 255, 0, 255));
        dialog->SetButtons(true);
        dialog->SetCaption("Remove all", false);
        dialog->SetMessage("Removing all fixtures...", false);
        dialog->SetDetail("Are you sure?", false);
        window.OpenDialog(dialog, false);
        std::vector<CArea2::STextDrawn> drawn;
        // Collects each text the render reports, with its area and ink, so that the pixels can be
        // measured afterwards. The lambda refers to drawn, which lives for one case only.
        CArea2::SetTextObserver([&](const CArea2::STextDrawn& text) { drawn.push_back(text); });
        CQuorvixImage image(400, 200);
        CTextureAdapter view(image);
        window.Render(view, CPoint(), true);
        // The observer must go before drawn does, or a later render would write into a destroyed
        // vector.
        CArea2::SetTextObserver(nullptr);
        int measured = 0;
        for (const CArea2::STextDrawn& text : drawn) {
            // Button and caption texts are reported too and are skipped here, as are texts without
            // ink, which leave nothing to measure.
            if (text.ink.GetWidth() == 0 ||
                (text.area != dialog->GetMessageLabel() && text.area != dialog->GetDetailLabel()))
                continue;
            const caption_contrast::SMeasured colours =
                caption_contrast::Measure(image, caption_contrast::InkOnImage(text));
            // Pins the ground to the dialog's grey, so the ratio below cannot come from some other
            // background.
            EXPECT_EQ(colours.ground, CColourRgba(48, 48, 48, 255)) << text.text;
            EXPECT_GE(colours.Ratio(), caption_contrast::kLeast) << text.text;
            ++measured;
        }
        // Both labels must have been measured; otherwise the loop could skip everything and still
        // pass.
        EXPECT_EQ(measured, 2);
        const auto bars = caption_contrast::CaptionBarsShown(window, image);
        // An assertion rather than an expectation, because bars[0] is read next.
        ASSERT_EQ(bars.size(), 1u);
        EXPECT_GE(bars[0].measured.Ratio(), caption_contrast::kLeast);
    }
}

TEST(DialogNotification, WithCancelTheButtonsShareTheCorner)
{
    WidgetServices services;
    auto* dialog = CDialogNotification::CreateInto(nullptr);
    Holder holder(dialog);
    dialog->SetButtons(true);
    EXPECT_TRUE(dialog->GetCancelButton()->IsVisible());
    EXPECT_EQ(dialog->GetCancelButton()->GetRect().GetRight(), 396);
    EXPECT_EQ(dialog->GetOkButton()->GetRect().GetRight(), dialog->GetCancelButton()->GetX() - 4);
    // Cancel follows the dialog's visibility, and the choice made by SetButtons survives hiding:
    // showing the dialog brings Cancel back.
    dialog->SetVisible(false);
    EXPECT_FALSE(dialog->GetCancelButton()->IsVisible());
    dialog->SetVisible(true);
    EXPECT_TRUE(dialog->GetCancelButton()->IsVisible());
}

TEST(DialogProgress, CancelSetsResultTwoAndIsOptional)
{
    WidgetServices services;
    auto* without = new CDialogProgress(nullptr, "Loading", false);
    Holder first(without);
    bool handled = false;
    // Called on the dialog directly, because without a Cancel button Escape must stay unhandled
    // and Holder::Key would fail on that.
    without->OnKeyDown(SDLK_ESCAPE, handled);
    without->OnKeyUp(SDLK_ESCAPE, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(without->GetDialogResult(), 0);
    // Progress is clamped to the range 0 to 1: -1 reads back as 0 and 7 as 1.
    without->SetProgress(-1);
    EXPECT_EQ(without->GetProgressBar()->GetValue(), 0.0f);
    without->SetProgress(7);
    EXPECT_EQ(without->GetProgressBar()->GetValue(), 1.0f);

    auto* with = new CDialogProgress(nullptr, "Loading", true);
    Holder second(with);
    with->Layout();
    EXPECT_EQ(with->GetCaptionBar()->GetCaption(), "<LOADING>");
    EXPECT_EQ(with->GetCancelButton()->GetRect(), CRect(300, 110, 100, 40));
    // The bar fills the space from 4 pixels past the caption bar's width to 4 pixels before the
    // right edge at 400.
    EXPECT_EQ(with->GetProgressBar()->GetX(), with->GetCaptionBar()->GetWidth() + 4);
    EXPECT_EQ(with->GetProgressBar()->GetRect().GetRight(), 396);
    second.Key(SDLK_ESCAPE, true);
    second.Key(SDLK_ESCAPE, false);
    EXPECT_EQ(with->GetDialogResult(), 2);
}

// Removes up to 256 quit events from SDL's queue and returns how many there were; other events
// stay. SDL_PeepEvents does not pump by itself, so the pump comes first.
int DrainQuitEvents()
{
    SDL_PumpEvents();
    SDL_Event events[256];
    return SDL_PeepEvents(events, 256, SDL_GETEVENT, SDL_QUIT, SDL_QUIT);
}

TEST(DialogPower, AsksToQuitAfterFourSecondsAndNotBefore)
{
    WidgetServices services;
    // Quit events left over from before would spoil the counts below.
    DrainQuitEvents();
    CArea2 root(nullptr, false, 1280, 800);
    root.SetVisible(true);
    auto* dialog = new CDialogPower(&root);
    root.AddChild(dialog);
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), "<CLOSING DOWN>");
    EXPECT_EQ(dialog->GetHoldLabel()->GetText(), "<Keep depressed for 4 seconds>");
    EXPECT_EQ(dialog->GetReleaseLabel()->GetText(), "<Release to cancel>");
    EXPECT_EQ(dialog->GetHoldLabel()->GetRect().GetOrigin(), CPoint(75, 150));
    EXPECT_EQ(dialog->GetReleaseLabel()->GetRect().GetOrigin(), CPoint(75, 190));
    int firstQuitTick = 0;
    // Four seconds are 100 ticks of 0.04. The first request comes on tick 101, and ticks 101 to
    // 105 make the five requests expected below.
    for (int tick = 1; tick <= 105; ++tick) {
        root.Tick(0.04);
        if (firstQuitTick == 0 && dialog->GetQuitRequests() > 0)
            firstQuitTick = tick;
    }
    EXPECT_EQ(firstQuitTick, 101);
    EXPECT_EQ(dialog->GetQuitRequests(), 5) << "every tick once full";
    // This also empties the queue, which the check for 0 at the end of the test relies on.
    EXPECT_EQ(DrainQuitEvents() > 0, true);

    auto* early = new CDialogPower(&root);
    root.AddChild(early);
    // Ticks only the new dialog. The first one is still a child of the root and already full, so
    // root.Tick would make it ask to quit again. 100 ticks stop one short of the request.
    for (int tick = 1; tick <= 100; ++tick)
        early->OnTick(0.04);
    root.DeleteChild(early);
    root.DeleteChild(dialog);
    EXPECT_EQ(DrainQuitEvents(), 0) << "removed before the bar was full";
}

TEST(DialogDrawing, EveryMessageDialogStaysInsideItsRectangle)
{
    WidgetServices services;
    for (int kind = 0; kind < 4; ++kind) {
        CArea2* dialog = nullptr;
        if (kind == 0)
            dialog = new CDialogMessage(nullptr);
        else if (kind == 1)
            dialog = new CDialogNotification(nullptr);
        else if (kind == 2)
            dialog = new CDialogProgress(nullptr, "Loading", true);
        else
            dialog = new CDialogPower(nullptr);
        // The screen is sized from the dialog under test, since the four kinds need not be equally
        // large.
        GuardedScreen screen(dialog->GetWidth(), dialog->GetHeight());
        screen.Place(dialog);
        screen.Render();
        // Any touched guard pixel means the dialog painted outside its rectangle; kind tells which
        // one.
        EXPECT_EQ(screen.TouchedGuardPixels(*dialog), 0) << kind;
    }
}

} // namespace
