// The effect dialog: the shapes each feature offers, the faders spreading
// size, speed and phase over every value, shape presses that keep the other
// fields, and the keys that close it.
#include "gui/windows/programmer/DialogFx.h"

#include "ProgrammerDialogTestSupport.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/WidgetTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using programmer_dialog_test::MoveFader;

namespace {

// Counts the dialog's change callbacks. The dialog takes a plain function and an owner pointer, so
// Count is static and gets its counter back from the owner; which dialog called is ignored.
struct Calls
{
    int count = 0;
    static void Count(void* owner, CDialogFx*) { ++static_cast<Calls*>(owner)->count; }
};

// Packs one effect into the argument form the dialog takes and returns. The phase goes into the
// value's offset, which is why the tests read phases back with GetOffset.
CArgument Fx(int32_t shape, float size, float speed, float phase)
{
    CFxValue value;
    value.SetShape(shape);
    value.SetSize(size);
    value.SetSpeed(speed);
    value.SetOffset(phase);
    return CArgument::CArgumentOfShape(value);
}

// Reads the list through the same cell query the grid answers for drawing, so the names are those
// of column 0 from top to bottom.
std::vector<std::string> ShapeNames(CDialogFx& dialog)
{
    std::vector<std::string> names;
    CAreaGrid& grid = *dialog.GetGrid();
    for (std::uint32_t row = 0; row < grid.GetRowCount(); ++row) {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        std::vector<CQuorvixImage> icons;
        grid.GetCellContent(0, static_cast<std::int32_t>(row), text, colour, highlighted, icons);
        names.push_back(text);
    }
    return names;
}

// Asks for one row's highlight; the text, colour and icons are needed only to make the call.
bool Highlighted(CDialogFx& dialog, std::int32_t row)
{
    std::string text;
    CColourRgba colour;
    bool highlighted = false;
    std::vector<CQuorvixImage> icons;
    dialog.GetGrid()->GetCellContent(0, row, text, colour, highlighted, icons);
    return highlighted;
}

class DialogFxTest : public ::testing::Test
{
protected:
    // Layout comes before any gesture, because the tests work out pointer positions from the
    // widgets' sizes. The callback is attached last, so whatever opening the dialog does stays out
    // of the count. Dialogs opened in one test share the same counter.
    std::unique_ptr<CDialogFx> Open(std::uint32_t feature, const std::vector<CArgument>& values)
    {
        auto dialog = std::make_unique<CDialogFx>(nullptr, nullptr, feature, values);
        dialog->SetVisible(true);
        dialog->Layout();
        dialog->SetOnChange(&calls, &Calls::Count);
        return dialog;
    }

    // The fixture is built anew for each test, so the count starts at 0. Both members outlive the
    // dialogs, which are locals of the test bodies; the dialog keeps a bare pointer to calls.
    widget_test::InstalledResources resources;
    Calls calls;
};

} // namespace

TEST_F(DialogFxTest, EachFeatureListsItsShapes)
{
    // Row 0 is "None" throughout, and a feature without shapes of its own still lists that row.
    const struct
    {
        std::uint32_t feature;
        std::vector<std::string> names;
    } cases[] = {
        {1, {"None", "Circle", "Eight", "Infinity", "Square", "Pan", "Tilt", "Random"}},
        {4, {"None", "Sinus", "Step", "Ramp", "Inverse Ramp"}},
        {7, {"None", "Sinus", "Step", "Ramp", "Inverse Ramp"}},
        {15, {"None", "Rainbow", "Random"}},
        {3, {"None"}},
        {0, {"None"}},
    };
    for (const auto& entry : cases) {
        auto dialog = Open(entry.feature, {});
        EXPECT_EQ(ShapeNames(*dialog), entry.names) << "feature " << entry.feature;
        EXPECT_EQ(dialog->GetFeature(), entry.feature);
    }
}

