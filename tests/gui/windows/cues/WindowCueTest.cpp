// The cue window over the real engine thread and the program's mirrors, on
// a cuelist "Look" of three cues and four targets (three patched spots and
// a label no fixture carries) whose first cue uses Dimmer, Colour RGB,
// Gobo 1 and Position, one Dimmer on palette 2: what each action sends as
// whole batches, which editor each attribute and kind opens, the Bool
// toggle, copy and paste, the columns, the red target, following the cue
// selection, observing nothing while hidden, and the saved show.
#include "WindowCueRig.h"
#include "support/TestFiles.h"

#include "gui/dialogs/DialogFloat.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/cues/WindowCue.h"
#include "gui/windows/operator/AreaGridAttribute.h"
#include "gui/windows/programmer/DialogFx.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "gui/windows/values/DialogCoordinate.h"
#include "gui/windows/values/DialogGobo.h"
#include "gui/windows/values/DialogSelectAttribute.h"
#include "gui/windows/values/DialogSelectPalette.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/cues/PrxCueChange.h"
#include "proxy/cues/StreamPreview.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/personality/PrxPersReference.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/FxValue.h"
#include "utils/geometry/Coordinate.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using cuetest::AmberColour;
using cuetest::ArgumentXml;
using cuetest::ChangeXml;
using cuetest::Level;
using windowcue_test::WindowCueRig;
using Batches = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::string>;

// Attribute numbers as the show text and the request lines carry them: inserting kZoom, for
// example, is sent with a 9 at the end.
constexpr std::uint32_t kPosition = 0;
constexpr std::uint32_t kShape = 1;
constexpr std::uint32_t kMacro = 50;
constexpr std::uint32_t kDimmer = 3;
constexpr std::uint32_t kIntensityFx = 4;
constexpr std::uint32_t kZoom = 9;
constexpr std::uint32_t kColourRgb = 14;
constexpr std::uint32_t kGobo1 = 27;
constexpr std::uint32_t kLampOn = 41;

// The grid's columns on "Look": 0 the targets, then the attributes in the
// order the cues first use them.
constexpr std::int32_t kDimmerColumn = 1;
constexpr std::int32_t kColourColumn = 2;
constexpr std::int32_t kGoboColumn = 3;
// Position has the lowest attribute number but the last column, because the first stream of "Look"
// names it last. Changing the order of changes in Show() moves these columns.
constexpr std::int32_t kPositionColumn = 4;

CArgument Gobo(const std::string& key) { return CArgument::CArgumentOfString(key); }
CArgument Spot(float x, float y) { return CArgument::CArgumentOfCoordinate(CCoordinate(x, y)); }
CArgument Shape(std::int32_t shape)
{
    CFxValue value;
    value.SetShape(shape);
    return CArgument::CArgumentOfShape(value);
}

// Wraps the changes of one target. Their order is kept, and it decides both the column order and
// the index a change gets within its stream.
std::string Stream(const std::vector<std::string>& changes)
{
    std::string text = "<stream>";
    for (const std::string& change : changes)
        text += change;
    return text + "</stream>";
}

