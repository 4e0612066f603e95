// The action editor's trigger groups and the trigger-type chooser: the
// trigger value's text by value kind and source, red while invalid, and
// whether "Change" can edit it; "Learn" lit from a press until the editor
// says otherwise; the flank buttons; the types each source offers.
#include "../../widgets/WidgetTestSupport.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/actions/AreaFlank.h"
#include "gui/windows/actions/AreaTriggerType.h"
#include "gui/windows/actions/AreaTriggerValue.h"
#include "gui/windows/actions/DialogActionTriggerType.h"
#include "utils/actions/ActionNames.h"
#include "utils/cues/CueNumber.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Invalid values are recognised by this colour: the tests compare it with the label's dim colour,
// once for a match and otherwise for a difference.
const CColourRgba kRed(255, 0, 0, 255);

// Both parts count from zero while the texts count from one: Cue(0, 4) on source 26 reads "Fader
// 1.5" and Cue(2, 0) on source 27 reads "Button 3.1".
CArgument Cue(std::uint16_t major, std::uint16_t minor)
{
    return CArgument::CArgumentOfCueNumber(CCueNumber(major, minor));
}

// Text is static and gets all it needs as arguments, so this table runs without resources, a root
// area or a group.
TEST(AreaTriggerValueTest, TextByValueKindAndSource)
{
    struct Case
    {
        const char* what;
        std::int32_t source;
        CArgument value;
        std::string text;
        // Text reports this through its third argument. It is separate from the text: source 5
        // gives an empty text that can still be edited, source 0 an empty text that cannot.
        bool editable;
    };
    // Channel numbers appear as stored (17 gives "Channel 17"), whereas faders, buttons and
    // controls are shown one higher (0 gives "Fader 1"). The value's kind matters as much as the
    // source: source 18 shows an unsigned 0 as "Fader 1" but the cue (1, 1) as "Control 2.2".
    const Case cases[] = {
        {"GPI channel", 6, CArgument::CArgumentOfUnsigned(3), "3", true},
        {"Dmx Input channel", 1, CArgument::CArgumentOfUnsigned(17), "Channel 17", true},
        {"Art-Net channel", 2, CArgument::CArgumentOfUnsigned(512), "Channel 512", true},
        {"dashboard playback fader", 18, CArgument::CArgumentOfUnsigned(0), "Fader 1", true},
        {"dashboard fader grid", 19, CArgument::CArgumentOfUnsigned(7), "Fader 8", true},
        {"playback fader number", 26, CArgument::CArgumentOfUnsigned(2), "Fader 3", true},
        {"dashboard playback button", 20, CArgument::CArgumentOfUnsigned(1), "Button 2", true},
        {"playback button number", 27, CArgument::CArgumentOfUnsigned(0), "Button 1", true},
        {"dashboard programmer", 14, CArgument::CArgumentOfUnsigned(2), "Control 3", true},
        {"system", 5, CArgument::CArgumentOfUnsigned(9), "", true},
        {"another source's number", 12, CArgument::CArgumentOfUnsigned(9), "", true},
        {"the touch panel", 0, CArgument::CArgumentOfUnsigned(4), "", false},
        {"a cue's action", 30, CArgument::CArgumentOfUnsigned(4), "", false},
        {"a text", 7, CArgument::CArgumentOfString("CLEAR"), "CLEAR", true},
        {"playback fader cue", 26, Cue(0, 4), "Fader 1.5", true},
        {"playback button cue", 27, Cue(2, 0), "Button 3.1", true},
        {"another source's cue", 18, Cue(1, 1), "Control 2.2", true},
        {"a kind without text", 6, CArgument::CArgumentOfFloat(0.5f), "", false},
        {"nothing", 6, CArgument(), "", false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a Text that left the flag untouched
        // would fail in every row.
        bool editable = !c.editable;
        EXPECT_EQ(CAreaTriggerValue::Text(c.source, c.value, editable), c.text) << c.what;
        EXPECT_EQ(editable, c.editable) << c.what;
    }
}

TEST(AreaTriggerValueTest, ShowsRedWhileInvalidAndLearnStaysLitUntilTold)
{
    // Declared before the root area, and therefore destroyed after it, because locals go in
    // reverse order.
    widget_test::InstalledResources resources;
    CArea2 root(nullptr, false, 1280, 800);
    auto* group = new CAreaTriggerValue(&root);
    root.AddChild(group);
    int calls = 0;
    // The lambda captures nothing, so the counter travels as the void* owner and is cast back to
    // int* inside.
    group->SetCallback(&calls, [](void* owner, CAreaTriggerValue*) { ++*static_cast<int*>(owner); });

    // The defaults: a cue's action with nothing to edit.
    EXPECT_EQ(group->GetLabel()->GetText(), "");
    EXPECT_FALSE(group->GetChangeButton()->IsEnabled());

    // The source decides the wording and the value the numbers, so both are set before the text is
    // read: 26 with (0, 4) gives 0 + 1 and 4 + 1, "Fader 1.5".
    group->SetSourceKind(26);
    group->SetValue(Cue(0, 4));
    EXPECT_EQ(group->GetLabel()->GetText(), "Fader 1.5");
    EXPECT_TRUE(group->GetChangeButton()->IsEnabled());
    // A valid value must not be red beforehand, or the check after SetValid(false) would prove
    // nothing.
    EXPECT_NE(group->GetLabel()->GetDimColour(), kRed);
    group->SetValid(false);
    EXPECT_EQ(group->GetLabel()->GetDimColour(), kRed);
    // Going back to valid has to take the red away again; the state is not one-way.
    group->SetValid(true);
    EXPECT_NE(group->GetLabel()->GetDimColour(), kRed);

    bool handled = false;
    // A click is a down and an up at the same point. The callback count is read after both, so the
    // pair must report exactly once.
    group->GetLearnButton()->OnPointerDown(CPoint(2, 2), 1, handled);
    group->GetLearnButton()->OnPointerUp(CPoint(2, 2), handled);
    // The callback passes only the group, so its receiver asks GetCommand which of the two buttons
    // was pressed.
    EXPECT_EQ(group->GetCommand(), "learn");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(group->GetLearnButton()->IsOn()) << "lit from the press";
    // Plays the editor's part. The light does not go out with the pointer's release, only with
    // this call.
    group->SetLearning(false);
    EXPECT_FALSE(group->GetLearnButton()->IsOn()) << "until the editor sets the action's flag";

    group->GetChangeButton()->OnPointerDown(CPoint(2, 2), 1, handled);
    group->GetChangeButton()->OnPointerUp(CPoint(2, 2), handled);
    EXPECT_EQ(group->GetCommand(), "change");
    // One more than after Learn, so turning the learn light off in between did not call back.
    EXPECT_EQ(calls, 2);
}

TEST(AreaFlankTest, LightsTheFlankAndNoneOutsideTheThree)
{
    widget_test::InstalledResources resources;
    CArea2 root(nullptr, false, 1280, 800);
    auto* group = new CAreaFlank(&root);
    root.AddChild(group);
    int calls = 0;
    group->SetCallback(&calls, [](void* owner, CAreaFlank*) { ++*static_cast<int*>(owner); });
    // Reads all three buttons in order, so one comparison shows both that the right one is lit and
    // that the other two are dark.
    const auto lit = [&] {
        std::vector<bool> on;
        for (std::int32_t flank = 0; flank < 3; ++flank)
            on.push_back(group->GetButton(flank)->IsOn());
        return on;
    };
    for (std::int32_t flank : {0, 1, 2}) {
        group->SetFlank(flank);
        // Only the entry at the flank's own index is expected lit: flank 1 gives {false, true,
        // false}.
        std::vector<bool> expected(3, false);
        expected[std::size_t(flank)] = true;
        EXPECT_EQ(lit(), expected) << flank;
    }
    // One past the last button. Flank 2 is still lit from the loop, so this also checks that the
    // old light goes out.
    group->SetFlank(3);
    EXPECT_EQ(lit(), std::vector<bool>(3, false));
    // Four SetFlank calls have been made by now, and none may reach the callback; only a user's
    // press does.
    EXPECT_EQ(calls, 0) << "setting from the editor reports nothing";

    bool handled = false;
    group->GetButton(2)->OnPointerDown(CPoint(2, 2), 1, handled);
    group->GetButton(2)->OnPointerUp(CPoint(2, 2), handled);
    EXPECT_EQ(group->GetFlank(), 2);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(calls, 1);
}

TEST(AreaTriggerTypeTest, ShowsTheTypeName)
{
    widget_test::InstalledResources resources;
    CArea2 root(nullptr, false, 1280, 800);
    auto* group = new CAreaTriggerType(&root);
    root.AddChild(group);
    // What the label shows before SetType has been called.
    EXPECT_EQ(group->GetLabel()->GetText(), "Unknown");
    group->SetType(4);
    EXPECT_EQ(group->GetLabel()->GetText(), "Sunrise");
}

// Takes the row count from the grid but the texts from the dialog, in display order; an empty list
// gives an empty vector.
std::vector<std::string> Rows(CDialogActionTriggerType& dialog)
{
    std::vector<std::string> rows;
    for (std::uint32_t row = 0; row < dialog.GetGrid()->GetRowCount(); ++row)
        rows.push_back(dialog.GetRowText(std::int32_t(row)));
    return rows;
}

TEST(DialogActionTriggerTypeTest, ListsTheTypesOfTheSource)
{
    widget_test::InstalledResources resources;
    CArea2 root(nullptr, false, 1280, 800);
    struct Case
    {
        std::int32_t source;
        std::vector<std::string> rows;
    };
    // Comparing whole vectors fixes the order as well as the names. The first row matters twice,
    // since it is also the type the dialog starts with.
    const Case cases[] = {
        {2, {"Channel", "Receiving"}},
        {7, {"Message", "Receiving"}},
        {4, {"WeekdayAndTime", "DateAndTime", "Sunrise", "Sunset"}},
        {5, {"Startup", "Shutdown"}},
        {6, {"Channel", "Binary", "ShortDown", "LongDown"}},
        {11, {"ButtonPrimair", "LevelPrimair"}},
        {14, {"WheelActive", "WheelValue", "WheelLabel"}},
        {17, {"Page", "Page down", "Page up"}},
        {19, {"ButtonPrimair", "ButtonSecundair", "LevelPrimair", "Pickup"}},
        {20, {"ButtonSecundair"}},
        {25, {"ButtonPrimair", "WheelLabel", "Selection"}},
        {26, {"Intensity", "Speed", "Attack", "Flash", "State", "Go+", "Go-", "Release"}},
        {27, {"State", "Go+", "Go-", "Release"}},
    };
    for (const Case& c : cases) {
        // Built afresh per case and gone at the end of the pass, while the root area passed as its
        // parent lives on.
        CDialogActionTriggerType dialog(&root, c.source);
        EXPECT_EQ(Rows(dialog), c.rows) << c.source;
        // The first row is chosen before anything is pressed, which is why Ok can be used at once.
        EXPECT_EQ(dialog.GetChosen(), ActionTriggerTypeFromName(c.rows.front())) << c.source;
        EXPECT_TRUE(dialog.GetOkButton()->IsEnabled()) << c.source;
    }
    // Sources without a choice of type: an empty list that cannot end with Ok.
    for (std::int32_t source : {0, 9, 10, 12, 13, 15, 22, 28, 30}) {
        CDialogActionTriggerType dialog(&root, source);
        EXPECT_EQ(dialog.GetGrid()->GetRowCount(), 0u) << source;
        EXPECT_EQ(dialog.GetChosen(), kActionTriggerTypeUnknown) << source;
        EXPECT_FALSE(dialog.GetOkButton()->IsEnabled()) << source;
        // A press on a row that does not exist must be harmless and must not switch Ok on.
        dialog.PressRow(0);
        EXPECT_FALSE(dialog.GetOkButton()->IsEnabled()) << source;
    }
}

TEST(DialogActionTriggerTypeTest, PresetOutsideTheListChoosesNothingUntilARowIsPressed)
{
    widget_test::InstalledResources resources;
    CArea2 root(nullptr, false, 1280, 800);
    auto* dialog = new CDialogActionTriggerType(&root, 26);
    root.AddChild(dialog);
    // Type 108 is among those source 26 offers, so the preset is kept and Ok works.
    dialog->SetChosen(108);
    EXPECT_EQ(dialog->GetChosen(), 108);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    // Type 35 is not offered for source 26. The earlier choice of 108 must be dropped rather than
    // kept, and Ok goes off with it.
    dialog->SetChosen(35);
    EXPECT_EQ(dialog->GetChosen(), kActionTriggerTypeUnknown);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    bool handled = false;
    // Return is sent as a down and an up, like a pointer click; the result is read only after the
    // up.
    dialog->OnKeyDown(SDLK_RETURN, handled);
    dialog->OnKeyUp(SDLK_RETURN, handled);
    EXPECT_EQ(dialog->GetDialogResult(), 0) << "Return with Ok off ends nothing";
    // Row 3, counted from zero, is "Flash" in source 26's list, which is type 106. Choosing it
    // brings Ok back.
    dialog->PressRow(3);
    EXPECT_EQ(dialog->GetChosen(), 106);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    dialog->OnKeyDown(SDLK_RETURN, handled);
    EXPECT_TRUE(handled);
    dialog->OnKeyUp(SDLK_RETURN, handled);
    // Result 1 is the Ok ending, against the 0 seen above while the dialog was still open.
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

} // namespace