TEST_F(DialogFxTest, FadersChangeEveryValue)
{
    // Four equal values with phase 0, so that differences found later come from the fader alone.
    const std::vector<CArgument> four(4, Fx(8, 0.5f, 0.25f, 0));
    auto dialog = Open(4, four);
    MoveFader(*dialog->GetPhaseFader(), 1.0f);
    std::vector<float> phases;
    for (const CArgument& value : dialog->GetValues())
        phases.push_back(value.GetShape().GetOffset());
    ASSERT_EQ(phases.size(), 4u);
    // The phase is spread, not copied: value i of n gets level * (i + 1) / n. With level 1 and
    // four values that is 0.25, 0.5, 0.75 and 1, so the last value carries the full level.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(phases[static_cast<size_t>(i)], expected[i]) << i;
    // One move is one callback, however many values it changed.
    EXPECT_EQ(calls.count, 1);

    // Unlike the phase, speed is set alike on all values, and the other fields must survive the
    // move.
    MoveFader(*dialog->GetSpeedFader(), -1.0f);
    for (const CArgument& value : dialog->GetValues()) {
        EXPECT_FLOAT_EQ(value.GetShape().GetSpeed(), -1.0f);
        EXPECT_FLOAT_EQ(value.GetShape().GetSize(), 0.5f) << "the size stays";
        EXPECT_EQ(value.GetShape().GetShape(), 8);
    }
    MoveFader(*dialog->GetSizeFader(), 0.0f);
    for (const CArgument& value : dialog->GetValues())
        EXPECT_FLOAT_EQ(value.GetShape().GetSize(), 0.0f);
    // Three moves so far, one for each fader, over four values.
    EXPECT_EQ(calls.count, 3);
    // "Size" has no level below 0.
    EXPECT_FLOAT_EQ(dialog->GetSizeFader()->GetMinimum(), 0.0f);
    // Speed and phase do go below 0, down to -1.
    EXPECT_FLOAT_EQ(dialog->GetSpeedFader()->GetMinimum(), -1.0f);
    EXPECT_FLOAT_EQ(dialog->GetPhaseFader()->GetMinimum(), -1.0f);
}

TEST_F(DialogFxTest, AShapePressKeepsTheOtherFields)
{
    // The two values differ in every field, so a press that copied one value over the other, or
    // reset a field, would show below.
    auto dialog = Open(1, {Fx(1, 0.2f, 0.3f, 0.4f), Fx(2, 0.6f, -0.7f, 0.8f)});
    EXPECT_TRUE(Highlighted(*dialog, 1)) << "the first value's shape";
    EXPECT_FALSE(Highlighted(*dialog, 2));
    // "Square" is row 4.
    CAreaGrid& grid = *dialog->GetGrid();
    // The middle of the row: the header, four whole rows above it, then half a row. With a header
    // of 30 and rows of 40 that would be y = 30 + 160 + 20 = 210.
    const CPoint row4(grid.GetWidth() / 2, grid.GetHeaderHeight() + 4 * grid.GetRowHeight() + grid.GetRowHeight() / 2);
    bool handled = false;
    grid.OnPointerDown(row4, 1, handled);
    grid.OnPointerUp(row4, handled);
    const std::vector<CArgument> values = dialog->GetValues();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].GetShape().GetShape(), 4);
    EXPECT_EQ(values[1].GetShape().GetShape(), 4);
    EXPECT_FLOAT_EQ(values[0].GetShape().GetSize(), 0.2f);
    EXPECT_FLOAT_EQ(values[0].GetShape().GetSpeed(), 0.3f);
    EXPECT_FLOAT_EQ(values[0].GetShape().GetOffset(), 0.4f);
    EXPECT_FLOAT_EQ(values[1].GetShape().GetSize(), 0.6f);
    EXPECT_FLOAT_EQ(values[1].GetShape().GetSpeed(), -0.7f);
    EXPECT_FLOAT_EQ(values[1].GetShape().GetOffset(), 0.8f);
    // Pointer down and up together make one change, although two values were rewritten.
    EXPECT_EQ(calls.count, 1);
    EXPECT_TRUE(Highlighted(*dialog, 4));
    // A single press picks the shape and leaves the dialog open; result 0 means not closed yet.
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    // A double click closes the dialog.
    grid.OnDoubleClick(row4, 1, handled);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

