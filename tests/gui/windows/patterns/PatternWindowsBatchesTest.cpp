// Every press of the pattern manager, the pattern window and the layer
// window against the exact batch it sends and the batch its undo sends:
// commands, indexes and values in order, as the engine's pattern library,
// matrix and options receive them on their own thread.
#include "LayerWindowsRig.h"

#include "gui/dialogs/DialogFloat.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/dialogs/DialogString.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/patterns/DialogFont.h"
#include "gui/windows/patterns/DialogPatternType.h"
#include "gui/windows/patterns/WindowLayer.h"
#include "gui/windows/patterns/WindowPattern.h"
#include "gui/windows/patterns/WindowPatternManager.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "utils/colour/ColourValue.h"

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using pattern_windows_test::LayerWindowsRig;
using Batch = std::vector<std::string>;

// Compares the command batches that the windows send, on a press and on its undo, with tables of
// expected batches. A Press pairs a set-up and an action with those batches; the fixture puts
// three windows on one root over the rig's hub, and Check runs a table row by row. For each row it
// sets up, notes the saved sections, empties the spy and the history, presses, compares, undoes
// and compares again. The rows of a table share one rig, so a press must be undone completely
// before the next row's indexes hold.
struct Press
{
    const char* what;
    // Selections and the like before the press; what it sends is not counted.
    std::function<void()> setUp;
    // Runs once the spy and the history are empty, so whatever it sends has to appear in forward
    // or after.
    std::function<void()> press;
    // The batch the press sends, the one its undo sends, and the batches
    // that follow the first: without undo, or the further undo steps.
    Batch forward;
    Batch undo;
    // The defaults let a row end after undo. The fields are filled by position, so a row that sets
    // steps has to spell out after first.
    std::vector<Batch> after = {};
    // How many undo steps the press makes, and what undoing the others
    // sends, newest first.
    std::size_t steps = 1;
    std::vector<Batch> undoAfter = {};
};

class PatternWindowsBatchesTest : public ::testing::Test
{
protected:
    PatternWindowsBatchesTest()
    {
        manager = new CWindowPatternManager(&o.root, &o.rig.hub);
        pattern = new CWindowPattern(&o.root, &o.rig.hub);
        layers = new CWindowLayer(&o.root, &o.rig.hub);
        for (CArea2* window : {static_cast<CArea2*>(manager), static_cast<CArea2*>(pattern),
                               static_cast<CArea2*>(layers)}) {
            o.root.AddChild(window);
            // The windows share one rectangle. The tests call the widgets' handlers directly
            // instead of sending pointers through the root, so the overlap does not matter.
            window->SetRect(CRect(0, 0, 1180, 480));
        }
        o.root.SetVisible(true);
    }

    // Two pages, the first with a Static Fill, a Gradient Radial
    // (Background) and a Matrix (Thickness, Overlap), the second empty; two
    // layers on a 16 x 8 matrix.
    void SetUp() override
    {
        ASSERT_TRUE(o.AddPages({false, false}));
        ASSERT_TRUE(o.AddPatterns(0, {0, 3, 19}));
        // Sized before the layers are added; the expected layer batches give both layers this 16
        // and 8.
        ASSERT_TRUE(o.SetGrid(16, 8));
        ASSERT_TRUE(o.AddLayers(2));
        o.Frames(3);
        // Throws away the batches the preparation itself sent.
        o.spy.Take();
    }

    // Checks the button first, so a disabled one fails with its name and not merely as a missing
    // batch. A failed ASSERT leaves this helper alone; the calling lambda runs on.
    void Click(CAreaButtonSoft* button)
    {
        ASSERT_TRUE(button->IsEnabled()) << button->GetName();
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    }
    // Held for 20 frames (0.8 s): the long press.
    void LongPress(CAreaButtonSoft* button)
    {
        ASSERT_TRUE(button->IsEnabled()) << button->GetName();
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        // The frames have to pass between down and up, while the button is held: 0.8 s over 20
        // frames is 40 ms each.
        o.Frames(20);
        button->OnPointerUp(CPoint(2, 2), handled);
    }
    // Ends a dialog without its buttons: 1 accepts the value set before, 2 cancels. The two frames
    // let the window act on the result before the batches are read.
    void Close(CArea2* dialog, std::int32_t result)
    {
        ASSERT_NE(dialog, nullptr);
        dialog->SetDialogResult(result);
        o.Frames(2);
    }