// Common ground of the tests: SetUp shows the first cue of "Look", the helpers act on the window
// as a user would, Sent() reads what reached the engine, and Change() and Values() read the
// mirror.
class WindowCueTest : public ::testing::Test
{
protected:
    // The order matters. The patch comes first because Show() writes the fixtures' labels as
    // targets, and the root turns visible only once the cue is selected, so the window has a cue
    // to pick up. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(w.rig.Patch(3));
        for (int i = 0; i < 3; ++i)
            labels[std::size_t(i)] = w.rig.Patched(i)->GetLabel();
        window = new CWindowCue(&w.root, &w.rig.hub);
        w.root.AddChild(window);
        window->SetRect(CRect(0, 0, 1000, 500));
        ASSERT_TRUE(w.Load(Show(), 2));
        ASSERT_TRUE(w.SelectCue(0, 0));
        w.root.SetVisible(true);
        ASSERT_TRUE(w.Until([&] { return window->GetCue() == Cue(0, 0); }));
        // Drops whatever was noted during the set-up, so that each test counts only its own
        // requests.
        w.spy.Take();
    }

    std::string Targets(const std::vector<std::string>& names) const
    {
        std::string text = "<targets>";
        for (const std::string& name : names)
            text += "<target>" + name + "</target>";
        return text + "</targets>";
    }

    // Writes four cuelists that the tests address by position: 0 "Look", 1 "Lamps", 2 "Wide" and 3
    // "Effects". A new cuelist belongs at the end, or these positions shift.
    std::string Show() const
    {
        // In the first cue the gaps matter as much as the values: row 1 has no gobo and no
        // Position, row 2 no Dimmer and no gobo, row 3 no colour and no Position. The later cues
        // carry empty streams so that each still has one stream per target.
        const std::string look =
            "<cuelist label=\"Look\">" + Targets({labels[0], labels[1], labels[2], "Ghost"}) + "<cues>" +
            "<cue number=\"1.0\">" +
            Stream({ChangeXml(kDimmer, Level(0.5f)), ChangeXml(kColourRgb, AmberColour(0.2f)),
                    ChangeXml(kGobo1, Gobo("PA_Bars")), ChangeXml(kPosition, Spot(0.5f, -0.25f))}) +
            Stream({ChangeXml(kDimmer, Level(0.25f), 2), ChangeXml(kColourRgb, AmberColour(0.4f))}) +
            Stream({ChangeXml(kColourRgb, AmberColour(0.6f)), ChangeXml(kPosition, Spot(0.0f, 0.0f))}) +
            Stream({ChangeXml(kDimmer, Level(1.0f)), ChangeXml(kGobo1, Gobo("PA_Stars"))}) + "</cue>" +
            "<cue number=\"2.0\">" + Stream({ChangeXml(kDimmer, Level(0.1f))}) + "<stream/><stream/><stream/></cue>" +
            "<cue number=\"3.0\">" + Stream({ChangeXml(kDimmer, Level(0.2f))}) + "<stream/><stream/><stream/></cue>" +
            "</cues></cuelist>";
        // On, off, on: the Bool test relies on the middle row being the only one that is off.
        const std::string lamps = "<cuelist label=\"Lamps\">" + Targets({labels[0], labels[1], labels[2]}) +
                                  "<cues><cue number=\"1.0\">" +
                                  Stream({ChangeXml(kLampOn, CArgument::CArgumentOfBool(true))}) +
                                  Stream({ChangeXml(kLampOn, CArgument::CArgumentOfBool(false))}) +
                                  Stream({ChangeXml(kLampOn, CArgument::CArgumentOfBool(true))}) +
                                  "</cue></cues></cuelist>";
        // Attributes 0 to 39 on a single target, more than the grid has columns for.
        std::vector<std::string> forty;
        for (std::uint32_t feature = 0; feature < 40; ++feature)
            forty.push_back(ChangeXml(feature, Level(0.5f)));
        const std::string wide = "<cuelist label=\"Wide\">" + Targets({labels[0]}) + "<cues><cue number=\"1.0\">" +
                                 Stream(forty) + "</cue></cues></cuelist>";
        // Intensity FX holds a plain Float like Dimmer does, which lets a test tell an editor
        // chosen by the attribute from one chosen by the kind.
        const std::string effects = "<cuelist label=\"Effects\">" + Targets({labels[0]}) +
                                    "<cues><cue number=\"1.0\">" +
                                    Stream({ChangeXml(kIntensityFx, Level(0.3f)), ChangeXml(kShape, Shape(2)),
                                            ChangeXml(kMacro, CArgument::CArgumentOfString("M1"))}) +
                                    "</cue></cues></cuelist>";
        // Two palettes, so that a cell on palette 2 can be moved to 4. Each has a Dimmer stream
        // for the first fixture.
        const std::string palettes =
            "<palettes><palette index=\"2\" label=\"Warm\"><stream fixture=\"" + labels[0] + "\">" +
            ChangeXml(kDimmer, Level(0.8f)) + "</stream></palette><palette index=\"4\" label=\"Cold\"><stream fixture=\"" +
            labels[0] + "\">" + ChangeXml(kDimmer, Level(0.3f)) + "</stream></palette></palettes>";
        return "<show>" + palettes + "<cuelists>" + look + lamps + wide + effects + "</cuelists></show>";
    }

    // The position counts from 0 and is not the cue's number: Cue(0, 2) is the cue numbered 3.0.
    // An unknown cuelist gives nullptr.
    CPrxCue* Cue(std::int32_t cuelist, std::uint32_t position) const
    {
        CPrxCuelist* list = w.cues.GetCuelist(cuelist);
        return list ? list->GetCue(position) : nullptr;
    }
    // Looks up the change of a row, the stream having the same position as its target. Without a
    // cue argument it reads the cue the window shows. The result is nullptr when there is no cue,
    // no stream or no such change, so tests can also use it to prove that a cell is empty.
    CPrxCueChange* Change(std::uint32_t stream, std::uint32_t attribute, CPrxCue* cue = nullptr) const
    {
        cue = cue ? cue : window->GetCue();
        CPrxCueStream* s = cue ? cue->GetStream(stream) : nullptr;
        return s ? s->FindChange(std::int32_t(attribute)) : nullptr;
    }
    // The last part of a change's address in a request. "none" makes the comparison fail with a
    // readable line where a null pointer would end the whole run.
    std::string ChangeIndex(std::uint32_t stream, std::uint32_t attribute) const
    {
        const CPrxCueChange* change = Change(stream, attribute);
        return change ? std::to_string(change->GetIndex()) : "none";
    }

    // Width and height are counts of columns and rows, not corners: Select(kGoboColumn, 1, 1, 2)
    // covers rows 1 and 2.
    void Select(std::int32_t column, std::int32_t row, std::int32_t width = 1, std::int32_t height = 1)
    {
        window->GetGrid()->SetSelection(CRect(column, row, width, height));
    }
    void Click(CAreaButtonSoft* button)
    {
        // The ASSERT leaves only this helper. The calling test goes on, so a button that is off
        // shows up again in the caller's next check.
        ASSERT_TRUE(button->IsEnabled());
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    }
    // The dialog ends with the result; the window hears it on its next tick.
    bool Answer(CArea2* dialog, std::int32_t result)
    {
        if (!dialog)
            return false;
        // The tests use 1 to confirm and 2 to cancel. Setting the result only marks the dialog;
        // the wait runs the frames in which the window acts on it and lets go of the dialog.
        dialog->SetDialogResult(result);
        return w.Until([&] { return window->GetOpenDialog() == nullptr; });
    }
    // The edit batches the engine received once count requests arrived.
    Batches Sent(std::size_t count)
    {
        // The count is of requests, not batches: one batch with two lines needs Sent(2). The
        // result of the wait is ignored, because too few requests show up in the caller's
        // comparison.
        w.Until([&] { return w.spy.Count() >= count; });
        // A few frames more give a surplus request time to arrive, so that it is reported too.
        w.Frames(3);
        return w.spy.Take();
    }

    // Every change of the shown cue as "stream attribute value palette",
    // sorted: what an undo must give back, whatever order the changes take.
    Lines Values() const
    {
        // Palette -1 in a line means that the change has none. Row 1's Dimmer starts as "1 3",
        // then its value, then "2".
        Lines lines;
        CPrxCue* cue = window->GetCue();
        // Without a cue the loop does not run and the list is empty. A stream that is not there is
        // passed over in the same way.
        for (std::uint32_t s = 0; cue && s < cue->GetCount(); ++s) {
            const CPrxCueStream* stream = cue->GetStream(s);
            for (std::uint32_t c = 0; stream && c < stream->GetCount(); ++c) {
                const CPrxCueChange* change = stream->GetChange(c);
                lines.push_back(std::to_string(s) + " " + std::to_string(change->GetAttribute()) + " " +
                                change->GetValue().ToText() + " " + std::to_string(change->GetPaletteIndex()));
            }
        }
        // An undo may put a change back at another place in its stream, so only a sorted list can
        // be compared.
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    WindowCueRig w;
    // Labels of the three patched fixtures, in the order of the targets, so labels[i] is also the
    // text of row i.
    std::array<std::string, 3> labels;
    // Made in SetUp and handed to w.root as a child; the fixture class itself does not delete it.
    CWindowCue* window = nullptr;
};

