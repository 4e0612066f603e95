// The action manager's dialogs: the source chooser starts on the kind the
// options remember and remembers each press there, the kinds without a name
// cannot be chosen; the template chooser starts on the first template; the
// MIDI chooser's preset; the Plinthe element chooser's steps and option;
// the page-label editor's rows.
#include "ActionWindowsRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/actions/DialogActionSource.h"
#include "gui/windows/actions/DialogActionTemplate.h"
#include "gui/windows/actions/DialogActionTouchScreenType.h"
#include "gui/windows/actions/DialogPageLabels.h"
#include "gui/windows/actions/DialogSelectMidi.h"
#include "gui/widgets/AreaUpDownDual.h"
#include "proxy/options/PrxOptions.h"
#include "utils/actions/ActionNames.h"

#include <SDL.h>

namespace {

using action_windows_test::ActionWindowsRig;

// One number serves both as the row in the grid and as the kind stored in the options, so
// GetRowText, PressRow, GetSource and the option can all be checked against it.
constexpr std::int32_t kOsc = 8;

// Two dialogs are opened one after the other on the same hub. The first writes the pressed kind to
// the options and is deleted, so the second can have it from nowhere but the options.
TEST(DialogActionSourceTest, StartsOnTheRememberedKindAndRemembersEachPress)
{
    ActionWindowsRig o;
    CPrxOptions& options = *o.hub.GetOptions();
    auto* first = new CDialogActionSource(&o.root, &o.hub);
    o.root.AddChild(first);
    EXPECT_EQ(first->GetGrid()->GetRowCount(), 30u);
    EXPECT_EQ(first->GetRowText(2), "Art-Net");
    EXPECT_EQ(first->GetRowText(kOsc), "OSC");
    first->PressRow(kOsc);
    EXPECT_EQ(first->GetSource(), kOsc);
    // The option does not have to change within the press, so the test waits for it. A second
    // dialog built before the new value arrived would start on the old kind and fail for the wrong
    // reason.
    ASSERT_TRUE(o.Until([&] { return options.GetActionSource() == std::uint32_t(kOsc); }));
    o.root.DeleteChild(first);

    auto* second = new CDialogActionSource(&o.root, &o.hub);
    o.root.AddChild(second);
    EXPECT_EQ(second->GetSource(), kOsc);
    // Ok is on without a press, because the remembered kind 8 is one that has a name.
    EXPECT_TRUE(second->GetOkButton()->IsEnabled());

    // The two kinds without a name show nothing and cannot be chosen.
    for (std::int32_t unnamed : {28, 29}) {
        EXPECT_EQ(second->GetRowText(unnamed), "");
        second->PressRow(unnamed);
        EXPECT_EQ(second->GetSource(), kOsc) << unnamed;
    }
    // A stray write from the two refused presses could arrive late. Three frames give it time to
    // show, since a check straight after the presses would pass even if 28 or 29 had been sent.
    o.Frames(3);
    EXPECT_EQ(options.GetActionSource(), std::uint32_t(kOsc));
}

// The counterpart of the remembered OSC kind: the dialog opens on a kind that its own rows refuse,
// so there is nothing valid to confirm until a named row is pressed.
TEST(DialogActionSourceTest, AnUnnamedRememberedKindLeavesOkOff)
{
    ActionWindowsRig o;
    CPrxOptions& options = *o.hub.GetOptions();
    // Kind 29 is written straight into the options because a press on its row would be refused.
    // The wait below must come before the dialog is built, as Ok is checked right after
    // construction.
    options.SetActionSource(29);
    ASSERT_TRUE(o.Until([&] { return options.GetActionSource() == 29u; }));
    CDialogActionSource dialog(&o.root, &o.hub);
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
    dialog.PressRow(7);
    EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());
}