    // The batches noted until the engine has handled everything sent.
    std::vector<Batch> Settled()
    {
        // The first read lets the engine finish what was sent, the frames let the windows react to
        // its answers, and the second read covers what that reaction sent in turn.
        o.Sections();
        o.Frames(2);
        o.Sections();
        return o.spy.Take();
    }

    // Each press sends exactly its batch, as one undo step whose undo sends
    // exactly the undo batch; the sections are back as they were after it.
    void Check(const std::vector<Press>& presses)
    {
        // Each row starts from the state the previous undo restored, which is why an address such
        // as 0.2 means the same pattern throughout a table.
        for (const Press& p : presses) {
            SCOPED_TRACE(p.what);
            p.setUp();
            o.Frames(2);
            // Read after the set-up, because a set-up may change saved state itself, as the black
            // mask does in the layer table; the undo has to return to this state. Reading also
            // lets the engine finish the set-up's commands, so the Take that follows removes them.
            const std::string before = o.Sections();
            o.spy.Take();
            // Leaves the undo count to the press alone.
            o.hub.ClearHistory();
            p.press();
            const std::vector<Batch> sent = Settled();
            std::vector<Batch> expected = {p.forward};
            expected.insert(expected.end(), p.after.begin(), p.after.end());
            EXPECT_EQ(sent, expected) << Describe(sent);
            // A wrong count ends the whole table here: undoing the wrong number of steps would
            // leave later rows on a changed state.
            ASSERT_EQ(o.hub.GetUndoCount(), p.steps);
            // The undo waits until the proxies mirror the result, layer names included.
            ASSERT_TRUE(o.UntilPatiently([&] { return o.Mirrored() && o.LayersMirrored(); }));
            // All steps are undone before the batches are taken, so they arrive newest first. For
            // the two renamed patterns that is 0.1 from undo, then 0.2 from undoAfter.
            for (std::size_t step = 0; step < p.steps; ++step)
                o.hub.Undo();
            const std::vector<Batch> undone = Settled();
            std::vector<Batch> undoes = {p.undo};
            undoes.insert(undoes.end(), p.undoAfter.begin(), p.undoAfter.end());
            EXPECT_EQ(undone, undoes) << Describe(undone);
            // Kept outside the lambda so that a failure prints the sections as last read.
            std::string now;
            EXPECT_TRUE(o.UntilPatiently([&] {
                now = o.Sections();
                return now == before && o.Mirrored() && o.LayersMirrored();
            })) << now << "\nwas\n"
                << before;
            // Drops what the windows send after the restored state has reached them, before the
            // next row begins.
            o.Frames(2);
            o.spy.Take();
        }
    }

    // Writes batches as brace lists close to the tables' form, one batch a line. Quotes inside a
    // command are not escaped.
    static std::string Describe(const std::vector<Batch>& batches)
    {
        std::string text;
        for (const Batch& batch : batches) {
            text += "{";
            for (const std::string& line : batch)
                text += "\"" + line + "\", ";
            text += "}\n";
        }
        return text;
    }

    // Fails when the window leaves the command unhandled. The paste rows send 5 while setting up,
    // to copy, and 6 as the press that pastes.
    static void Command(CArea2* window, int code)
    {
        bool handled = false;
        window->OnCommand(code, handled);
        EXPECT_TRUE(handled);
    }

    // The open rename dialog gets the text and Return.
    static void Rename(CDialogRename* dialog, const std::string& text)
    {
        ASSERT_NE(dialog, nullptr);
        dialog->SetNewLabel(text);
        dialog->Validate();
        bool handled = false;
        dialog->OnKeyDown(SDLK_RETURN, handled);
        dialog->OnKeyUp(SDLK_RETURN, handled);
    }