// Inserts Zoom and deletes Gobo 1 through their dialogs, and undoes each. The requests name the
// cuelist and the cue but no stream, as both edits concern the attribute in the whole cue.
TEST_F(WindowCueTest, InsertAndDeleteAreUndoStepsWithTheirReverse)
{
    const std::string before = w.Settle();
    const std::size_t steps = w.rig.hub.GetUndoCount();
    Click(window->GetInsertButton());
    ASSERT_NE(window->GetInsertDialog(), nullptr);
    EXPECT_EQ(window->GetInsertDialog()->GetAttributes().size(), 60u);
    const std::vector<std::uint32_t>& offered = window->GetInsertDialog()->GetAttributes();
    // PressRow takes a row of the dialog's list and not an attribute number, so the row of Zoom is
    // searched first.
    const auto zoom = std::find(offered.begin(), offered.end(), kZoom);
    ASSERT_NE(zoom, offered.end());
    window->GetInsertDialog()->PressRow(std::int32_t(zoom - offered.begin()));
    ASSERT_TRUE(Answer(window->GetInsertDialog(), 1));
    // "@0.0" is cuelist 0, cue 0, and the 9 is kZoom.
    EXPECT_EQ(Sent(1), (Batches{{"48/126@0.0 9"}}));
    EXPECT_EQ(w.rig.hub.GetUndoCount(), steps + 1);
    ASSERT_TRUE(w.Until([&] { return Change(0, kZoom) != nullptr; }));
    // The columns follow the cuelist's attribute list.
    EXPECT_TRUE(w.Until([&] { return window->GetGrid()->GetColumnCount() == 6; }));

    // The undo sends the opposite request, 127 where the insert sent 126, with the same address
    // and attribute.
    w.rig.hub.Undo();
    EXPECT_EQ(Sent(1), (Batches{{"48/127@0.0 9"}}));
    // Undoing the insert gives back the section exactly as it was.
    EXPECT_EQ(w.Settle(), before);

    Click(window->GetDeleteButton());
    ASSERT_NE(window->GetDeleteDialog(), nullptr);
    // The delete dialog lists the attributes in order of first use, like the columns, so row 2 is
    // Gobo 1, the 27 in the request below.
    const std::vector<std::uint32_t> used = {kDimmer, kColourRgb, kGobo1, kPosition};
    EXPECT_EQ(window->GetDeleteDialog()->GetAttributes(), used);
    window->GetDeleteDialog()->PressRow(2);
    ASSERT_TRUE(Answer(window->GetDeleteDialog(), 1));
    EXPECT_EQ(Sent(1), (Batches{{"48/127@0.0 27"}}));
    // Streams 0 and 3 held the gobo. Both have to lose it in the mirror before the undo, or the
    // wait that follows the undo could end on old data.
    ASSERT_TRUE(w.Until([&] { return Change(0, kGobo1) == nullptr && Change(3, kGobo1) == nullptr; }));
    w.rig.hub.Undo();
    // One batch: each stream that held the attribute gets its change back
    // with its value.
    EXPECT_EQ(Sent(2), (Batches{{"50/20@0.0.0 27 | \"PA_Bars\"", "50/20@0.0.3 27 | \"PA_Stars\""}}));
    ASSERT_TRUE(w.Until([&] { return Change(0, kGobo1) && Change(3, kGobo1); }));
    EXPECT_EQ(Change(0, kGobo1)->GetValue().GetString(), "PA_Bars");
}

// Every edit the window makes goes in one batch, however many rows it
// touches, and is one undo step: undone one by one, the cue goes back
// through each state it had, the newest edit first.
TEST_F(WindowCueTest, EveryEditIsOneBatchAndOneUndoStepUndoneInOrder)
{
    // The undo count may not start at 0, so all later counts are taken relative to this one.
    const std::size_t steps = w.rig.hub.GetUndoCount();
    struct Case
    {
        const char* what;
        std::function<void()> act;
        // How many requests Sent() waits for, over all batches of the case.
        std::size_t requests;
        // A function and not a value, because ChangeIndex() has to read the mirror after the edit
        // has settled.
        std::function<Batches()> expected;
    };
    // The cases build on each other and must keep their order: the last one puts a value over
    // palette 4, which the fourth case set on the same cell.
    const std::vector<Case> cases = {
        {"a value for a cell with a change",
         [&] {
             Select(kDimmerColumn, 0);
             Click(window->GetSetValueButton());
             ASSERT_NE(window->GetNumberDialog(), nullptr);
             window->GetNumberDialog()->SetValue(0.75f);
             Answer(window->GetNumberDialog(), 1);
         },
         1, [&] { return Batches{{"51/129@0.0.0." + ChangeIndex(0, kDimmer) + " 0.75"}}; }},
        {"a value for a cell without a change: the change is added with it",
         [&] {
             // Row 2 has no Dimmer, so the request names the stream (0.0.2) and the attribute and
             // brings the value along. ApplyValue does the work of a confirmed editor without
             // opening one.
             Select(kDimmerColumn, 2);
             window->ApplyValue(std::int32_t(kDimmer), Level(0.5f));
         },
         1, [&] { return Batches{{"50/20@0.0.2 3 | 0.5"}}; }},
        {"a value on two rows, one with and one without a change",
         [&] {
             // Rows 0 and 1: the first has a gobo and gets a new value, the second has none and
             // gets a new change. Both requests have to stand in one inner list, which is one
             // batch.
             Select(kGoboColumn, 0, 1, 2);
             window->ApplyValue(std::int32_t(kGobo1), Gobo("PA_Dots"));
         },
         2, [&] {
             return Batches{
                 {"51/129@0.0.0." + ChangeIndex(0, kGobo1) + " \"PA_Dots\"", "50/20@0.0.1 27 | \"PA_Dots\""}};
         }},
        {"a palette for a cell with a change",
         [&] {
             Select(kDimmerColumn, 1);
             Click(window->GetSetPaletteButton());
             ASSERT_NE(window->GetPaletteDialog(), nullptr);
             // The dialog opens on the palette the cell already refers to.
             EXPECT_EQ(window->GetPaletteDialog()->GetPalette(), w.palettes.GetPalette(2));
             window->GetPaletteDialog()->SetPalette(w.palettes.GetPalette(4));
             Answer(window->GetPaletteDialog(), 1);
         },
         1, [&] { return Batches{{"51/146@0.0.1." + ChangeIndex(1, kDimmer) + " 4"}}; }},
        {"a palette for a cell without a change: the change is added, then its palette set",
         [&] {
             Select(kPositionColumn, 3);
             window->ApplyPalette(std::int32_t(kPosition), w.palettes.GetPalette(4));
         },
         2, [&] { return Batches{{"50/20@0.0.3 0", "51/146@0.0.3.2 4"}}; }},
        {"a value over a palette",
         [&] {
             // By now this cell is on palette 4. The value replaces the reference, which the check
             // for palette -1 after the loop confirms.
             Select(kDimmerColumn, 1);
             Click(window->GetSetValueButton());
             ASSERT_NE(window->GetNumberDialog(), nullptr);
             window->GetNumberDialog()->SetValue(0.6f);
             Answer(window->GetNumberDialog(), 1);
         },
         1, [&] { return Batches{{"51/129@0.0.1." + ChangeIndex(1, kDimmer) + " 0.6"}}; }},
    };
    w.Settle();
    // states[i] is the cue before case i and states[i + 1] the cue after it, so there is one entry
    // more than there are cases.
    std::vector<Lines> states = {Values()};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        w.spy.Take();
        c.act();
        const Batches sent = Sent(c.requests);
        // The mirror has to equal the engine before expected() and Values() read it.
        w.Settle();
        // The addresses name the change as the engine numbered it.
        EXPECT_EQ(sent, c.expected());
        EXPECT_EQ(w.rig.hub.GetUndoCount(), steps + i + 1);
        states.push_back(Values());
        // An edit that changed nothing would make the undo comparison below pass without proving
        // anything, so each state must differ from the one before.
        EXPECT_NE(states.back(), states[i]);
    }
    // The palette the new change refers to, and the values, reached the engine.
    EXPECT_EQ(Change(3, kPosition)->GetPaletteIndex(), 4);
    EXPECT_FLOAT_EQ(Change(0, kDimmer)->GetValue().GetFloat(), 0.75f);
    EXPECT_FLOAT_EQ(Change(1, kDimmer)->GetValue().GetFloat(), 0.6f);
    EXPECT_EQ(Change(1, kDimmer)->GetPaletteIndex(), -1);

    // The test comes before the decrement, so the body runs with i from 5 down to 0 and never sees
    // the wrapped value of the unsigned counter.
    for (std::size_t i = cases.size(); i-- > 0;) {
        SCOPED_TRACE(std::string("undo of ") + cases[i].what);
        w.rig.hub.Undo();
        // The result is not checked here: if the state never comes back, the EXPECT_EQ below
        // prints both lists.
        w.Until([&] { return Values() == states[i]; });
        w.Settle();
        EXPECT_EQ(Values(), states[i]);
    }
    EXPECT_EQ(w.rig.hub.GetUndoCount(), steps);
    // Two undone steps meet in this cell: first the value gives way to palette 4, then palette 4
    // to palette 2.
    EXPECT_EQ(Change(1, kDimmer)->GetPaletteIndex(), 2) << "the palette comes back with the value";
    EXPECT_EQ(Change(2, kDimmer), nullptr) << "an added change goes again";
}

