// The palette window over the real engine and the palette mirrors: Add
// Fixture up to the 256 streams, Remove Fixture from the fixture column,
// the long press and its undo, the value editor chosen by attribute and
// kind, values set over several rows, fixtures added only once, and the
// rename request.
#include "PaletteWindowRig.h"

#include "gui/AreaServices.h"
#include "gui/dialogs/DialogFloat.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/operator/AreaGridAttribute.h"
#include "gui/windows/programmer/DialogFx.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "gui/windows/values/DialogCoordinate.h"
#include "gui/windows/values/DialogGobo.h"
#include "gui/windows/values/DialogSelectAttribute.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/personality/PrxPersReference.h"
#include "utils/fixtures/FxValue.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace palette_window_test;

// Drives a palette window against a live engine: a test loads a palette as section text, selects
// it, and then works the window through its buttons, grid selection, keys and dialogs. Edits reach
// the mirrors with a delay, so tests poll with r.Until before they read a result, and compare the
// engine's own section text before an edit and after its undo. Show comes before any use of
// Palette(), which needs a loaded palette. Dialogs are ended by hand: result 1 confirms, 2
// cancels, and the next root tick lets the window act on it.
constexpr std::uint32_t kPosition = 0;
constexpr std::uint32_t kIntensityFx = 4;
constexpr std::uint32_t kShutter = 5;
// This number stands before the equals sign in the engine's section text: a dimmer at three
// quarters reads 3=0:0.7500, and a zoom value starts with 9.
constexpr std::uint32_t kDimmer = 3;
constexpr std::uint32_t kColourRgb = 14;
constexpr std::uint32_t kZoom = 9;
constexpr std::uint32_t kGobo2 = 29;

// Press and release follow with no tick between them, so no hold time passes and the button sees a
// click. The long-press test makes the two calls itself with ticks in between.
void Click(CAreaButton* button)
{
    button->SimulatePress();
    button->SimulateRelease();
}

// GoogleTest builds this class anew for each test, so the rig member is not carried over from one
// test to the next.
class WindowPaletteTest : public ::testing::Test
{
protected:
    // The palette mirrored with these streams and selected, in a shown window.
    CWindowPalette* Show(const std::string& section)
    {
        // These checks are EXPECT because ASSERT returns without a value and cannot stand in a
        // function that returns a pointer. A failed load is reported and the test body still runs
        // on.
        EXPECT_TRUE(r.Load(section));
        EXPECT_TRUE(r.SelectPalette(0));
        CWindowPalette* window = r.Window();
        // The window is never handed the palette: it has to pick it up from the palette selection.
        EXPECT_EQ(window->GetPalette(), r.palettes.GetPalette(0));
        return window;
    }
    // Looks the palette up on every call instead of keeping a pointer, so it still fits after a
    // second load. Index 0 must exist by then, as the result is dereferenced.
    CPrxPalette& Palette() { return *r.palettes.GetPalette(0); }
    // Adds a value the section format is not asked to spell.
    bool AddValue(std::int32_t stream, std::uint32_t attribute, const CArgument& value)
    {
        Palette().GetStream(stream)->SetValue(attribute, value);
        return r.Until([&] {
            // The change is looked up again on every poll: it is null until the mirror has the
            // attribute, and a change that exists may still hold the older value, hence the
            // comparison as well.
            const CPrxPaletteChange* change = Palette().GetStream(stream)->FindChange(attribute);
            return change && !CArgument::Differs(change->GetArgument(), value);
        });
    }
    // Asks for the fixture selection and waits until it holds the fixtures expected.
    bool Select(const std::vector<CPrxFixtureSub*>& asked, const std::vector<CPrxFixtureSub*>& expected)
    {
        r.fixtureSelection.ReplaceList(asked);
        // Vector equality checks order as well as content. The two lists may differ on purpose:
        // asking for second, third, third settles as second, third.
        return r.Until([&] { return r.fixtureSelection.GetFixtures() == expected; });
    }
    // What the engine's section holds once the mirrors agree again.
    std::string Engine() { return r.Agrees() ? r.Ask().first : std::string(); }

    PaletteWindowRig r;
};

