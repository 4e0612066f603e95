// How stream contents on the clipboard are pasted: change lines onto the
// cells of a cue's streams (the line of the cell's attribute, else the
// palette of the first line with one, else nothing), stream previews over
// the selected fixtures (taken in turn, stopping at an item of another
// kind), and the previews reaching the dashboard programmer as one batch
// without undo.
#include "../cues/CueProxyRig.h"

#include "proxy/clipboard/ClipboardPaste.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/cues/PrxCueChange.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/palettes/PrxPaletteManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cuetest;

namespace {

using Lines = std::vector<std::string>;

CArgument Level(float value) { return CArgument::CArgumentOfFloat(value); }

// A line carries a value and a palette together; palette -1 means it refers to none.
void AddLine(CPrxClipboard& clipboard, int32_t attribute, float value, int32_t palette)
{
    CClipboardItem item;
    item.SetChangeLine(CChangeLine(attribute, Level(value), palette));
    clipboard.Add(item);
}

// The content is the same for every preview, so the tests tell them apart by label alone.
void AddPreview(CPrxClipboard& clipboard, const std::string& label)
{
    CClipboardItem item;
    item.SetStreamPreview(CStreamPreview(label, {CChangeLine(3, Level(0.5f), -1)}));
    clipboard.Add(item);
}

// Plain numbers let the case tables be written as literals; AddLine turns the value into an
// argument when a case runs.
struct SLine
{
    int32_t attribute;
    float value;
    int32_t palette;
};

// Each case fills a fresh clipboard and checks both the kind of the choice and the line it came
// from. A line of the asked attribute wins wherever it stands; only without one does the search
// turn to palettes.
TEST(ClipboardPasteTest, AChangeLineCellTakesItsAttributesLineElseTheFirstPaletteElseNothing)
{
    using Choice = clipboard_paste::SChangeLineChoice;
    struct Case
    {
        const char* name;
        std::vector<SLine> lines;
        // Puts a text item ahead of the lines. Its text is the digit of the attribute asked for,
        // yet it must not be taken for a line.
        bool textFirst;
        int32_t attribute;
        Choice::EKind kind;
        // The chosen line's attribute and palette.
        int32_t lineAttribute;
        // Not compared when the kind is kNothing, so those rows hold mere fillers.
        int32_t palette;
    };
    // In the palette case attribute 3 is asked for among lines of 5, 9 and 6. None matches, 5 has
    // no palette, and 9 comes before 6, so the choice is the line of 9 with palette 8. In the
    // first case the line of 5 has palette 7 and stands first, but the line of 3 still wins.
    const Case cases[] = {
        {"the line of the attribute", {{5, 0.1f, 7}, {3, 0.4f, -1}}, false, 3, Choice::kLine, 3, -1},
        {"the first line of the attribute", {{3, 0.2f, 4}, {3, 0.4f, -1}}, false, 3, Choice::kLine, 3, 4},
        {"no line of the attribute: the first palette", {{5, 0.1f, -1}, {9, 0.1f, 8}, {6, 0.1f, 2}}, false, 3,
         Choice::kPalette, 9, 8},
        {"no line of the attribute and no palette", {{5, 0.1f, -1}, {9, 0.1f, -1}}, false, 3, Choice::kNothing, 0,
         -1},
        {"items of other kinds are passed over", {{3, 0.7f, -1}}, true, 3, Choice::kLine, 3, -1},
        {"an empty clipboard", {}, false, 3, Choice::kNothing, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrxClipboard clipboard;
        if (c.textFirst)
            clipboard.AddText("3");
        for (const SLine& line : c.lines)
            AddLine(clipboard, line.attribute, line.value, line.palette);
        const Choice choice = clipboard_paste::ChooseChangeLine(clipboard, c.attribute);
        EXPECT_EQ(choice.kind, c.kind);
        if (c.kind != Choice::kNothing) {
            EXPECT_EQ(choice.line.GetAttribute(), c.lineAttribute);
            EXPECT_EQ(choice.line.GetPalette(), c.palette);
        }
    }
}

// Cuelist 0 with one target "Spot" and one cue whose stream holds a change
// of attribute 3 (referring to palette 2) and one of attribute 14; the
// palette manager mirrors 256 palettes.
class ChangeLinePasteTest : public ::testing::Test
{
protected:
    // Plays the engine's replies into the rig so that the mirrors hold a known cue. The stream's
    // count of 2 goes in ahead of the values of changes 0 and 1, whose paths end in those indexes.
    ChangeLinePasteTest()
    {
        rig.Build(1, 1, 1, 1);
        rig.FromEngine(Reply(EObjectType::CueTarget, ECommand::GetLabel, {0, 0}, Text("Spot")));
        rig.FromEngine(Reply(EObjectType::CueStream, ECommand::GetCount, {0, 0, 0}, Number(2)));
        const std::pair<uint32_t, int32_t> changes[] = {{3, 2}, {14, -1}};
        for (int32_t i = 0; i < 2; ++i) {
            const std::vector<int32_t> at = {0, 0, 0, i};
            rig.FromEngine(Reply(EObjectType::CueChange, ECommand::GetAttribute, at, Number(changes[i].first)));
            rig.FromEngine(Reply(EObjectType::CueChange, ECommand::GetArgument, at, Level(0.25f)));
            // The palette travels as a float, 2.0 for the first change and -1.0 for the second,
            // which refers to none.
            rig.FromEngine(Reply(EObjectType::CueChange, 145, at,
                                 CArgument::CArgumentOfFloat(static_cast<float>(changes[i].second))));
        }
        rig.FromEngine(Reply(EObjectType::PaletteManager, ECommand::GetCount, {}, Number(256)));
        // Throws away the requests that building the mirrors caused, so the first Posted of a test
        // holds only what the paste sent.
        rig.Posted();
    }

    CueRig rig;
};

TEST_F(ChangeLinePasteTest, TheCellsOfAStreamTakeTheLinesByTheRule)
{
    CPrxCueStream& stream = rig.StreamAt(0, 0, 0);
    ASSERT_EQ(stream.GetCount(), 2u);
    const CPrxPaletteManager* palettes = rig.hub.GetPaletteManager();
    ASSERT_NE(palettes, nullptr);
    // Palette 7 must be held by the manager, or the case that falls back to it would send nothing
    // for the wrong reason.
    ASSERT_NE(palettes->GetPalette(7), nullptr);
    struct Case
    {
        const char* name;
        std::vector<SLine> lines;
        int32_t attribute;
        bool withPalettes;
        // Each expected message reads type/command@path value. The path ends in the index of the
        // change, 0 for attribute 3 and 1 for attribute 14.
        Lines sent;
    };
    const Case cases[] = {
        {"the line's value", {{3, 0.75f, -1}}, 3, true, {"51/129@0.0.0.0 0.75"}},
        {"the line's palette", {{3, 0.75f, 6}}, 3, true, {"51/146@0.0.0.0 6"}},
        {"the palette of the first line with one", {{5, 0.1f, -1}, {9, 0.2f, 7}, {10, 0.3f, 8}}, 14, true,
         {"51/146@0.0.0.1 7"}},
        {"no line and no palette", {{5, 0.1f, -1}}, 14, true, {}},
        {"no change of the attribute in the stream", {{20, 0.5f, -1}, {9, 0.2f, 7}}, 20, true, {}},
        {"a palette the manager does not hold", {{9, 0.2f, 300}}, 14, true, {}},
        {"no palette manager", {{9, 0.2f, 7}}, 14, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrxClipboard clipboard;
        for (const SLine& line : c.lines)
            AddLine(clipboard, line.attribute, line.value, line.palette);
        const bool sent =
            clipboard_paste::PasteChangeLines(clipboard, stream, c.attribute, c.withPalettes ? palettes : nullptr);
        EXPECT_EQ(rig.Posted(), c.sent);
        // The return value tells whether anything was posted, so it must be false in just the
        // cases that expect no message.
        EXPECT_EQ(sent, !c.sent.empty());
    }
}

// The number of fixtures sets how many previews come back unless an item of another kind, or an
// empty clipboard, ends the collection sooner.
TEST(ClipboardPasteTest, PreviewsAreTakenInTurnOverTheFixturesAndStopAtAnItemOfAnotherKind)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> items; // preview labels; "" is a text item
        uint32_t fixtures;
        std::vector<std::string> previews;
    };
    // With two previews and three fixtures the third fixture starts over at P0. With a preview
    // followed by text, the second fixture meets the text and the collection ends at one preview;
    // it neither skips the text nor wraps around. Text in first place therefore gives nothing,
    // although P0 follows it.
    const Case cases[] = {
        {"two previews over three fixtures", {"P0", "P1"}, 3, {"P0", "P1", "P0"}},
        {"one preview over three fixtures", {"P0"}, 3, {"P0", "P0", "P0"}},
        {"a preview then another kind", {"P0", ""}, 3, {"P0"}},
        {"another kind first", {"", "P0"}, 3, {}},
        {"more previews than fixtures", {"P0", "P1", "P2"}, 2, {"P0", "P1"}},
        {"no fixture", {"P0"}, 0, {}},
        {"an empty clipboard", {}, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrxClipboard clipboard;
        for (const std::string& label : c.items) {
            if (label.empty())
                clipboard.AddText("x");
            else
                AddPreview(clipboard, label);
        }
        std::vector<std::string> labels;
        for (const CStreamPreview& preview : clipboard_paste::CollectPreviews(clipboard, c.fixtures))
            labels.push_back(preview.GetLabel());
        EXPECT_EQ(labels, c.previews);
    }
}

TEST(ClipboardPasteTest, PreviewsReachTheDashboardProgrammerInOneBatchWithoutUndo)
{
    // Declared before the engine because the recording part writes into it for as long as the
    // engine lives.
    std::vector<std::string> kept;
    TestEngine engine(
        [&kept](EPartSlot slot, CEngine& owner) {
            CPartSlot made;
            if (slot != EPartSlot::DashboardProgrammer)
                return made;
            made.part = new CKeepingPart(&owner, kept, EObjectType::DashboardProgrammer, Line);
            made.object = made.part;
            // The deleter captures this pointer by value, since the local slot is gone once the
            // factory has returned.
            CEnginePart* part = made.part;
            made.destroy = [part] { delete part; };
            return made;
        },
        false);
    TestHub hub(&engine, ProxyFactory());
    // Drops whatever building the hub posted, so that the records compared below come from the
    // paste alone.
    engine.DrainInbox();
    kept.clear();
    CPrxDashboardProgrammer* dashboard = hub.GetDashboardProgrammer();
    ASSERT_NE(dashboard, nullptr);

    const CStreamPreview first("A", {CChangeLine(3, Level(0.5f), -1), CChangeLine(14, Level(0.25f), 4)});
    const CStreamPreview second("B", {CChangeLine(5, Level(1.0f), -1)});
    const size_t steps = hub.GetUndoCount();
    // The same preview stands at both ends of the list, which shows that the position counts and
    // not the preview.
    dashboard->PastePreviews({first, second, first});
    engine.DrainInbox();
    // The number after @ is the preview's position in the list. The previews hold 2, 1 and 2
    // lines, so five records are expected, in list order and then line order.
    EXPECT_EQ(kept, (Lines{"113/131@0 3 | 0.5", "113/131@0 14 | 0.25", "113/131@1 5 | 1", "113/131@2 3 | 0.5",
                           "113/131@2 14 | 0.25"}));
    // Five messages went out and the undo history has not grown.
    EXPECT_EQ(hub.GetUndoCount(), steps);

    // Nothing to paste sends nothing.
    kept.clear();
    dashboard->PastePreviews({});
    dashboard->PastePreviews({CStreamPreview("empty", {})});
    engine.DrainInbox();
    EXPECT_TRUE(kept.empty());
}

} // namespace