// A clipboard line is matched by attribute: on its own attribute it sets the value, on another one
// it passes on only its palette. Cells without a change are passed over in both cases.
TEST_F(WindowCueTest, PasteSetsTheLineOnCellsWithAChangeAndNeverCreatesOne)
{
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    ASSERT_NE(clipboard, nullptr);
    Select(kColourColumn, 0);
    // A copy and not a reference, since the cells around it are changed below.
    const CArgument copied = Change(0, kColourRgb)->GetValue();
    bool handled = false;
    // Command 5 copies the selected cells and command 6 pastes on them.
    window->OnCommand(5, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(clipboard->GetCount(), 1u);
    w.spy.Take();
    // Rows 1 and 2 have a colour, row 3 has none.
    Select(kColourColumn, 1, 1, 3);
    // Reset because the copy left it true; otherwise the check after the paste would prove
    // nothing.
    handled = false;
    window->OnCommand(6, handled);
    EXPECT_TRUE(handled);
    const std::string colour = "Colour:" + copied.ToText();
    EXPECT_EQ(Sent(2), (Batches{{"51/129@0.0.1." + ChangeIndex(1, kColourRgb) + " " + colour,
                                 "51/129@0.0.2." + ChangeIndex(2, kColourRgb) + " " + colour}}));
    w.Settle();
    // The selection covered row 3 as well, but the paste has added no colour there.
    EXPECT_EQ(Change(3, kColourRgb), nullptr);
    EXPECT_FALSE(CArgument::Differs(Change(1, kColourRgb)->GetValue(), copied));

    // A line of another attribute lends only its palette: row 1's Dimmer line
    // (palette 2) pasted on Position takes the palette where there is a change.
    Select(kDimmerColumn, 1);
    window->OnCommand(5, handled);
    w.spy.Take();
    // Rows 0 to 2, of which row 1 has no Position: only streams 0 and 2 appear in the batch.
    Select(kPositionColumn, 0, 1, 3);
    window->OnCommand(6, handled);
    EXPECT_EQ(Sent(2), (Batches{{"51/146@0.0.0." + ChangeIndex(0, kPosition) + " 2",
                                 "51/146@0.0.2." + ChangeIndex(2, kPosition) + " 2"}}));
}

// The window changes the selection in the engine and then follows it like anybody else's change,
// hence a wait for the new cue after each request.
TEST_F(WindowCueTest, TheArrowsMoveTheCueSelectionWrappingAtBothEndsAndCloseGoesBack)
{
    // From position 0 the step back goes to the last of the three cues: the address ends in 2.
    Click(window->GetPreviousButton());
    EXPECT_EQ(Sent(1), (Batches{{"154/181@0.2"}}));
    ASSERT_TRUE(w.Until([&] { return window->GetCue() == Cue(0, 2); }));
    std::string title;
    window->GetColumnTitle(0, title);
    EXPECT_EQ(title, "CUE 3");

    Click(window->GetNextButton());
    EXPECT_EQ(Sent(1), (Batches{{"154/181@0.0"}}));
    ASSERT_TRUE(w.Until([&] { return window->GetCue() == Cue(0, 0); }));

    // Right and Left work the buttons: the click comes on key up.
    bool handled = false;
    window->OnKeyDown(SDLK_RIGHT, handled);
    EXPECT_TRUE(handled);
    // Nothing is sent on key down, so the request that follows can only come from the release.
    EXPECT_EQ(w.spy.Count(), 0u);
    window->OnKeyUp(SDLK_RIGHT, handled);
    EXPECT_EQ(Sent(1), (Batches{{"154/181@0.1"}}));
    ASSERT_TRUE(w.Until([&] { return window->GetCue() == Cue(0, 1); }));

    // Escape works "Close": the display gets one request, and the window sets its own dialog
    // result to 1.
    window->OnKeyDown(SDLK_ESCAPE, handled);
    window->OnKeyUp(SDLK_ESCAPE, handled);
    EXPECT_EQ(Sent(1), (Batches{{"115/496"}}));
    EXPECT_EQ(window->GetDialogResult(), 1);
}

// Opens the editor by double click on one cell per case, checks which dialog comes up and what it
// starts with, then cancels it.
TEST_F(WindowCueTest, TheEditorFollowsTheAttributeAndTheKind)
{
    struct Case
    {
        const char* what;
        std::int32_t cuelist;
        std::int32_t column;
        std::int32_t row;
        // The getter of the one dialog that is expected. Cases in which nothing may open return
        // whatever dialog is open.
        std::function<CArea2*()> opened;
        // Left null where no dialog may open; the loop tells the two sorts of cases apart by this.
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"a Float: the number dialog at the value", 0, kDimmerColumn, 0, [&] { return window->GetNumberDialog(); },
         [&] { EXPECT_FLOAT_EQ(window->GetNumberDialog()->GetValue(), 0.5f); }},
        {"a Colour: the colour dialog at colour 0", 0, kColourColumn, 1, [&] { return window->GetColourDialog(); },
         [&] {
             // Both colours are wrapped as arguments because Differs compares arguments.
             EXPECT_FALSE(CArgument::Differs(CArgument::CArgumentOfColour(window->GetColourDialog()->GetColour()),
                                             CArgument::CArgumentOfColour(Change(1, kColourRgb)->GetValue().GetColour())));
         }},
        {"Gobo 1: the gobo dialog with the key", 0, kGoboColumn, 3, [&] { return window->GetGoboDialog(); },
         [&] { EXPECT_STRCASEEQ(window->GetGoboDialog()->GetValue().c_str(), "PA_Stars"); }},
        {"a Coordinate: the coordinate dialog", 0, kPositionColumn, 0, [&] { return window->GetCoordinateDialog(); },
         [&] {
             EXPECT_FLOAT_EQ(window->GetCoordinateDialog()->GetCoordinate().GetX(), 0.5f);
             EXPECT_FLOAT_EQ(window->GetCoordinateDialog()->GetCoordinate().GetY(), -0.25f);
         }},
        {"a Float of Intensity FX: the effect dialog", 3, 1, 0, [&] { return window->GetEffectDialog(); },
         [&] { EXPECT_EQ(window->GetEffectDialog()->GetFeature(), kIntensityFx); }},
        {"Gobo 1 without a change: still the gobo dialog", 0, kGoboColumn, 2,
         [&] { return window->GetGoboDialog(); }, [] {}},
        {"no fixture and no change: an empty value opens nothing", 0, kColourColumn, 3,
         [&]() -> CArea2* { return window->GetOpenDialog(); }, nullptr},
        {"a Shape: the effect dialog of its attribute", 3, 2, 0, [&] { return window->GetEffectDialog(); },
         [&] {
             EXPECT_EQ(window->GetEffectDialog()->GetFeature(), kShape);
             EXPECT_EQ(window->GetEffectDialog()->GetValue().GetShape(), 2);
         }},
        {"a String of another attribute: nothing", 3, 3, 0, [&]() -> CArea2* { return window->GetOpenDialog(); },
         nullptr},
        {"the target column: nothing", 0, 0, 0, [&]() -> CArea2* { return window->GetOpenDialog(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Returns at once when the cue is already selected, so neighbouring cases on one cuelist
        // cost no wait.
        ASSERT_TRUE(w.SelectCue(c.cuelist, 0));
        ASSERT_TRUE(w.Until([&] { return window->GetCue() == Cue(c.cuelist, 0); }));
        Select(c.column, c.row);
        window->OnCellDoubleClick(c.column, c.row);
        CArea2* dialog = c.opened();
        if (!c.check) {
            EXPECT_EQ(dialog, nullptr);
            continue;
        }
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog, window->GetOpenDialog());
        // Has to run before the dialog is answered, while the window still has it open.
        c.check();
        // Cancelled: nothing is sent.
        w.spy.Take();
        ASSERT_TRUE(Answer(dialog, 2));
        // Gives a request that should not exist time to reach the engine before the empty list is
        // checked.
        w.Frames(5);
        EXPECT_EQ(w.spy.Take(), Batches{});
    }
    // The number dialog names the attribute it sets.
    ASSERT_TRUE(w.SelectCue(0, 0));
    ASSERT_TRUE(w.Until([&] { return window->GetCue() == Cue(0, 0); }));
    // EditCell opens the same editor without the double click.
    window->EditCell(kDimmerColumn, 0);
    ASSERT_NE(window->GetNumberDialog(), nullptr);
    EXPECT_EQ(window->GetEditedAttribute(), std::int32_t(kDimmer));
}

// The new value comes from the double-clicked cell alone and goes to all selected rows; rows that
// already have it get no request.
TEST_F(WindowCueTest, ABoolCellGivesEverySelectedRowTheNegationOfTheEditedCell)
{
    ASSERT_TRUE(w.SelectCue(1, 0));
    ASSERT_TRUE(w.Until([&] { return window->GetCue() == Cue(1, 0); }));
    const std::size_t steps = w.rig.hub.GetUndoCount();
    Select(1, 0, 1, 3);
    // The edited cell (row 1) is off: all three rows are switched on.
    window->OnCellDoubleClick(1, 1);
    EXPECT_EQ(window->GetOpenDialog(), nullptr);
    // Rows 0 and 2 are on already: only row 1 changes.
    EXPECT_EQ(Sent(1), (Batches{{"51/129@1.0.1.0 Bool:On"}}));
    w.Settle();
    for (std::uint32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        ASSERT_NE(Change(row, kLampOn), nullptr);
        EXPECT_TRUE(Change(row, kLampOn)->GetValue().GetBool());
    }
    // One undo step, although three rows were selected.
    EXPECT_EQ(w.rig.hub.GetUndoCount(), steps + 1);
}

TEST_F(WindowCueTest, SetPaletteOpensNothingWhenTheFirstRowLacksTheChange)
{
    // Row 2 has no Dimmer, row 3 has one.
    Select(kDimmerColumn, 2, 1, 2);
    // The button depends on the columns only, one column that is not the targets, so it is enabled
    // even though the press finds no change in row 2.
    ASSERT_TRUE(window->GetSetPaletteButton()->IsEnabled());
    Click(window->GetSetPaletteButton());
    EXPECT_EQ(window->GetOpenDialog(), nullptr);
    // Two columns wide: neither button works.
    Select(kDimmerColumn, 0, 2, 1);
    EXPECT_FALSE(window->GetSetPaletteButton()->IsEnabled());
    EXPECT_FALSE(window->GetSetValueButton()->IsEnabled());
    // One column wide, but it is the target column, which holds no values.
    Select(0, 0, 1, 1);
    EXPECT_FALSE(window->GetSetValueButton()->IsEnabled());
}

// Goes through the selection row by row and, within a row, column by column. Cells without a
// change add no line, so six cells give five lines here.
TEST_F(WindowCueTest, CopyOfTwoColumnsByThreeRowsGivesChangeLinesInRowOrder)
{
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    ASSERT_NE(clipboard, nullptr);
    Select(kDimmerColumn, 0, 2, 3);
    bool handled = false;
    // Command 4 is the cut. It fills the clipboard as command 5 does.
    window->OnCommand(4, handled);
    EXPECT_TRUE(handled);
    // Row 0 Dimmer and Colour, row 1 Dimmer and Colour, row 2 only Colour.
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
        {kDimmer, -1}, {kColourRgb, -1}, {kDimmer, 2}, {kColourRgb, -1}, {kColourRgb, -1}};
    ASSERT_EQ(clipboard->GetCount(), expected.size());
    for (std::uint32_t i = 0; i < clipboard->GetCount(); ++i) {
        SCOPED_TRACE(i);
        const CClipboardItem item = clipboard->GetItem(i);
        // Items of kind 7 carry a change line, which the two checks below read.
        EXPECT_EQ(item.GetKind(), 7);
        EXPECT_EQ(item.GetChangeLine().GetAttribute(), expected[i].first);
        EXPECT_EQ(item.GetChangeLine().GetPalette(), expected[i].second);
    }
    // Cut copies the same and removes nothing; a selection without changes
    // leaves the clipboard empty.
    w.spy.Take();
    // Rows 1 and 2 have no gobo. The five lines from before have to go, or a later paste would use
    // them.
    Select(kGoboColumn, 1, 1, 2);
    window->OnCommand(4, handled);
    EXPECT_EQ(clipboard->GetCount(), 0u);
    w.Frames(5);
    EXPECT_EQ(w.spy.Count(), 0u);
}

TEST_F(WindowCueTest, CellsShowValuesPaletteNumbersAndTheTargetsInRedWithoutFixture)
{
    std::int32_t attribute = 0;
    CArgument value;
    CPrxPersReference personality;
    std::int32_t number = -1;
    window->GetAttributeCell(kDimmerColumn, 1, attribute, value, personality, number);
    EXPECT_EQ(attribute, std::int32_t(kDimmer));
    // The number shown is the palette's index plus one: index 2 gives 3. A change without a
    // palette has -1, which gives the 0 checked for row 0.
    EXPECT_EQ(number, 3);
    window->GetAttributeCell(kDimmerColumn, 0, attribute, value, personality, number);
    EXPECT_EQ(number, 0);
    EXPECT_FLOAT_EQ(value.GetFloat(), 0.5f);
    // A new argument and a reset number, so that nothing left from row 0 can be taken for the
    // answer of an empty cell.
    CArgument empty;
    number = -1;
    window->GetAttributeCell(kDimmerColumn, 2, attribute, empty, personality, number);
    EXPECT_EQ(empty.GetKind(), ArgumentKind::Unknown);
    EXPECT_EQ(number, -1);

    std::string text;
    CColourRgba colour;
    std::vector<CQuorvixImage> icons;
    // A row without fixture still shows the target's label, in red and without pictures.
    window->GetCellContent(3, text, colour, icons);
    EXPECT_EQ(text, "Ghost");
    EXPECT_TRUE(colour.Equals(CColourRgba(255, 0, 0, 255)));
    EXPECT_TRUE(icons.empty());
    window->GetCellContent(0, text, colour, icons);
    EXPECT_EQ(text, labels[0]);
    EXPECT_TRUE(colour.Equals(window->GetTextColour()));

    std::string title;
    window->GetColumnTitle(0, title);
    EXPECT_EQ(title, "CUE 1");
    window->GetColumnTitle(kGoboColumn, title);
    EXPECT_EQ(title, "Gobo 1");
    EXPECT_EQ(window->GetGrid()->GetRowCount(), 4u);
    EXPECT_EQ(window->GetGrid()->GetColumnCount(), 5u);

    // The fixtures taken out of the patch: every target turns red, and the
    // frames drawn meanwhile use no fixture that went.
    window->GetGrid()->Invalidate();
    // Draws once with the fixtures in place, so that the window has used them before they go.
    widget_test::RenderAlone(*window);
    w.rig.hub.GetFixtureManager()->RemoveAll();
    // Drawing on each try covers the frames between the removal and the moment the window notices
    // it.
    EXPECT_TRUE(w.Until([&] {
        widget_test::RenderAlone(*window);
        std::string label;
        CColourRgba shown;
        std::vector<CQuorvixImage> none;
        window->GetCellContent(0, label, shown, none);
        return shown.Equals(CColourRgba(255, 0, 0, 255));
    }));
}

// The grid stops at 31 attribute columns while the cuelist keeps all 40. The buttons do not depend
// on what fits in the grid.
TEST_F(WindowCueTest, FortyAttributesShowThirtyOneColumnsWithInsertStillOffered)
{
    ASSERT_TRUE(w.SelectCue(2, 0));
    ASSERT_TRUE(w.Until([&] { return window->GetCue() == Cue(2, 0); }));
    EXPECT_EQ(window->GetCuelist()->GetCountFeature(), 40u);
    // 31 attributes and the target column make 32.
    EXPECT_EQ(window->GetGrid()->GetColumnCount(), 32u);
    EXPECT_TRUE(window->GetInsertButton()->IsEnabled());
    EXPECT_TRUE(window->GetDeleteButton()->IsEnabled());
}

// Being visible is what makes the window observe: hiding it drops each observation checked here,
// and showing it reads the selection anew.
TEST_F(WindowCueTest, TheWindowFollowsTheCueSelectionAndObservesNothingWhileHidden)
{
    ASSERT_TRUE(w.SelectCue(0, 1));
    ASSERT_TRUE(w.Until([&] { return window->GetCue() == Cue(0, 1); }));
    EXPECT_GT(window->GetStreamWatch().GetCount(), 0u);
    EXPECT_TRUE(window->IsObserving(Cue(0, 1)));

    window->SetVisible(false);
    EXPECT_FALSE(window->IsObserving(Cue(0, 1)));
    EXPECT_FALSE(window->IsObserving(&w.cueSelection));
    EXPECT_FALSE(window->IsObserving(w.rig.hub.GetSelectionFixture()));
    EXPECT_FALSE(window->IsObserving(w.rig.hub.GetOptions()));
    EXPECT_FALSE(window->IsObserving(w.rig.hub.GetFixtureManager()));
    // The watches on streams and changes are separate from IsObserving, so they are checked to be
    // empty as well.
    EXPECT_EQ(window->GetStreamWatch().GetCount(), 0u);
    EXPECT_EQ(window->GetChangeWatch().GetCount(), 0u);
    // Hidden, it does not follow; shown again, it catches up.
    ASSERT_TRUE(w.SelectCue(0, 2));
    w.Frames(5);
    // SelectCue waits for the selection's mirror and not for the window, which therefore still has
    // the old cue.
    EXPECT_EQ(window->GetCue(), Cue(0, 1));
    window->SetVisible(true);
    // No frame runs in between: SetVisible(true) itself has to bring the window up to date.
    EXPECT_EQ(window->GetCue(), Cue(0, 2));
    EXPECT_TRUE(window->IsObserving(Cue(0, 2)));
    EXPECT_FALSE(window->IsObserving(Cue(0, 1)));

    // An empty selection shows no cue: one row-less column, Insert off.
    w.cueSelection.ClearAll();
    ASSERT_TRUE(w.Until([&] { return window->GetCue() == nullptr; }));
    EXPECT_EQ(window->GetGrid()->GetRowCount(), 0u);
    // The one column left is that of the targets.
    EXPECT_EQ(window->GetGrid()->GetColumnCount(), 1u);
    EXPECT_FALSE(window->GetInsertButton()->IsEnabled());
    EXPECT_FALSE(window->GetDeleteButton()->IsEnabled());
    EXPECT_TRUE(window->GetCloseButton()->IsEnabled());
}

// The same world with the cue mirror keeping streams on demand: the window
// holds the streams of the cue it shows, while it is visible, and no other.
class WindowCueOnDemandTest : public WindowCueTest
{
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp, which loads the show and lets the window take hold of
        // its first cue.
        w.cues.SetStreamsOnDemand(true);
        WindowCueTest::SetUp();
    }
};