// Builds the stream list for Section, every stream with the same single change, so the palette has
// one attribute column whatever the count.
std::vector<std::pair<std::string, std::vector<std::string>>> Streams(int count, const std::string& change)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> streams;
    // Counting from 1 puts the label one ahead of the row: Streams(3, ...) gives Head 1, Head 2
    // and Head 3 in rows 0, 1 and 2.
    for (int i = 1; i <= count; ++i)
        streams.push_back({"Head " + std::to_string(i), {change}});
    return streams;
}

// Both sides of the limit are tested in one window that stays open, so the button state has to
// follow the palette's contents and not just the moment of selection.
TEST_F(WindowPaletteTest, AddFixtureIsOnBelowTheStreamLimitAndOffAtIt)
{
    CWindowPalette* window = Show(Section(0, "Full", Streams(255, FloatChange("Dimmer", "0.5"))));
    EXPECT_TRUE(window->GetAddFixtureButton()->IsEnabled()) << "255 streams leave room for one";
    EXPECT_TRUE(window->GetRemoveFixtureButton()->IsEnabled());
    EXPECT_EQ(window->GetGrid()->GetRowCount(), 255u);
    // One column for the fixtures and one for Dimmer, which the 255 streams share.
    EXPECT_EQ(window->GetGrid()->GetColumnCount(), 2u);
    EXPECT_EQ(window->GetTitle(), "Full");

    ASSERT_TRUE(r.Load(Section(0, "Full", Streams(256, FloatChange("Dimmer", "0.5")))));
    ASSERT_TRUE(r.Until([&] { return Palette().GetStreamCount() == 256; }));
    EXPECT_FALSE(window->GetAddFixtureButton()->IsEnabled()) << "256 streams is the palette's limit";

    // With the selection empty the window must let its palette go by itself, which takes a few
    // frames and is therefore polled.
    r.paletteSelection.ClearAll();
    ASSERT_TRUE(r.Until([&] { return window->GetPalette() == nullptr; }));
    for (CAreaButtonSoft* button : {window->GetAddFixtureButton(), window->GetRemoveFixtureButton(),
                                    window->GetAddAttributeButton(), window->GetDeleteButton(),
                                    window->GetChangeButton()})
        EXPECT_FALSE(button->IsEnabled()) << "no palette, no action";
    // Closing needs no palette, so this button is left out of the loop above.
    EXPECT_TRUE(window->GetCloseButton()->IsEnabled());
    // Empty watches show that the window dropped its observers on the streams and changes along
    // with the palette.
    EXPECT_EQ(window->GetStreamWatch().GetCount(), 0u);
    EXPECT_EQ(window->GetChangeWatch().GetCount(), 0u);
}

TEST_F(WindowPaletteTest, RemoveFixtureRemovesTheSelectedRowsOnlyFromTheFixtureColumn)
{
    CWindowPalette* window = Show(Section(0, "Three", Streams(3, FloatChange("Dimmer", "0.5"))));
    const std::string before = Engine();
    // The rectangle is column, row, width, height in grid cells: this is column 1, rows 1 and 2,
    // the Dimmer cells of Head 2 and Head 3.
    window->GetGrid()->SetSelection(CRect(1, 1, 1, 2));
    Click(window->GetRemoveFixtureButton());
    // There is no change to wait for when nothing should happen, so ten frames give a wrong
    // removal time to arrive before the text is compared.
    r.rig.RunFrames(10);
    EXPECT_EQ(Engine(), before) << "a selection in an attribute column removes nothing";
    EXPECT_EQ(r.hub.GetUndoCount(), 0u);

    // The same two rows, now in column 0, the fixture column. Head 1 in row 0 stays outside the
    // selection.
    window->GetGrid()->SetSelection(CRect(0, 1, 1, 2));
    Click(window->GetRemoveFixtureButton());
    // The label is checked along with the count, since one remaining stream could also be the
    // wrong one.
    EXPECT_TRUE(r.Until([&] { return Palette().GetStreamCount() == 1 && Palette().GetStream(0)->GetLabel() == "Head 1"; }));
    EXPECT_EQ(window->GetGrid()->GetRowCount(), 1u);
    // A single Undo has to bring back both removed streams, so the removal of several rows is one
    // step.
    r.hub.Undo();
    ASSERT_TRUE(r.Until([&] { return Palette().GetStreamCount() == 3; }));
    EXPECT_EQ(Engine(), before);
}