// This dialog takes no hub, so installed resources and a bare root are enough. Nothing is
// remembered between two openings, and the choice starts at row 0.
TEST(DialogActionTemplateTest, StartsOnTheFirstTemplateAndReturnConfirms)
{
    widget_test::InstalledResources resources;
    CArea2 root(nullptr, false, 1280, 800);
    auto* dialog = new CDialogActionTemplate(&root);
    root.AddChild(dialog);
    EXPECT_EQ(dialog->GetTemplate(), 0);
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), 4u);
    EXPECT_EQ(dialog->GetRowText(0), "GPI -> Dashboard Playback Button");
    EXPECT_EQ(dialog->GetRowText(3), "Plinthe -> Playback Fader");
    dialog->PressRow(2);
    EXPECT_EQ(dialog->GetTemplate(), 2);
    // The four rows are 0 to 3, so 4 is the first number past the end. The press is dropped and
    // the choice stays at 2 rather than moving to the last row or being cleared.
    dialog->PressRow(4);
    EXPECT_EQ(dialog->GetTemplate(), 2) << "past the list";
    bool handled = false;
    // Return has to be claimed on the way down. The result is read after the key has gone down and
    // up again, the same pair of calls that the other dialogs here are closed with.
    dialog->OnKeyDown(SDLK_RETURN, handled);
    EXPECT_TRUE(handled);
    dialog->OnKeyUp(SDLK_RETURN, handled);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}


// The chosen device is a row number, and the row count itself means no device. With two rows the
// values are therefore 0, 1 and, for none, 2.
TEST(DialogSelectMidiTest, PresetDeviceAndNone)
{
    widget_test::InstalledResources resources;
    CArea2 root(nullptr, false, 1280, 800);
    auto* dialog = new CDialogSelectMidi(&root);
    root.AddChild(dialog);
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), 2u);
    EXPECT_EQ(dialog->GetRowText(0), "MIDI 1");
    EXPECT_EQ(dialog->GetRowText(1), "MIDI 2");
    dialog->SetDevice(1);
    EXPECT_EQ(dialog->GetDevice(), 1u);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    // Device 5 has no row, so it becomes 2, the "none" value, and not the last device. Ok goes off
    // with it and comes back on once a real row is pressed.
    dialog->SetDevice(5);
    EXPECT_EQ(dialog->GetDevice(), 2u);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    dialog->PressRow(0);
    EXPECT_EQ(dialog->GetDevice(), 0u);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    bool handled = false;
    dialog->OnKeyDown(SDLK_a, handled);
    EXPECT_TRUE(handled) << "every key is the dialog's";
    // The flag is still true from the key before, so for Escape the dialog's result is what
    // counts: 2 for cancel, against 1 for Ok.
    dialog->OnKeyDown(SDLK_ESCAPE, handled);
    dialog->OnKeyUp(SDLK_ESCAPE, handled);
    EXPECT_EQ(dialog->GetDialogResult(), 2);
}

// One dialog is used for the whole test: first the starting values, then the arrow keys at both
// ends of the list, then closing by Escape and by Return to compare what reaches the options.
TEST(DialogActionTouchScreenTypeTest, StartsOnTheRememberedTypeAndStepsWithinTheTypes)
{
    ActionWindowsRig o;
    CPrxOptions& options = *o.hub.GetOptions();
    options.SetActionTouchScreenType(4);
    ASSERT_TRUE(o.Until([&] { return options.GetActionTouchScreenType() == 4u; }));
    auto* dialog = new CDialogActionTouchScreenType(&o.root, &o.hub);
    o.root.AddChild(dialog);
    EXPECT_EQ(dialog->GetType(), 4);
    EXPECT_EQ(dialog->GetRowText(4), "Fader");
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), 16u);
    EXPECT_EQ(dialog->GetCount(), 1u);
    // The count starts at 1 and is held at 512, so 600 comes back as 512 and is not refused.
    dialog->GetSpinner()->SetValue(600);
    EXPECT_EQ(dialog->GetCount(), 512u);

    bool handled = false;
    // Sixteen rows give the types 0 to 15. Up on 0 and Down on 15 must stay put, without wrapping
    // to the other end, while Up from 15 gives 14.
    dialog->PressRow(0);
    dialog->OnKeyDown(SDLK_UP, handled);
    EXPECT_EQ(dialog->GetType(), 0) << "Up on Button";
    dialog->PressRow(15);
    dialog->OnKeyDown(SDLK_DOWN, handled);
    EXPECT_EQ(dialog->GetType(), 15) << "Down on Dummy 10";
    dialog->OnKeyDown(SDLK_UP, handled);
    EXPECT_EQ(dialog->GetType(), 14);
    // Cancel leaves the option; Ok stores the type.
    dialog->OnKeyDown(SDLK_ESCAPE, handled);
    dialog->OnKeyUp(SDLK_ESCAPE, handled);
    EXPECT_EQ(dialog->GetDialogResult(), 2);
    // Type 14 is selected by now but was cancelled. The frames give a wrongly stored 14 time to
    // arrive before the option is compared with the 4 it was given at the start.
    o.Frames(3);
    EXPECT_EQ(options.GetActionTouchScreenType(), 4u);
    // The result is put back to 0 so that the 1 expected below can come from Return alone. The
    // selection is still 14, which is what Ok then stores.
    dialog->SetDialogResult(0);
    dialog->OnKeyDown(SDLK_RETURN, handled);
    dialog->OnKeyUp(SDLK_RETURN, handled);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
    EXPECT_TRUE(o.Until([&] { return options.GetActionTouchScreenType() == 14u; }));
}