TEST_F(WindowCueOnDemandTest, TheWindowHoldsTheStreamsOfTheCueItShowsWhileVisible)
{
    CPrxCue* first = Cue(0, 0);
    CPrxCue* second = Cue(0, 1);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->HoldsStreams());
    EXPECT_FALSE(second->HoldsStreams());
    // GetCount sees only streams that are held, while CountStreams knows the number without
    // holding any.
    EXPECT_EQ(second->GetCount(), 0u);
    EXPECT_EQ(second->CountStreams(), 4u);
    // Whole at once: every stream, each change with its value and palette.
    ASSERT_EQ(first->GetCount(), 4u);
    EXPECT_GT(window->GetStreamWatch().GetCount(), 0u);
    EXPECT_GT(window->GetChangeWatch().GetCount(), 0u);
    ASSERT_NE(Change(1, kDimmer), nullptr);
    EXPECT_EQ(Change(1, kDimmer)->GetPaletteIndex(), 2);
    // A tolerance, since the amber share need not come back exactly as it was written.
    EXPECT_NEAR(Change(2, kColourRgb)->GetValue().GetColour().GetAmber(), 0.6f, 0.01f);
    EXPECT_EQ(window->GetGrid()->GetRowCount(), 4u);

    // Held, its changes follow the engine.
    Change(0, kDimmer)->SetValue(Level(0.75f));
    // Looks the change up again on each try and compares with a small tolerance, as floats that
    // travelled to the engine and back are seldom worth comparing bit by bit.
    ASSERT_TRUE(w.Until([&] { return std::fabs(Change(0, kDimmer)->GetValue().GetFloat() - 0.75f) < 1e-4f; }));

    // The next cue shown is held, the one before let go with its edit kept.
    ASSERT_TRUE(w.SelectCue(0, 1));
    ASSERT_TRUE(w.Until([&] { return window->GetCue() == second; }));
    EXPECT_TRUE(second->HoldsStreams());
    EXPECT_EQ(second->GetCount(), 4u);
    EXPECT_FALSE(first->HoldsStreams());
    EXPECT_EQ(first->GetCount(), 0u);
    EXPECT_NEAR(first->PreviewOfStream(0).GetLine(0).GetValue().GetFloat(), 0.75f, 1e-4f);

    // Hidden, it holds nothing; shown again, it holds its cue again.
    window->SetVisible(false);
    // Checked without a frame in between: hiding lets go of the streams at once, and showing takes
    // them back at once.
    EXPECT_FALSE(second->HoldsStreams());
    window->SetVisible(true);
    EXPECT_TRUE(second->HoldsStreams());
    EXPECT_EQ(window->GetGrid()->GetRowCount(), 4u);
}