// The streams differ in their attributes and in the order of them, and one value is zero, so a
// restore that reorders changes or drops a zero shows up in the section text.
TEST_F(WindowPaletteTest, ALongPressEmptiesThePaletteAndOneUndoRestoresTheSectionExactly)
{
    CWindowPalette* window = Show(Section(
        0, "Looks",
        {{"Head 1", {FloatChange("Dimmer", "0.25"), FloatChange("Zoom", "0.75")}},
         {"Head 2", {FloatChange("Zoom", "0.5")}},
         {"Head 3", {FloatChange("Iris", "1"), FloatChange("Dimmer", "0")}}}));
    ASSERT_TRUE(AddValue(1, kShutter, CArgument::CArgumentOfBool(true)));
    const std::string before = Engine();
    CAreaButtonSoft* remove = window->GetRemoveFixtureButton();
    // The button is held over two ticks, 0.6 seconds together, and the long press acts within that
    // time. The release that follows must not count as a click as well.
    remove->SimulatePress();
    r.root.Tick(0.3);
    r.root.Tick(0.3);
    remove->SimulateRelease();
    ASSERT_TRUE(r.Until([&] { return Palette().GetStreamCount() == 0; }));
    EXPECT_EQ(window->GetGrid()->GetRowCount(), 0u);
    EXPECT_FALSE(window->GetRemoveFixtureButton()->IsEnabled());
    // Adding the shutter value during the setup left no step: the one counted here is the
    // emptying.
    EXPECT_EQ(r.hub.GetUndoCount(), 1u) << "one step, and no click after the long press";
    const std::string emptied = Engine();
    r.hub.Undo();
    // Right after Undo the engine may still hold the emptied palette, and the mirrors would agree
    // with it. Passing that text makes the wait go on until the section differs from it.
    EXPECT_EQ(r.SettleAwayFrom(emptied), before);
    EXPECT_EQ(window->GetGrid()->GetRowCount(), 3u);
    // The fixture column plus Dimmer, Zoom, Iris and Shutter: an attribute gets a column even when
    // a single stream has it.
    EXPECT_EQ(window->GetGrid()->GetColumnCount(), 5u);
}