TEST_F(DialogFxTest, WithoutValuesEveryChangeStillCallsBack)
{
    auto dialog = Open(1, {});
    // With an empty list the dialog reports shape 0. The speed fader then rests at its minimum of
    // -1, while the phase fader rests at 0, above its minimum.
    EXPECT_EQ(dialog->GetValue().GetShape(), 0);
    EXPECT_FLOAT_EQ(dialog->GetSizeFader()->GetMaxLevel(), 0.0f);
    EXPECT_FLOAT_EQ(dialog->GetSpeedFader()->GetMaxLevel(), -1.0f);
    EXPECT_FLOAT_EQ(dialog->GetPhaseFader()->GetMaxLevel(), 0.0f);
    MoveFader(*dialog->GetSizeFader(), 1.0f);
    MoveFader(*dialog->GetSpeedFader(), 0.5f);
    MoveFader(*dialog->GetPhaseFader(), 0.5f);
    CAreaGrid& grid = *dialog->GetGrid();
    const CPoint row1(grid.GetWidth() / 2, grid.GetHeaderHeight() + grid.GetRowHeight() + grid.GetRowHeight() / 2);
    bool handled = false;
    grid.OnPointerDown(row1, 1, handled);
    grid.OnPointerUp(row1, handled);
    // Three fader moves and one shape press give four callbacks, yet no value is created: the list
    // stays empty.
    EXPECT_TRUE(dialog->GetValues().empty());
    EXPECT_EQ(calls.count, 4);
}

TEST_F(DialogFxTest, TheFadersAreRestoredFromTheValues)
{
    // The phase fader comes back at the level that spread the phases.
    auto dialog = Open(4, std::vector<CArgument>(4, Fx(8, 0, 0, 0)));
    MoveFader(*dialog->GetPhaseFader(), 0.5f);
    // The level is read back instead of assumed to be exactly 0.5, since a pointer move need not
    // land on it exactly.
    const float level = dialog->GetPhaseFader()->GetMaxLevel();
    // Only the values pass to the second dialog, so it has to work the level out from the spread
    // phases.
    auto reopened = Open(4, dialog->GetValues());
    EXPECT_FLOAT_EQ(reopened->GetPhaseFader()->GetMaxLevel(), level);
    // Size and speed show the greatest of the values.
    auto mixed = Open(4, {Fx(8, 0.2f, -0.5f, 0), Fx(8, 0.7f, 0.1f, 0), Fx(8, 0.4f, -0.9f, 0)});
    // Greatest is meant with its sign: for the speeds -0.5, 0.1 and -0.9 the fader shows 0.1, not
    // the -0.9 of larger magnitude.
    EXPECT_FLOAT_EQ(mixed->GetSizeFader()->GetMaxLevel(), 0.7f);
    EXPECT_FLOAT_EQ(mixed->GetSpeedFader()->GetMaxLevel(), 0.1f);
}

TEST_F(DialogFxTest, SetValueReplacesTheListUnlessItIsAlreadyThatValue)
{
    // Two values to begin with, so the size of 1 below proves that the whole list was replaced.
    auto dialog = Open(1, {Fx(1, 0.1f, 0.1f, 0.1f), Fx(2, 0.1f, 0.1f, 0.1f)});
    CFxValue circle;
    circle.SetShape(1);
    circle.SetSize(0.9f);
    dialog->SetValue(circle);
    ASSERT_EQ(dialog->GetValues().size(), 1u);
    EXPECT_EQ(dialog->GetValue().GetShape(), 1);
    EXPECT_FLOAT_EQ(dialog->GetSizeFader()->GetMaxLevel(), 0.9f);
    // Moves the fader without going through the dialog, whose value keeps size 0.9. If the second
    // SetValue refreshed the faders, this level would jump back to 0.9.
    dialog->GetSizeFader()->SetLevel(0.3f);
    dialog->SetValue(circle);
    EXPECT_FLOAT_EQ(dialog->GetSizeFader()->GetMaxLevel(), 0.3f) << "an equal value changes nothing";
    // Neither SetValue nor SetLevel calls back; the callback reports what the user does.
    EXPECT_EQ(calls.count, 0);
}