TEST_F(WindowCueTest, ConfirmedEditorsGiveTheSelectedRowsTheirValueOfTheirKind)
{
    struct Case
    {
        const char* what;
        std::int32_t column;
        std::uint32_t attribute;
        // Puts the new value into the open dialog; the loop confirms the dialog afterwards.
        std::function<void()> answer;
        // Compared as text, letter for letter. The gobo is therefore expected as "PA_DOTS", the
        // upper case form of the "PA_Dots" entered.
        CArgument expected;
    };
    CColourValue red;
    red.SetRed(1.0f);
    const std::vector<Case> cases = {
        {"coordinate", kPositionColumn, kPosition,
         [&] { window->GetCoordinateDialog()->SetCoordinate(CCoordinate(0.25f, 0.75f)); }, Spot(0.25f, 0.75f)},
        {"colour", kColourColumn, kColourRgb, [&] { window->GetColourDialog()->SetColour(red); },
         CArgument::CArgumentOfColour(red)},
        {"gobo", kGoboColumn, kGobo1, [&] { window->GetGoboDialog()->SetValue("PA_Dots"); }, Gobo("PA_DOTS")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows 0 and 1: row 1 has no Position and no gobo, so those get a new change.
        Select(c.column, 0, 1, 2);
        // Row 0 decides which editor opens and what it starts with, while the confirmed value goes
        // to both selected rows.
        window->EditCell(c.column, 0);
        CArea2* dialog = window->GetOpenDialog();
        ASSERT_NE(dialog, nullptr);
        c.answer();
        ASSERT_TRUE(Answer(dialog, 1));
        // Waits until both rows have the change in the expected kind and text. Row 1 starts
        // without one for Position and gobo, so a null change only means not yet.
        EXPECT_TRUE(w.Until([&] {
            for (std::uint32_t row = 0; row < 2; ++row) {
                const CPrxCueChange* change = Change(row, c.attribute);
                if (!change || change->GetValue().GetKind() != c.expected.GetKind() ||
                    change->GetValue().ToText() != c.expected.ToText())
                    return false;
            }
            return true;
        })) << Change(0, c.attribute)->GetValue().ToText();
    }
    // Row 1 had no gobo before, so this is the change the dialog added. Upper and lower case count
    // as equal here.
    EXPECT_STRCASEEQ(Change(1, kGobo1)->GetValue().GetString().c_str(), "PA_Dots");
}

// Four rows are selected, two with a gobo and two without, so neither a changed value nor an added
// change may slip through.
TEST_F(WindowCueTest, AGoboDialogConfirmedWithoutAGoboWritesNothing)
{
    Select(kGoboColumn, 0, 1, 4);
    window->EditCell(kGoboColumn, 0);
    ASSERT_NE(window->GetGoboDialog(), nullptr);
    window->GetGoboDialog()->SetValue("XX_Nothing");
    // A key the dialog does not know leaves its value empty, and confirming an empty value must
    // send nothing.
    EXPECT_EQ(window->GetGoboDialog()->GetValue(), "");
    w.spy.Take();
    ASSERT_TRUE(Answer(window->GetGoboDialog(), 1));
    w.Frames(10);
    EXPECT_EQ(w.spy.Take(), Batches{});
    EXPECT_STRCASEEQ(Change(0, kGobo1)->GetValue().GetString().c_str(), "PA_Bars");
}

TEST_F(WindowCueTest, InsertAndDeleteKeysOpenTheirDialogsAndAReleasedCueLeavesNothingShown)
{
    bool handled = false;
    window->OnKeyDown(SDLK_INSERT, handled);
    EXPECT_TRUE(handled);
    // The key is taken on key down, but the dialog opens only on its release.
    EXPECT_EQ(window->GetInsertDialog(), nullptr);
    window->OnKeyUp(SDLK_INSERT, handled);
    ASSERT_NE(window->GetInsertDialog(), nullptr);
    ASSERT_TRUE(Answer(window->GetInsertDialog(), 2));
    window->OnKeyDown(SDLK_DELETE, handled);
    window->OnKeyUp(SDLK_DELETE, handled);
    ASSERT_NE(window->GetDeleteDialog(), nullptr);
    ASSERT_TRUE(Answer(window->GetDeleteDialog(), 2));
    w.Frames(5);
    // Both dialogs were cancelled with 2, so not one request may have been noted since SetUp.
    EXPECT_EQ(w.spy.Take(), Batches{});
    // Another key is not the window's.
    handled = false;
    window->OnKeyDown(SDLK_a, handled);
    EXPECT_FALSE(handled);

    // The cue shown is removed: the window shows none and keeps working.
    CPrxCuelist* look = w.cues.GetCuelist(0);
    look->RemoveCues({Cue(0, 0)});
    // Cue(0, 0) is looked up anew on each try. Once the removal has arrived it means the former
    // second cue, so the window may not simply have moved on to that one.
    ASSERT_TRUE(w.Until([&] { return look->GetCount() == 2 && window->GetCue() != Cue(0, 0); }));
    w.Frames(5);
    // The stream watch has to match the cue shown now: one entry per stream, or none without a
    // cue.
    EXPECT_EQ(window->GetStreamWatch().GetCount(), window->GetCue() ? window->GetCue()->GetCount() : 0u);
    // Selects a cell and runs a tick after the removal, when there may be no cue behind the grid.
    window->GetGrid()->SetSelection(CRect(1, 0, 1, 1));
    w.root.Tick(0.04);
}

// The value of the change as the show file holds it, read by xmllint.
std::string XPath(const std::string& show, const std::string& path)
{
    const TemporaryFolder folder("cue-window-show-");
    const std::string file = (folder / "show.xml").string();
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before xmllint reads it.
    std::ofstream(file) << show;
    // The path stands in single quotes for the shell and must contain none itself. Messages of
    // xmllint are dropped, so a failed query gives an empty string.
    const std::string command = "xmllint --xpath '" + path + "' " + file + " 2>/dev/null";
    // pclose runs when the pointer goes out of scope. If popen fails the pointer is null, the loop
    // below is passed over and the result is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    // Strips the line end that xmllint prints, so that the result can be compared with a bare
    // value.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Checks the edits in the text of the show and not in the mirror, with an XML reader that is
// independent of the program.
TEST_F(WindowCueTest, TheSavedShowHoldsTheNewValuesAndThePaletteReference)
{
    Select(kDimmerColumn, 0);
    window->ApplyValue(std::int32_t(kDimmer), Level(0.75f));
    Select(kPositionColumn, 3);
    window->ApplyPalette(std::int32_t(kPosition), w.palettes.GetPalette(4));
    // Position on row 3 is a new change, so the wait first needs it to exist and then to have its
    // palette.
    ASSERT_TRUE(w.Until([&] { return Change(3, kPosition) && Change(3, kPosition)->GetPaletteIndex() == 4; }));
    const std::string show = w.Settle();
    // XPath counts from 1: cue[1] is Cue(0, 0), and stream[4] below is row 3. The show names
    // attributes by their names, not by their numbers.
    const std::string cue = "/show/cuelists/cuelist[@label=\"Look\"]/cues/cue[1]";
    EXPECT_EQ(XPath(show, "string(" + cue + "/stream[4]/change[@attribute=\"Position\"]/@palette)"), "4");
    const std::string dimmer = XPath(show, cue + "/stream[1]/change[@attribute=\"Dimmer\"]/*");
    // The expected text loses its line ends just as XPath() strips them from what it read.
    std::string written = ArgumentXml(Level(0.75f));
    while (!written.empty() && written.back() == '\n')
        written.pop_back();
    EXPECT_EQ(dimmer, written);
}

} // namespace