// Head 1 collects one value of every kind under test, while Head 2 stays empty to supply a cell
// without a value. The dialogs are opened one after another in the same window.
TEST_F(WindowPaletteTest, TheEditorIsChosenByAttributeAndKind)
{
    CWindowPalette* window = Show(Section(0, "Kinds", {{"Head 1", {FloatChange("Dimmer", "0.5")}}, {"Head 2", {}}}));
    CFxValue sinus;
    sinus.SetShape(8);
    ASSERT_TRUE(AddValue(0, kGobo2, CArgument::CArgumentOfString("NO_05")));
    ASSERT_TRUE(AddValue(0, kShutter, CArgument::CArgumentOfBool(true)));
    ASSERT_TRUE(AddValue(0, kIntensityFx, CArgument::CArgumentOfShape(sinus)));
    ASSERT_TRUE(AddValue(0, kColourRgb, CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0, 255))));
    ASSERT_TRUE(AddValue(0, kPosition, CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, -0.5f))));
    // Six attributes and the fixture column. The wait matters because the column numbers used
    // below depend on the complete attribute list.
    ASSERT_TRUE(r.Until([&] { return window->GetGrid()->GetColumnCount() == 7u; }));
    // Finds the grid column of an attribute without assuming an order. Attribute index i sits in
    // column i + 1, because column 0 holds the fixtures; -1 means the palette has no such
    // attribute.
    const auto column = [&](std::uint32_t attribute) {
        for (std::int32_t i = 0; i < Palette().GetAttributeCount(); ++i)
            if (Palette().GetAttribute(i) == attribute)
                return i + 1;
        return -1;
    };
    // Selects one cell, clicks Change and returns the dialog that is then modal, or null if there
    // is none. It may be called while the previous dialog is still open: the new one takes its
    // place as the modal child.
    const auto change = [&](std::uint32_t attribute, std::int32_t row) {
        window->GetGrid()->SetSelection(CRect(column(attribute), row, 1, 1));
        EXPECT_TRUE(window->GetChangeButton()->IsEnabled());
        Click(window->GetChangeButton());
        return window->GetModalChild();
    };

    EXPECT_NE(dynamic_cast<CDialogGobo*>(change(kGobo2, 0)), nullptr) << "Gobo 2 holds a text, yet it gets the gobo dialog";
    EXPECT_TRUE(window->GetDialogCovers());

    auto* dimmer = dynamic_cast<CDialogFloat*>(change(kDimmer, 0));
    ASSERT_NE(dimmer, nullptr);
    // The dialog starts from the value in the cell, here the 0.5 loaded for Head 1.
    EXPECT_FLOAT_EQ(dimmer->GetValue(), 0.5f);

    auto* effect = dynamic_cast<CDialogFx*>(change(kIntensityFx, 0));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetFeature(), kIntensityFx) << "the effect of the cell's own attribute";
    EXPECT_EQ(effect->GetShapes(), CDialogFx::ShapesOfFeature(kIntensityFx));
    EXPECT_EQ(effect->GetValue().GetShape(), 8);
    EXPECT_FALSE(window->GetDialogCovers());

    EXPECT_NE(dynamic_cast<CDialogProgrammerColour*>(change(kColourRgb, 0)), nullptr);

    auto* coordinate = dynamic_cast<CDialogCoordinate*>(change(kPosition, 0));
    ASSERT_NE(coordinate, nullptr);
    EXPECT_FALSE(window->GetDialogCovers());
    EXPECT_NEAR(coordinate->GetCoordinate().GetX(), 0.5f, 1e-4f);
    EXPECT_NEAR(coordinate->GetCoordinate().GetY(), -0.5f, 1e-4f);

    // The coordinate dialog is cancelled first. Otherwise it would still be the modal child, and
    // the null expected from the next two calls would say nothing about whether a dialog was
    // opened.
    window->GetModalChild()->SetDialogResult(2);
    r.root.Tick(0.04);
    ASSERT_EQ(window->GetModalChild(), nullptr);
    // Row 1 is Head 2, which has no changes. The button is enabled even so, as the helper checks;
    // it is the click that has no effect.
    EXPECT_EQ(change(kDimmer, 1), nullptr) << "a stream without the attribute opens nothing";

    const std::string before = Engine();
    EXPECT_EQ(change(kShutter, 0), nullptr) << "a Bool is flipped without a dialog";
    // The shutter was loaded as true, so the flip must arrive as false. The change itself stays in
    // the stream and can be read on every poll.
    ASSERT_TRUE(r.Until([&] { return !Palette().GetStream(0)->FindChange(kShutter)->GetArgument().GetBool(); }));
    const std::string flipped = Engine();
    EXPECT_NE(flipped, before);
    r.hub.Undo();
    EXPECT_EQ(r.SettleAwayFrom(flipped), before) << "the flip is one undo step";

    // Columns 1 and 2 of row 0: two attributes at once leave no single editor to choose.
    window->GetGrid()->SetSelection(CRect(1, 0, 2, 1));
    EXPECT_FALSE(window->GetChangeButton()->IsEnabled()) << "two columns wide";
}

// Both streams start with shape 1 and the dialog is set to shape 8, so a passing check cannot come
// from the values loaded at the start.
TEST_F(WindowPaletteTest, AnEffectAndAColourAreWrittenBackAsTheirKinds)
{
    CWindowPalette* window = Show(Section(0, "Fx", {{"Head 1", {}}, {"Head 2", {}}}));
    CFxValue circle;
    circle.SetShape(1);
    ASSERT_TRUE(AddValue(0, kIntensityFx, CArgument::CArgumentOfShape(circle)));
    ASSERT_TRUE(AddValue(1, kIntensityFx, CArgument::CArgumentOfShape(circle)));
    ASSERT_TRUE(r.Until([&] { return window->GetGrid()->GetColumnCount() == 2u; }));
    window->GetGrid()->SetSelection(CRect(1, 0, 1, 2));
    Click(window->GetChangeButton());
    auto* effect = dynamic_cast<CDialogFx*>(window->GetModalChild());
    ASSERT_NE(effect, nullptr);
    CFxValue sinus;
    sinus.SetShape(8);
    effect->SetValue(sinus);
    // The result alone changes nothing yet: the window takes the dialog's value over during the
    // following tick.
    effect->SetDialogResult(1);
    r.root.Tick(0.04);
    ASSERT_TRUE(r.Until([&] {
        for (std::int32_t s = 0; s < 2; ++s) {
            const CArgument value = Palette().GetStream(s)->FindChange(kIntensityFx)->GetArgument();
            // The kind is compared first, so the shape is read only from an argument that holds
            // one.
            if (value.GetKind() != ArgumentKind::Shape || value.GetShape().GetShape() != 8)
                return false;
        }
        return true;
    })) << "both selected rows take the effect";
    // The edited attribute can still be read after the dialog has ended.
    EXPECT_EQ(window->GetEditedAttribute(), kIntensityFx);
}