// The dialog works straight on the list's proxy. Pages are added, renamed and removed in the list,
// and the rows are expected to follow it.
TEST(DialogPageLabelsTest, RowsFollowThePagesAndRemovalKeepsTheIndex)
{
    ActionWindowsRig o;
    ASSERT_TRUE(o.AddLists({0}));
    CPrxActionlist& list = *o.List(0);
    auto* dialog = new CDialogPageLabels(&o.root, &list);
    o.root.AddChild(dialog);
    // The starting number of pages is read, not assumed. Rows count from 0, so it is also the row
    // of the page about to be added: with 1 page at the start, the new one is row 1.
    const std::uint32_t pages = list.GetPageCount();
    // Insert adds an empty page.
    bool handled = false;
    dialog->OnKeyDown(SDLK_INSERT, handled);
    dialog->OnKeyUp(SDLK_INSERT, handled);
    ASSERT_TRUE(o.Until([&] { return list.GetPageCount() == pages + 1; }));
    EXPECT_EQ(dialog->GetRowText(std::int32_t(pages)), "[empty]");
    o.Frames(2);
    EXPECT_EQ(dialog->GetGrid()->GetRowCount(), pages + 1);
    // Adding a page does not turn Remove on by itself. That takes the press on the row further
    // down.
    EXPECT_FALSE(dialog->GetRemoveButton()->IsEnabled());

    list.SetPageLabel(pages, "Last");
    ASSERT_TRUE(o.Until([&] { return dialog->GetRowText(std::int32_t(pages)) == "Last"; }));
    dialog->GetRemoveButton();
    // Remove the last page: the index stays and Remove goes off.
    dialog->PressRow(std::int32_t(pages));
    EXPECT_TRUE(dialog->GetRemoveButton()->IsEnabled());
    bool h = false;
    dialog->GetRemoveButton()->OnPointerDown(CPoint(2, 2), 1, h);
    dialog->GetRemoveButton()->OnPointerUp(CPoint(2, 2), h);
    ASSERT_TRUE(o.Until([&] { return list.GetPageCount() == pages; }));
    o.Frames(2);
    // The selection now points one past the last row: with 1 page left, row 0 exists and the
    // selected page is still 1. Remove has to be off here, since there is no such page to take
    // away.
    EXPECT_EQ(dialog->GetSelectedPage(), std::int32_t(pages));
    EXPECT_FALSE(dialog->GetRemoveButton()->IsEnabled());

    dialog->OnKeyDown(SDLK_ESCAPE, handled);
    dialog->OnKeyUp(SDLK_ESCAPE, handled);
    // Escape ends with 1 here, not with the 2 of the choosers. The changes have already gone to
    // the list, so there is nothing left to cancel.
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

} // namespace