    // The page comes first, and a failure there skips the pattern selection. An empty list is
    // allowed: the page is then selected with none of its patterns.
    bool SelectPatterns(std::int32_t page, const std::vector<std::int32_t>& indexes)
    {
        return o.SelectPages({page}) && o.SelectPatterns(page, indexes);
    }

    // Complete before the constructor's body runs, which builds the windows on its root and hub.
    LayerWindowsRig o;
    CWindowPatternManager* manager = nullptr;
    CWindowPattern* pattern = nullptr;
    CWindowLayer* layers = nullptr;
};

TEST_F(PatternWindowsBatchesTest, PatternManagerPresses)
{
    const auto pages = [&](const std::vector<std::int32_t>& list) { ASSERT_TRUE(o.SelectPages(list)); };
    const auto patterns = [&](std::int32_t page, const std::vector<std::int32_t>& list) {
        ASSERT_TRUE(SelectPatterns(page, list));
    };
    // Goes through the chooser as a user would: open, set the type, accept. The type sent may
    // differ from the one given, as the row with 31 shows by expecting 30.
    const auto addType = [&](std::int32_t type) {
        Click(manager->GetAddPatternButton());
        ASSERT_NE(manager->GetTypeDialog(), nullptr);
        manager->GetTypeDialog()->SetType(type);
        Close(manager->GetTypeDialog(), 1);
    };
    // The labels are read before any press, since the undo batches must bring back exactly these.
    const std::string page0 = o.Page(0)->GetLabel();
    const std::string page1 = o.Page(1)->GetLabel();
    const std::string radial = o.Pattern(0, 1)->GetLabel();
    const std::string matrix = o.Pattern(0, 2)->GetLabel();
    const std::string fill = o.Pattern(0, 0)->GetLabel();
    // The radial's Background value is taken from its proxy as text, so the rows that copy or
    // rebuild the pattern expect the value it really has.
    const std::string black = "Colour:" + o.Pattern(0, 1)->GetParameter(0)->GetValue().ToText();
    // An add goes behind the first item in selection order, not the lowest one: with pages 1 and 0
    // selected in that order the new page lands at 2, and the undo removes 2. A move is undone
    // from where the item ended up, so 0 moved by 1 is undone as 1 moved by -1.
    const std::vector<Press> presses = {
        {"page Add, no page selected: at the end", [&] { pages({}); },
         [&] { Click(manager->GetAddPageButton()); }, {"137/20 Bool:Off"}, {"137/28 2"}},
        {"page Add after the first selected page", [&] { pages({0}); },
         [&] { Click(manager->GetAddPageButton()); }, {"137/20@1 Bool:Off"}, {"137/28 1"}},
        {"Add Default Page after the first selected page", [&] { pages({1, 0}); },
         [&] { Click(manager->GetAddDefaultPageButton()); }, {"137/20@2 Bool:On"}, {"137/28 2"}},
        {"page down", [&] { pages({0}); }, [&] { Click(manager->GetPageDownButton()); }, {"137/55@0 1"},
         {"137/55@1 -1"}},
        {"page up", [&] { pages({1}); }, [&] { Click(manager->GetPageUpButton()); }, {"137/55@1 -1"},
         {"137/55@0 1"}},
        {"pattern up", [&] { patterns(0, {2}); }, [&] { Click(manager->GetPatternUpButton()); },
         {"138/55@0.2 -1"}, {"138/55@0.1 1"}},
        {"pattern down", [&] { patterns(0, {0}); }, [&] { Click(manager->GetPatternDownButton()); },
         {"138/55@0.0 1"}, {"138/55@0.1 -1"}},
        {"pattern Add after the first selected pattern", [&] { patterns(0, {1, 0}); }, [&] { addType(24); },
         {"138/20@0.2 24"}, {"138/28@0 2"}, {{"63/299 24"}}},
        {"pattern Add on an empty page: at the end", [&] { patterns(1, {}); }, [&] { addType(24); },
         {"138/20@1 24"}, {"138/28@1 0"}},
        {"pattern Add, the chooser at 31: 30, at the end", [&] { patterns(0, {}); }, [&] { addType(31); },
         {"138/20@0 30"}, {"138/28@0 3"}, {{"63/299 30"}}},
        // Each object renamed through its own proxy: a step each.
        {"two patterns renamed", [&] { patterns(0, {2, 1}); },
         [&] {
             // The numbers follow the selection order 2, 1: pattern 2 becomes "wash01" and pattern
             // 1 "wash02".
             Click(manager->GetRenamePatternButton());
             Rename(manager->GetRenameDialog(), "wash");
         },
         {"139/16@0.2 \"wash01\""}, {"139/16@0.1 \"" + radial + "\""}, {{"139/16@0.1 \"wash02\""}}, 2,
         {{"139/16@0.2 \"" + matrix + "\""}}},
        {"a pattern pasted with the pattern grid focused",
         [&] {
             // Copies from page 0, then selects the empty page 1, so the paste lands at 1.0. The
             // focus is set before the copy because it decides whether the command concerns
             // patterns or pages.
             patterns(0, {1});
             manager->SetFocus(manager->GetPatternGrid());
             Command(manager, 5);
             pages({1});
         },
         [&] { Command(manager, 6); },
         {"138/20@1.0 3", "139/16@1.0 \"" + radial + "\"", "140/16@1.0.0 \"Background\"",
          "140/131@1.0.0 " + black},
         {"138/28@1 0"}},
        // From the last position down; the undo puts them back from the
        // lowest up, each with its label and values.
        {"two patterns removed", [&] { patterns(0, {0, 2}); }, [&] { Click(manager->GetRemovePatternButton()); },
         {"138/28@0 2", "138/28@0 0"},
         {"138/20@0.0 0", "139/16@0.0 \"" + fill + "\"", "138/20@0.2 19", "139/16@0.2 \"" + matrix + "\"",
          "140/131@0.2.0 0", "140/131@0.2.1 Bool:On"}},
        {"a page pasted with the page grid focused",
         [&] {
             // Page 0 stays selected, yet the copy goes to the end, at 2, and not behind it at 1.
             // Its patterns are added without positions, so their order in the batch is their
             // order on the page.
             pages({0});
             manager->SetFocus(manager->GetPageGrid());
             Command(manager, 5);
         },
         [&] { Command(manager, 6); },
         {"137/20@2", "138/16@2 \"" + page0 + "\"", "138/20@2 0", "139/16@2.0 \"" + fill + "\"", "138/20@2 3",
          "139/16@2.1 \"" + radial + "\"", "140/16@2.1.0 \"Background\"", "140/131@2.1.0 " + black, "138/20@2 19",
          "139/16@2.2 \"" + matrix + "\"", "140/16@2.2.0 \"Thickness\"", "140/131@2.2.0 0",
          "140/16@2.2.1 \"Overlap\"", "140/131@2.2.1 Bool:On"},
         {"137/28 2"}},
        {"a page renamed", [&] { pages({1}); },
         [&] {
             // A single page takes the text as typed; the numbers 01 and 02 appear where two
             // patterns are renamed together.
             Click(manager->GetRenamePageButton());
             Rename(manager->GetRenameDialog(), "Looks");
         },
         {"138/16@1 \"Looks\""}, {"138/16@1 \"" + page1 + "\""}},
        {"pattern Remove held: the page cleared", [&] { patterns(0, {1}); },
         [&] { LongPress(manager->GetRemovePatternButton()); }, {"138/12@0"},
         {"138/20@0.0 0", "139/16@0.0 \"" + fill + "\"", "138/20@0.1 3", "139/16@0.1 \"" + radial + "\"",
          "140/131@0.1.0 " + black, "138/20@0.2 19", "139/16@0.2 \"" + matrix + "\"", "140/131@0.2.0 0",
          "140/131@0.2.1 Bool:On"}},
        {"Delete: pattern Remove", [&] { patterns(0, {1}); },
         [&] {
             // The key has to do what the button does: one removal, and an undo that restores
             // position, type, label and Background value.
             bool handled = false;
             manager->OnKeyDown(SDLK_DELETE, handled);
             manager->OnKeyUp(SDLK_DELETE, handled);
         },
         {"138/28@0 1"}, {"138/20@0.1 3", "139/16@0.1 \"" + radial + "\"", "140/131@0.1.0 " + black}},
        // By position, not by label: two pages may share a label.
        {"page Remove", [&] { pages({1}); }, [&] { Click(manager->GetRemovePageButton()); },
         {"137/28 1"}, {"137/20@1 \"" + page1 + "\"", "138/16@1 \"" + page1 + "\""}},
    };
    Check(presses);
    // With equal labels the rename and remove rows could not show that the right page's label
    // comes back.
    EXPECT_NE(page0, page1);

    // The chooser cancelled sends nothing.
    patterns(0, {});
    // Clears away what the selection sends, so the next Settled covers the cancelled chooser
    // alone.
    o.Frames(2);
    Settled();
    o.hub.ClearHistory();
    Click(manager->GetAddPatternButton());
    Close(manager->GetTypeDialog(), 2);
    EXPECT_EQ(Settled(), std::vector<Batch>{});
    // Cancelling must not leave an empty undo step behind either.
    EXPECT_EQ(o.hub.GetUndoCount(), 0u);
}