TEST_F(WindowPaletteTest, ACoordinateIsWrittenBackToEverySelectedRow)
{
    CWindowPalette* window = Show(Section(0, "Aim", {{"Head 1", {}}, {"Head 2", {FloatChange("Dimmer", "1")}}}));
    ASSERT_TRUE(AddValue(0, kPosition, CArgument::CArgumentOfCoordinate(CCoordinate(0.1f, 0.1f))));
    ASSERT_TRUE(r.Until([&] { return window->GetGrid()->GetColumnCount() == 3u; }));
    // The palette has just Dimmer and Position, so Position is in column 1 if it comes first in
    // the attribute list and in column 2 otherwise.
    const std::int32_t column = Palette().GetAttribute(0) == kPosition ? 1 : 2;
    window->GetGrid()->SetSelection(CRect(column, 0, 1, 2));
    Click(window->GetChangeButton());
    auto* dialog = dynamic_cast<CDialogCoordinate*>(window->GetModalChild());
    ASSERT_NE(dialog, nullptr);
    dialog->SetCoordinate(CCoordinate(-0.5f, 0.75f));
    dialog->SetDialogResult(1);
    r.root.Tick(0.04);
    ASSERT_TRUE(r.Until([&] {
        for (std::int32_t s = 0; s < 2; ++s) {
            const CPrxPaletteChange* change = Palette().GetStream(s)->FindChange(kPosition);
            // Head 2 has no position to begin with, so the change is null until the written value
            // reaches its mirror.
            if (!change || change->GetArgument().GetKind() != ArgumentKind::Coordinate)
                return false;
            const CCoordinate at = change->GetArgument().GetCoordinate();
            // The targets are -0.5 and 0.75, so X plus 0.5 and Y minus 0.75 must both be near
            // zero. The tolerance allows for rounding on the way through the engine.
            if (std::abs(at.GetX() + 0.5f) > 1e-3f || std::abs(at.GetY() - 0.75f) > 1e-3f)
                return false;
        }
        return true;
    })) << "the row without a position gets one";
}

TEST_F(WindowPaletteTest, AFloatOverThreeRowsChangesEachAndAddsTheMissingOne)
{
    CWindowPalette* window = Show(Section(0, "Levels",
                                          {{"Head 1", {FloatChange("Dimmer", "0.1")}},
                                           {"Head 2", {FloatChange("Dimmer", "0.2")}},
                                           {"Head 3", {FloatChange("Zoom", "0.3")}}}));
    // Column 1 is Dimmer and the rectangle spans the three rows, although Head 3 has no Dimmer.
    // The cell in the first row supplies the kind of editor.
    window->GetGrid()->SetSelection(CRect(1, 0, 1, 3));
    Click(window->GetChangeButton());
    auto* dialog = dynamic_cast<CDialogFloat*>(window->GetModalChild());
    ASSERT_NE(dialog, nullptr);
    dialog->SetValue(0.75f);
    dialog->SetDialogResult(1);
    r.root.Tick(0.04);
    ASSERT_TRUE(r.Until([&] {
        for (std::int32_t s = 0; s < 3; ++s) {
            const CPrxPaletteChange* change = Palette().GetStream(s)->FindChange(kDimmer);
            // An exact comparison works here because 0.75 has an exact binary form, so the float
            // comes back unchanged.
            if (!change || change->GetArgument().GetFloat() != 0.75f)
                return false;
        }
        return true;
    }));
    // The added Dimmer stands behind Zoom in Head 3, so a new change goes to the end of its stream
    // and the existing Zoom value is left alone.
    EXPECT_EQ(r.Ask().second, "0 'Levels' [Head 1: 3=0:0.7500] [Head 2: 3=0:0.7500] [Head 3: 9=0:0.3000 3=0:0.7500]\n");
    EXPECT_EQ(r.hub.GetUndoCount(), 2u) << "the two changes that existed are undo steps; the added one is not";
}

