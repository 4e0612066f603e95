// The source and template choosers: the source chooser starts on the kind
// the options remember and remembers each press there; the kinds without a
// name cannot be chosen; the template chooser starts on the first template.
#include "ActionWindowsRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/actions/DialogActionSource.h"
#include "gui/windows/actions/DialogActionTemplate.h"
#include "proxy/options/PrxOptions.h"
#include "utils/actions/ActionNames.h"

#include <SDL.h>

namespace {

using action_windows_test::ActionWindowsRig;

constexpr std::int32_t kOsc = 8;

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
    ASSERT_TRUE(o.Until([&] { return options.GetActionSource() == std::uint32_t(kOsc); }));
    o.root.DeleteChild(first);

    auto* second = new CDialogActionSource(&o.root, &o.hub);
    o.root.AddChild(second);
    EXPECT_EQ(second->GetSource(), kOsc);
    EXPECT_TRUE(second->GetOkButton()->IsEnabled());

    // The two kinds without a name show nothing and cannot be chosen.
    for (std::int32_t unnamed : {28, 29}) {
        EXPECT_EQ(second->GetRowText(unnamed), "");
        second->PressRow(unnamed);
        EXPECT_EQ(second->GetSource(), kOsc) << unnamed;
    }
    o.Frames(3);
    EXPECT_EQ(options.GetActionSource(), std::uint32_t(kOsc));
}

TEST(DialogActionSourceTest, AnUnnamedRememberedKindLeavesOkOff)
{
    ActionWindowsRig o;
    CPrxOptions& options = *o.hub.GetOptions();
    options.SetActionSource(29);
    ASSERT_TRUE(o.Until([&] { return options.GetActionSource() == 29u; }));
    CDialogActionSource dialog(&o.root, &o.hub);
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
    dialog.PressRow(7);
    EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());
}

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
    dialog->PressRow(4);
    EXPECT_EQ(dialog->GetTemplate(), 2) << "past the list";
    bool handled = false;
    dialog->OnKeyDown(SDLK_RETURN, handled);
    EXPECT_TRUE(handled);
    dialog->OnKeyUp(SDLK_RETURN, handled);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

} // namespace