TEST_F(PatternWindowsBatchesTest, PatternWindowPresses)
{
    // 3: a Text Scrolling (Font, Text, Vertical, Orientation).
    ASSERT_TRUE(o.AddPatterns(0, {23}));
    o.Frames(2);
    // Drops the batches from adding the fourth pattern.
    Settled();
    const auto rows = [&](std::int32_t shown, std::int32_t first, std::int32_t last) {
        ASSERT_TRUE(SelectPatterns(0, {shown}));
        // The window follows the selection with a delay; the rows may be selected once it shows
        // the wanted pattern.
        ASSERT_TRUE(o.Until([&] { return pattern->GetShownPattern() == o.Pattern(0, shown); }));
        // Selects column 1 from first to last, both included, so the height is last - first + 1:
        // rows 0 to 1 give 2, a single row gives 1.
        pattern->GetGrid()->SetSelection(CRect(1, first, 1, last - first + 1));
        // Refreshed once the rows are selected, before Click asks whether the Change button is
        // enabled.
        pattern->Refresh();
    };
    // One Change button serves all kinds of value: an on/off flips at once, the others open the
    // dialog that fits the value.
    const std::vector<Press> presses = {
        {"on/off flipped", [&] { rows(2, 1, 1); }, [&] { Click(pattern->GetChangeButton()); },
         {"140/131@0.2.1 Bool:Off"}, {"140/131@0.2.1 Bool:On"}},
        {"number over a number and an on/off: the number alone", [&] { rows(2, 0, 1); },
         [&] {
             // Both rows are selected, but the batch names 0.2.0 alone: the on/off at 0.2.1 gets
             // neither the number nor a flip.
             Click(pattern->GetChangeButton());
             ASSERT_NE(pattern->GetFloatDialog(), nullptr);
             pattern->GetFloatDialog()->SetValue(0.5f);
             Close(pattern->GetFloatDialog(), 1);
         },
         {"140/131@0.2.0 0.5"}, {"140/131@0.2.0 0"}},
        {"colour", [&] { rows(1, 0, 0); },
         [&] {
             // Both expected texts are built with ToText from known colours, opaque blue for the
             // press and opaque black for its undo.
             Click(pattern->GetChangeButton());
             ASSERT_NE(pattern->GetColourDialog(), nullptr);
             pattern->GetColourDialog()->SetColour(CColourValue(CColourRgba(0, 0, 255, 255)));
             Close(pattern->GetColourDialog(), 1);
         },
         {"140/131@0.1.0 Colour:" +
          CArgument::CArgumentOfColour(CColourValue(CColourRgba(0, 0, 255, 255))).ToText()},
         {"140/131@0.1.0 Colour:" + CArgument::CArgumentOfColourRgba(CColourRgba(0, 0, 0, 255)).ToText()}},
        // An unsigned value goes beyond 1: the orientation takes 90.
        {"unsigned", [&] { rows(3, 3, 3); },
         [&] {
             Click(pattern->GetChangeButton());
             ASSERT_NE(pattern->GetUnsignedDialog(), nullptr);
             pattern->GetUnsignedDialog()->SetValue(90);
             Close(pattern->GetUnsignedDialog(), 1);
         },
         {"140/131@0.3.3 90"}, {"140/131@0.3.3 0"}},
        {"text", [&] { rows(3, 1, 1); },
         [&] {
             Click(pattern->GetChangeButton());
             ASSERT_NE(pattern->GetStringDialog(), nullptr);
             pattern->GetStringDialog()->SetText("Hello");
             Close(pattern->GetStringDialog(), 1);
         },
         {"140/131@0.3.1 \"Hello\""}, {"140/131@0.3.1 \"StagorinPro\""}},
        {"font", [&] { rows(3, 0, 0); },
         [&] {
             Click(pattern->GetChangeButton());
             ASSERT_NE(pattern->GetFontDialog(), nullptr);
             // Setting a name does not press a row, but Close gives the result directly and so
             // does not depend on "Ok" being enabled.
             pattern->GetFontDialog()->SetFontName("DejaVuSans");
             Close(pattern->GetFontDialog(), 1);
         },
         {"140/131@0.3.0 \"DejaVuSans\""}, {"140/131@0.3.0 \"Arial\""}},
    };
    Check(presses);
}