TEST_F(WindowPaletteTest, AddFixtureAddsOnlyFixturesNotInThePaletteAndItsUndoLeavesEveryOtherStream)
{
    ASSERT_TRUE(r.rig.Patch(3));
    CPrxFixtureSub* first = r.rig.Patched(0);
    CPrxFixtureSub* second = r.rig.Patched(1);
    CPrxFixtureSub* third = r.rig.Patched(2);
    // The streams carry the labels of the first two patched fixtures, which is what ties them to
    // those fixtures. The third is patched but not in the palette.
    CWindowPalette* window = Show(Section(0, "Heads",
                                          {{first->GetLabel(), {FloatChange("Dimmer", "0.1")}},
                                           {second->GetLabel(), {FloatChange("Dimmer", "0.2")}}}));
    const std::string before = Engine();
    // One fixture that is already in the palette and one new fixture asked for twice: exactly one
    // stream may result.
    ASSERT_TRUE(Select({second, third, third}, {second, third}));
    Click(window->GetAddFixtureButton());
    ASSERT_FALSE(r.dialogs.made.empty());
    // Add Fixture does not act at once. It opens a dialog, which the rig records, and the streams
    // are added after that is confirmed.
    ASSERT_EQ(window->GetModalChild(), r.dialogs.made.back());
    window->GetModalChild()->SetDialogResult(1);
    r.root.Tick(0.04);
    ASSERT_TRUE(r.Until([&] { return Palette().GetStreamCount() == 3; }));
    // The count has reached 3, but a stream added by mistake could still follow, so ten more
    // frames pass before it is checked again.
    r.rig.RunFrames(10);
    EXPECT_EQ(Palette().GetStreamCount(), 3) << "the fixture already in the palette is not added again";
    // The new stream is appended as the last one, and its label may arrive later than the stream
    // itself.
    EXPECT_TRUE(r.Until([&] { return Palette().GetStream(2)->GetLabel() == third->GetLabel(); }));
    r.hub.Undo();
    ASSERT_TRUE(r.Until([&] { return Palette().GetStreamCount() == 2; }));
    EXPECT_EQ(Engine(), before) << "the undo takes exactly the added stream away";
}

TEST_F(WindowPaletteTest, AddFixtureFillsThePaletteOnlyUpToItsLimit)
{
    ASSERT_TRUE(r.rig.Patch(3));
    CWindowPalette* window = Show(Section(0, "Almost", Streams(254, FloatChange("Dimmer", "0.5"))));
    const std::string before = Engine();
    const std::vector<CPrxFixtureSub*> three = {r.rig.Patched(0), r.rig.Patched(1), r.rig.Patched(2)};
    // Asks for the choice directly, before any click: 254 streams leave two places, so the first
    // two fixtures are taken in the given order and the third is dropped.
    const std::vector<CPrxFixtureSub*> chosen = window->FixturesToAdd(three);
    ASSERT_EQ(chosen.size(), 2u) << "two places are left";
    EXPECT_EQ(chosen[0], three[0]);
    EXPECT_EQ(chosen[1], three[1]);

    ASSERT_TRUE(Select(three, three));
    Click(window->GetAddFixtureButton());
    ASSERT_NE(window->GetModalChild(), nullptr);
    window->GetModalChild()->SetDialogResult(1);
    r.root.Tick(0.04);
    ASSERT_TRUE(r.Until([&] { return Palette().GetStreamCount() == 256; }));
    EXPECT_FALSE(window->GetAddFixtureButton()->IsEnabled());
    // The two streams were added together, and one Undo takes both away again.
    r.hub.Undo();
    ASSERT_TRUE(r.Until([&] { return Palette().GetStreamCount() == 254; }));
    EXPECT_EQ(Engine(), before) << "every stream that was there before stays";
}