TEST_F(DialogFxTest, ReturnAndEscapeCloseOnRelease)
{
    // Both keys end with the same result 1. Each gets its own dialog, since the first close would
    // leave its result behind.
    for (int key : {SDLK_RETURN, SDLK_ESCAPE}) {
        auto dialog = Open(1, {});
        bool handled = false;
        dialog->OnKeyDown(key, handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(dialog->GetDialogResult(), 0) << key;
        // Reset so that the release has to claim the key itself.
        handled = false;
        dialog->OnKeyUp(key, handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(dialog->GetDialogResult(), 1) << key;
    }
    auto dialog = Open(1, {});
    bool handled = false;
    // Other keys stay unhandled.
    dialog->OnKeyDown(SDLK_a, handled);
    EXPECT_FALSE(handled);
}

TEST_F(DialogFxTest, EveryShapeHasItsIconOnTheShapePage)
{
    for (std::uint32_t feature : {1u, 4u, 15u}) {
        auto dialog = Open(feature, {});
        for (std::uint32_t row = 0; row < dialog->GetGrid()->GetRowCount(); ++row) {
            std::string text;
            CColourRgba colour;
            bool highlighted = false;
            // A fresh list for each row, so the count of 1 belongs to this row alone. It is
            // asserted before icons[0] is read.
            std::vector<CQuorvixImage> icons;
            dialog->GetGrid()->GetCellContent(0, static_cast<std::int32_t>(row), text, colour, highlighted, icons);
            ASSERT_EQ(icons.size(), 1u) << text;
            EXPECT_EQ(icons[0].GetWidth(), 64u) << text;
        }
    }
}

// Every shape name shows whole beside its picture, the faders' captions too,
// at the widths the dialog gets: the programmer view covered by it is 336
// pixels wide at 1024 x 768, where half the room for "Close" and the faders
// left the list 139 pixels and "Inverse Ramp" lost its middle. The parts
// stay inside the dialog and apart.
TEST_F(DialogFxTest, EveryShapeNameAndCaptionShowsWholeAtEachWidth)
{
    for (const std::int32_t width : {336, 380, 500, 880}) {
        for (const std::uint32_t feature : {1u, 4u, 15u}) {
            auto dialog = Open(feature, {Fx(0, 0.5f, 0.5f, 0)});
            // Open has already laid the dialog out, so the new width takes effect for the parts
            // only after a second Layout.
            dialog->SetRect(CRect(0, 0, width, 560));
            dialog->Layout();
            std::vector<std::string> texts;
            // The observer is static and captures the local texts by reference. It must be removed
            // right after rendering, before texts goes out of scope and before other areas draw.
            CArea2::SetTextObserver([&](const CArea2::STextDrawn& text) { texts.push_back(text.text); });
            const CQuorvixImage image = widget_test::RenderAlone(*dialog);
            CArea2::SetTextObserver(nullptr);
            // Compares whole strings, so a name drawn with its middle cut out does not match.
            const auto shown = [&](const std::string& text) {
                return std::find(texts.begin(), texts.end(), text) != texts.end();
            };
            // Collects what was drawn, for the failure messages only.
            std::string all;
            for (const std::string& text : texts)
                all += " \"" + text + "\"";
            const std::string at = "width " + std::to_string(width) + ", feature " + std::to_string(feature) +
                                   " (drawn:" + all + ")";
            for (const std::string& name : ShapeNames(*dialog))
                EXPECT_TRUE(shown(name)) << at << ": \"" << name << "\" is not shown whole";
            // The captions as the dialog set them (translated, upper-cased on the desk).
            for (const std::string& caption :
                 {dialog->GetGrid()->GetHeaderTitle(0), dialog->GetSizeFader()->GetText(),
                  dialog->GetSpeedFader()->GetText(), dialog->GetPhaseFader()->GetText(), std::string("Close")})
                EXPECT_TRUE(shown(caption)) << at << ": \"" << caption << "\" is not shown whole";

            const CRect inside(0, 0, width, 560);
            // The order gives the part numbers in the messages: 0 list, 1 Close, 2 size, 3 speed,
            // 4 phase.
            std::vector<CRect> parts{dialog->GetGrid()->GetRect(), dialog->GetCloseButton()->GetRect(),
                                     dialog->GetSizeFader()->GetRect(), dialog->GetSpeedFader()->GetRect(),
                                     dialog->GetPhaseFader()->GetRect()};
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const CRect& part = parts[i];
                EXPECT_TRUE(part.GetX() >= 0 && part.GetY() >= 0 && part.GetRight() <= inside.GetRight() &&
                            part.GetBottom() <= inside.GetBottom() && part.GetWidth() > 0)
                    << at << ": part " << i << " leaves the dialog";
                // Starting at i + 1 tests each pair once and never a part against itself.
                for (std::size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(part.Intersects(parts[j])) << at << ": parts " << i << " and " << j << " overlap";
            }
            // Where there is room the dialog keeps its even split.
            if (width >= 500) {
                // Margins and gap take 58 pixels and the rest is halved: 221 at width 500, 411 at
                // 880. The narrower widths are left out, as 336 would give the 139 that was too
                // little for the list.
                EXPECT_EQ(dialog->GetCloseButton()->GetWidth(), (width - 50 - 8) / 2) << at;
            }
        }
    }
}