TEST_F(PatternWindowsBatchesTest, LayerWindowPresses)
{
    const auto select = [&](const std::vector<std::int32_t>& list) { ASSERT_TRUE(o.SelectLayers(list)); };
    const std::string first = o.Layer(0)->GetLabel();
    const std::string second = o.Layer(1)->GetLabel();
    // Edits a cell of the first row, so its rows select layer 0. The dialog counts X from 1: 4 in
    // column 1 is sent as "Point:3,0". The width in column 3 goes out unchanged, 5 as 5.
    const auto change = [&](std::int32_t column, std::uint32_t value) {
        layers->GetLayerGrid()->SetSelection(CRect(column, 0, 1, 1));
        Click(layers->GetChangeButton());
        ASSERT_NE(layers->GetNumberDialog(), nullptr);
        layers->GetNumberDialog()->SetValue(value);
        Close(layers->GetNumberDialog(), 1);
    };
    const auto mix = [&](std::int32_t row) {
        CAreaGrid& grid = *layers->GetMixGrid();
        bool handled = false;
        // Aims at the middle of the row, below the header. With a header and rows 20 high, for
        // example, row 1 gives 20 + 20 + 10 = 50.
        const CPoint at(5, grid.GetHeaderHeight() + row * grid.GetRowHeight() + grid.GetRowHeight() / 2);
        grid.OnPointerDown(at, 1, handled);
        grid.OnPointerUp(at, handled);
    };
    // Layers are addressed by their index. Removing 1 before 0 keeps both indexes valid, while the
    // other order would shift the second layer to 0 first. The undo adds from 0 up, so each layer
    // is back in its place when its size, position, label and mask follow.
    const std::vector<Press> presses = {
        {"Add", [&] { select({}); }, [&] { Click(layers->GetAddButton()); }, {"134/21"}, {"134/25 2"}},
        {"Up", [&] { select({1}); }, [&] { Click(layers->GetUpButton()); }, {"134/88@1 -1"}, {"134/88@0 1"}},
        {"Down", [&] { select({0}); }, [&] { Click(layers->GetDownButton()); }, {"134/88@0 1"}, {"134/88@1 -1"}},
        // By position from the last, each layer rebuilt whole by the undo;
        // the selection is cleared after.
        {"Remove two", [&] { select({0, 1}); }, [&] { Click(layers->GetRemoveButton()); },
         {"134/25 1", "134/25 0"},
         {"134/21", "136/520@0 16", "136/522@0 8", "136/77@0 Point:0,0", "136/16@0 \"" + first + "\"",
          "136/616@0 Image:16x8 white", "134/21", "136/520@1 16", "136/522@1 8", "136/77@1 Point:0,0",
          "136/16@1 \"" + second + "\"", "136/616@1 Image:16x8 white"},
         {{"150/12"}}},
        // A new size clears the mask: the undo gives it back too.
        {"Set Width", [&] { select({0}); }, [&] { change(3, 5); }, {"136/520@0 5"},
         {"136/520@0 16", "136/616@0 Image:16x8 white"}},
        {"Set X", [&] { select({0}); }, [&] { change(1, 4); }, {"136/77@0 Point:3,0"}, {"136/77@0 Point:0,0"}},
        // Its settings go to the newest layer, whatever the window counted.
        {"a layer pasted",
         [&] {
             // The copy belongs to the set-up, so the press is the paste alone. The batch carries
             // size, position and label but no mask, and the undo also reaches the newest layer
             // through -2.
             select({1});
             Command(layers, 5);
         },
         [&] { Command(layers, 6); },
         {"134/21", "136/520@-2 16", "136/522@-2 8", "136/77@-2 Point:0,0", "136/16@-2 \"" + second + "\""},
         {"134/25@-2"}},
        // Always sent, in this order, even where the layer fits already.
        {"Full Size", [&] { select({1}); }, [&] { Click(layers->GetFullSizeButton()); },
         {"136/77@1 Point:0,0", "136/520@1 16", "136/522@1 8", "136/616@1 Image:16x8 white"},
         {"136/77@1 Point:0,0", "136/520@1 16", "136/522@1 8", "136/616@1 Image:16x8 white"}},
        {"Remove held: every layer removed", [&] { select({0}); }, [&] { LongPress(layers->GetRemoveButton()); },
         {"134/545"},
         {"134/21", "136/520@0 16", "136/522@0 8", "136/77@0 Point:0,0", "136/16@0 \"" + first + "\"",
          "136/616@0 Image:16x8 white", "134/21", "136/520@1 16", "136/522@1 8", "136/77@1 Point:0,0",
          "136/16@1 \"" + second + "\"", "136/616@1 Image:16x8 white"}},
        {"a layer renamed", [&] { select({1}); },
         [&] {
             Click(layers->GetRenameButton());
             Rename(layers->GetRenameDialog(), "Wash");
         },
         {"136/16@1 \"Wash\""}, {"136/16@1 \"" + second + "\""}},
        // Two selected: a step for each, the first selected first.
        {"Full Size over two", [&] { select({1, 0}); }, [&] { Click(layers->GetFullSizeButton()); },
         {"136/77@1 Point:0,0", "136/520@1 16", "136/522@1 8", "136/616@1 Image:16x8 white"},
         {"136/77@0 Point:0,0", "136/520@0 16", "136/522@0 8", "136/616@0 Image:16x8 white"},
         {{"136/77@0 Point:0,0", "136/520@0 16", "136/522@0 8", "136/616@0 Image:16x8 white"}}, 2,
         {{"136/77@1 Point:0,0", "136/520@1 16", "136/522@1 8", "136/616@1 Image:16x8 white"}}},
        {"Priority", [&] { select({}); }, [&] { mix(1); }, {"134/618 1"}, {"134/618 0"}},
        {"Clear over a black mask",
         [&] {
             // The press needs a mask that is not white, and the wait makes sure the proxy shows
             // it before Check notes the sections to return to. The undo brings back this mask,
             // not the white one, so layer 0 keeps it afterwards. The row therefore stands last:
             // earlier ones expect a white mask from their undo.
             select({0});
             o.Layer(0)->SetMaskImage(CQuorvixImage(16, 8));
             ASSERT_TRUE(o.Until(
                 [&] { return o.Layer(0)->GetMaskImage().GetPixelXY(0, 0) != CColourRgba(255, 255, 255); }));
         },
         [&] { Click(layers->GetClearButton()); }, {"136/616@0 Image:16x8 white"}, {"136/616@0 Image:16x8"}},
    };
    Check(presses);
}

} // namespace