TEST_F(WindowPaletteTest, AttributesAreAddedAndDeletedThroughTheChooser)
{
    CWindowPalette* window = Show(Section(0, "Attrs", {{"Head 1", {FloatChange("Dimmer", "0.5")}}}));
    // Fetches the modal dialog anew on each use and gives null when it is absent or of another
    // type, so no pointer to an ended chooser is kept.
    const auto chooser = [&] { return dynamic_cast<CDialogSelectAttribute*>(window->GetModalChild()); };
    const auto choose = [&](std::uint32_t attribute) {
        // The list belongs to the dialog, so it is used before the tick in which the dialog ends.
        const std::vector<std::uint32_t>& offered = chooser()->GetAttributes();
        const auto at = std::find(offered.begin(), offered.end(), attribute);
        // A failed ASSERT here leaves only this lambda, which may use it because it returns
        // nothing; the test itself goes on.
        ASSERT_NE(at, offered.end()) << attribute;
        // A row in the chooser has the same index as the attribute in the offered list.
        chooser()->PressRow(std::int32_t(at - offered.begin()));
        chooser()->SetDialogResult(1);
        r.root.Tick(0.04);
    };
    Click(window->GetAddAttributeButton());
    ASSERT_NE(chooser(), nullptr);
    EXPECT_EQ(chooser()->GetAttributes().size(), 60u) << "every attribute 0 to 59";
    choose(kZoom);
    ASSERT_TRUE(r.Until([&] { return Palette().GetStream(0)->FindChange(kZoom) != nullptr; }));
    ASSERT_TRUE(r.Until([&] { return window->GetGrid()->GetColumnCount() == 3u; }));

    // Delete (key 127) offers the palette's own attributes.
    bool handled = false;
    window->OnKeyDown(127, handled);
    EXPECT_TRUE(handled);
    window->OnKeyUp(127, handled);
    ASSERT_NE(chooser(), nullptr);
    EXPECT_EQ(chooser()->GetAttributes(), (std::vector<std::uint32_t>{kDimmer, kZoom}));
    choose(kDimmer);
    ASSERT_TRUE(r.Until([&] { return Palette().GetStream(0)->FindChange(kDimmer) == nullptr; }));
    // No stream has a Dimmer any longer, so its column goes too, leaving the fixtures and Zoom.
    ASSERT_TRUE(r.Until([&] { return window->GetGrid()->GetColumnCount() == 2u; }));

    window->OnKeyDown(SDLK_INSERT, handled);
    window->OnKeyUp(SDLK_INSERT, handled);
    ASSERT_NE(chooser(), nullptr);
    EXPECT_EQ(chooser()->GetAttributes().size(), 60u) << "Insert is Add Attribute";
    // A row is picked before the cancel, so the check below shows that the result decides and not
    // the pick.
    chooser()->PressRow(1);
    chooser()->SetDialogResult(2);
    r.root.Tick(0.04);
    EXPECT_EQ(window->GetOpenDialog(), nullptr);
    r.rig.RunFrames(10);
    EXPECT_EQ(Palette().GetStream(0)->FindChange(1), nullptr) << "a cancelled chooser adds nothing";
}

TEST_F(WindowPaletteTest, ADoubleClickEditsTheClickedCellWhereChangeIsOff)
{
    CWindowPalette* window = Show(Section(0, "Two", {{"Head 1", {FloatChange("Dimmer", "0.5"), FloatChange("Zoom", "0.2")}}}));
    CAreaGridAttribute* grid = window->GetGrid();
    grid->SetSelection(CRect(1, 0, 2, 1));
    window->Refresh();
    EXPECT_FALSE(window->GetChangeButton()->IsEnabled()) << "two columns wide";
    const CRect column = grid->GetColumnRect(2);
    // Halfway across column 2 and half a row below the header, which is the Zoom cell of row 0.
    const CPoint cell(3 + column.GetX() + column.GetWidth() / 2, grid->GetHeaderHeight() + grid->GetRowHeight() / 2);
    bool handled = false;
    grid->OnDoubleClick(cell, 1, handled);
    auto* dialog = dynamic_cast<CDialogFloat*>(window->GetModalChild());
    ASSERT_NE(dialog, nullptr);
    // The clicked cell decides what is edited, although the selection also covers Dimmer.
    EXPECT_EQ(window->GetEditedAttribute(), kZoom);
    EXPECT_FLOAT_EQ(dialog->GetValue(), 0.2f);
}

TEST_F(WindowPaletteTest, CaptionsComeBackOnALanguageChangeAndAHiddenWindowWatchesNothing)
{
    CWindowPalette* window = Show(Section(0, "Watch", {{"Head 1", {FloatChange("Dimmer", "0.5"), FloatChange("Zoom", "0.2")}},
                                                      {"Head 2", {FloatChange("Dimmer", "0.1")}}}));
    EXPECT_EQ(window->GetStreamWatch().GetCount(), 2u);
    // Two changes in Head 1 and one in Head 2; the streams are counted by the other watch.
    EXPECT_EQ(window->GetChangeWatch().GetCount(), 3u);
    // The captions are overwritten first, so the right texts can come back only if the window
    // writes them again.
    for (CAreaButtonSoft* button : {window->GetAddFixtureButton(), window->GetCloseButton()})
        button->SetText("stale", false);
    window->OnNotify(r.hub.GetOptions(), 120);
    EXPECT_EQ(window->GetAddFixtureButton()->GetText(), CAreaServices::Translate("Add Fixture"));
    EXPECT_EQ(window->GetCloseButton()->GetText(), CAreaServices::Translate("Close"));

    // Hiding the root hides the window with it. The palette and the observers must be gone at
    // once, as no frame runs before the checks.
    r.root.SetVisible(false);
    EXPECT_EQ(window->GetPalette(), nullptr);
    EXPECT_FALSE(window->IsObserving(&Palette()));
    EXPECT_FALSE(window->IsObserving(&r.paletteSelection));
    EXPECT_FALSE(window->IsObserving(r.hub.GetDashboardDisplay()));
    EXPECT_EQ(window->GetStreamWatch().GetCount(), 0u);
    EXPECT_EQ(window->GetChangeWatch().GetCount(), 0u);
    r.root.SetVisible(true);
    // The palette selection was not touched while the window was hidden, so the window can find
    // its palette there again.
    EXPECT_EQ(window->GetPalette(), &Palette()) << "shown again on the selection's first palette";
    EXPECT_EQ(window->GetChangeWatch().GetCount(), 3u);
}

TEST_F(WindowPaletteTest, OnlyTheExactContextTextOpensTheRenameDialog)
{
    CWindowPalette* window = Show(Section(0, "Named", {{"Head 1", {FloatChange("Dimmer", "0.5")}}}));
    // The two texts that must be ignored come first, while no dialog is open, so the rename dialog
    // found later is due to the exact text.
    r.SendDisplayText("Palette");
    EXPECT_EQ(window->GetModalChild(), nullptr) << "letter case counts";
    r.SendDisplayText("group");
    EXPECT_EQ(window->GetModalChild(), nullptr);
    r.SendDisplayText("palette");
    auto* rename = dynamic_cast<CDialogRename*>(window->GetModalChild());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(window->GetOpenDialogKind(), CWindowPalette::EDialog::Rename);
    rename->SetDialogResult(2);
    r.root.Tick(0.04);
    EXPECT_EQ(window->GetOpenDialog(), nullptr);
}

TEST_F(WindowPaletteTest, RowsShowFixtureLabelsAndAMissingFixtureIsRed)
{
    ASSERT_TRUE(r.rig.Patch(1));
    CPrxFixtureSub* head = r.rig.Patched(0);
    CWindowPalette* window = Show(Section(0, "Rows",
                                          {{head->GetLabel(), {FloatChange("Dimmer", "0.5")}},
                                           {"Nobody", {FloatChange("Dimmer", "0.25")}}}));
    std::string text;
    CColourRgba colour;
    std::vector<CQuorvixImage> icons;
    // Keeps the selection in column 1, away from the fixture cells whose colours are read below.
    window->GetGrid()->SetSelection(CRect(1, 0, 1, 1));
    window->GetCell(0, 0, text, colour, icons);
    EXPECT_EQ(text, head->GetLabel());
    EXPECT_EQ(colour, window->GetTextColour());
    // GetCell fills the caller's list, so it is emptied in order that the check below concerns the
    // second row alone.
    icons.clear();
    window->GetCell(0, 1, text, colour, icons);
    EXPECT_EQ(text, "Nobody");
    EXPECT_EQ(colour, CColourRgba(255, 0, 0, 255));
    EXPECT_TRUE(icons.empty());
    std::int32_t feature = 0;
    CArgument value;
    CPrxPersReference personality;
    // The value is readable even though no fixture carries the label Nobody.
    window->GetCellValue(1, 1, feature, value, personality);
    EXPECT_EQ(feature, std::int32_t(kDimmer));
    EXPECT_FLOAT_EQ(value.GetFloat(), 0.25f);
    std::string title;
    // The fixture column is headed by the palette's name, the others by their attribute.
    window->GetColumnTitle(0, title);
    EXPECT_EQ(title, "Rows");
    window->GetColumnTitle(1, title);
    EXPECT_EQ(title, "Dimmer");
}

} // namespace
