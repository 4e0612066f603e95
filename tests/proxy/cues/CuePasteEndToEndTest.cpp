// Copies pasted through the hub into the real engine: a cue of two streams
// (three changes, and none) pasted after the selected cue of cuelists whose
// targets stand in another order or are missing, and a cuelist of two
// targets and three cues pasted at the end, also after its source is gone,
// rebuild the copied content with the engine's new numbers and the copied
// links; each paste undone leaves the engine's sections exactly as before,
// and redone as after.
#include "CueEngineRig.h"

#include "proxy/cues/PrxClipCue.h"
#include "proxy/cues/PrxClipCuelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cuetest;

namespace {

// A copy's content as text: fields, then per preview its label and lines.
std::string CueText(const CPrxClipCue& cue)
{
    std::string text = "'" + cue.GetLabel() + "' " + cue.GetLink().ToText() + " " + cue.GetWait().ToStorageText() +
                       " " + cue.GetDelay().ToStorageText() + " " + cue.GetFadeIn().ToStorageText() + " " +
                       cue.GetFadeOut().ToStorageText() + " k" + std::to_string(cue.GetCondition()) + "\n";
    for (const CStreamPreview& preview : cue.GetPreviews()) {
        text += " '" + preview.GetLabel() + "'";
        for (const CChangeLine& line : preview.GetLines())
            text += " " + std::to_string(line.GetAttribute()) + "=" + line.GetValue().ToText() + "@" +
                    std::to_string(line.GetPalette()) + "/" + line.GetDelay().ToStorageText() + "/" +
                    line.GetFadeIn().ToStorageText() + "/" + line.GetFadeOut().ToStorageText();
        text += "\n";
    }
    return text;
}

// The preview of the label; an empty one when the copy has none.
CStreamPreview PreviewOf(const CPrxClipCue& cue, const std::string& label)
{
    for (const CStreamPreview& preview : cue.GetPreviews())
        if (preview.GetLabel() == label)
            return preview;
    return CStreamPreview();
}

std::string LinesText(const CStreamPreview& preview)
{
    std::string text;
    for (const CChangeLine& line : preview.GetLines())
        text += std::to_string(line.GetAttribute()) + "=" + line.GetValue().ToText() + "@" +
                std::to_string(line.GetPalette()) + "/" + line.GetDelay().ToStorageText() + "/" +
                line.GetFadeIn().ToStorageText() + "/" + line.GetFadeOut().ToStorageText() + " ";
    return text;
}

// "Source" has targets Spot and Wash and three cues; its first, "Open",
// holds three changes for Spot (one through palette 4, one with its own
// times) and none for Wash, and links to 4.0. "Other" holds the targets
// the other way round with Beam between them; "Third" holds only Beam.
std::string Show()
{
    const std::string open =
        "<cue number=\"1.0\" label=\"Open\" fade_in=\"00-00-03-00\" wait=\"00-00-01-00\" delay=\"00-00-00-40\" "
        "condition=\"Follow\" link=\"4.0\"><stream>" +
        ChangeXml(3, Level(0.5f)) + ChangeXml(14, AmberColour(0.25f)) +
        "<change attribute=\"" + FeatureName(27) +
        "\" palette=\"4\" delay=\"00-00-01-00\" fade_in=\"00-00-02-00\" global_delay=\"false\" "
        "global_fade_in=\"false\"/></stream><stream/></cue>";
    return "<show><cuelists>"
           "<cuelist label=\"Source\" repeat=\"Bounce\" precedence=\"HTP\" chase=\"true\" "
           "release_time=\"00-00-02-50\"><targets><target>Spot</target><target>Wash</target></targets><cues>" +
           open +
           "<cue number=\"2.5\" label=\"Mid\" link=\"1.0\"><stream/><stream>" + ChangeXml(3, Level(0.75f)) +
           "</stream></cue>"
           "<cue number=\"4.0\" label=\"End\" fade_out=\"00-00-05-00\"><stream>" + ChangeXml(3, Level(0.0f)) +
           "</stream><stream/></cue>"
           "</cues></cuelist>"
           "<cuelist label=\"Other\"><targets><target>Wash</target><target>Beam</target><target>Spot</target>"
           "</targets><cues><cue number=\"1.0\"><stream/><stream/><stream/></cue>"
           "<cue number=\"2.0\"><stream/><stream/><stream/></cue></cues></cuelist>"
           "<cuelist label=\"Third\"><targets><target>Beam</target></targets><cues>"
           "<cue number=\"1.0\"><stream/></cue><cue number=\"2.0\"><stream/></cue></cues></cuelist>"
           "</cuelists></show>";
}

using CuePasteEndToEndTest = CueEngineRig;

TEST_F(CuePasteEndToEndTest, ACuePastedAfterTheSelectedCueRebuildsItsStreamsUnderTheTargetsTheyName)
{
    Ask(Show());
    ASSERT_TRUE(Agrees()) << DescribeMirror(cues) << "\n---\n" << Ask().second;
    CPrxClipCue copy;
    copy.FromCue(*cues.GetCuelist(0)->GetCue(0));
    ASSERT_EQ(copy.GetCount(), 2u);
    ASSERT_EQ(copy.GetPreview(0).GetCount(), 3u);
    ASSERT_EQ(copy.GetPreview(1).GetCount(), 0u);
    CMacroBatch alone;
    copy.AddMacros(alone, 0, 0);
    EXPECT_EQ(alone.GetCount(), 24u);
    const CDigest spotDigest = cues.GetCuelist(0)->GetCue(0)->GetStream(0)->GetDigest();

    struct Case
    {
        const char* name;
        int32_t list;
        std::vector<std::string> targetsAfter;
        bool removeSource;
    };
    const Case cases[] = {
        {"targets in another order", 1, {"Wash", "Beam", "Spot"}, false},
        {"targets missing", 2, {"Beam", "Spot", "Wash"}, false},
        {"after the copied cue is gone", 1, {"Wash", "Beam", "Spot"}, true},
    };
    std::string before = Settle("", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removeSource) {
            cues.GetCuelist(0)->RemoveCues({cues.GetCuelist(0)->GetCue(0)});
            ASSERT_TRUE(FramesUntil([&] { return cues.GetCuelist(0)->GetCount() == 2u; }));
            before = Settle(before, false);
        }
        // The first cue is selected: the paste goes behind it.
        const size_t steps = hub.GetUndoCount();
        cues.GetCuelist(c.list)->PasteCue(copy, 1);
        const std::string after = Settle(before, false);
        EXPECT_EQ(hub.GetUndoCount(), steps + 1);
        CPrxCuelist& list = *cues.GetCuelist(c.list);
        ASSERT_EQ(list.GetCount(), 3u);
        std::vector<std::string> targets;
        for (uint32_t t = 0; t < list.GetCountTarget(); ++t)
            targets.push_back(list.GetTarget(t)->GetLabel());
        EXPECT_EQ(targets, c.targetsAfter);

        CPrxCue& pasted = *list.GetCue(1);
        EXPECT_EQ(pasted.GetNumber(), CCueNumber(1, 1));
        EXPECT_EQ(pasted.GetLink(), CCueNumber(4, 0));
        CPrxClipCue back;
        back.FromCue(pasted);
        for (const char* label : {"Spot", "Wash"})
            EXPECT_EQ(LinesText(PreviewOf(back, label)), LinesText(PreviewOf(copy, label))) << label;
        EXPECT_EQ(LinesText(PreviewOf(back, "Beam")), "");
        // The fields agree, and Spot's stream has the source stream's digest.
        const std::string copied = CueText(copy);
        const std::string rebuilt = CueText(back);
        EXPECT_EQ(rebuilt.substr(0, rebuilt.find('\n')), copied.substr(0, copied.find('\n')));
        for (uint32_t t = 0; t < list.GetCountTarget(); ++t) {
            if (list.GetTarget(t)->GetLabel() == "Spot") {
                EXPECT_TRUE(pasted.GetStream(t)->GetDigest().Equals(spotDigest));
            }
        }

        hub.Undo();
        EXPECT_EQ(Settle(before, true), before);
        hub.Redo();
        EXPECT_EQ(Settle(after, true), after);
        hub.Undo();
        EXPECT_EQ(Settle(before, true), before);
    }
}

TEST_F(CuePasteEndToEndTest, ACuelistPastedAtTheEndRebuildsItsCuesWithNewNumbersAlsoAfterItsSourceIsGone)
{
    Ask(Show());
    ASSERT_TRUE(Agrees()) << DescribeMirror(cues) << "\n---\n" << Ask().second;
    // A loaded cue stands at run position 0 until it is first reset, a new
    // one stands armed at minus its wait, and the position is part of a
    // cue's digest: a change of condition, undone, resets the source's
    // cue with a wait as well.
    const std::string loaded = Settle("", false);
    cues.GetCuelist(0)->GetCue(0)->SetCondition(0);
    Settle(loaded, false);
    hub.Undo();
    ASSERT_TRUE(FramesUntil([&] { return cues.GetCuelist(0)->GetCue(0)->GetCondition() == 1u && Agrees(); }));
    ASSERT_EQ(cues.GetCuelist(0)->GetCue(0)->GetPosition().ToStorageText(), "-00-00-01-00");

    CPrxClipCuelist copy;
    copy.FromCuelist(*cues.GetCuelist(0));
    ASSERT_EQ(copy.GetCount(), 3u);
    ASSERT_EQ(copy.GetTargetLabels().size(), 2u);
    std::vector<CDigest> digests;
    for (uint32_t c = 0; c < 3; ++c)
        digests.push_back(cues.GetCuelist(0)->GetCue(c)->GetDigest());

    // The source stays, then it is removed first.
    struct Case
    {
        const char* name;
        bool removeSource;
        std::string label;
    };
    const Case cases[] = {{"beside its source", false, "Source - Copy"}, {"after its source is gone", true, "Source"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removeSource) {
            const int32_t held = cues.GetCount();
            cues.RemoveCuelists({cues.GetCuelist(0)});
            ASSERT_TRUE(FramesUntil([&] { return cues.GetCount() == held - 1; }));
            ASSERT_TRUE(Agrees());
        }
        const std::string before = Settle("", false);
        const int32_t count = cues.GetCount();
        cues.PasteCuelists(-1, {copy});
        const std::string after = Settle(before, false);
        ASSERT_EQ(cues.GetCount(), count + 1);
        CPrxCuelist& pasted = *cues.GetCuelist(count);
        EXPECT_EQ(pasted.GetLabel(), c.label);
        EXPECT_EQ(pasted.GetRepeat(), 1u);
        EXPECT_EQ(pasted.GetPrecedence(), 0u);
        EXPECT_TRUE(pasted.GetChase());
        EXPECT_TRUE(pasted.GetReleaseTime().Equals(copy.GetReleaseTime()));
        ASSERT_EQ(pasted.GetCountTarget(), 2u);
        EXPECT_EQ(pasted.GetTarget(0)->GetLabel(), "Spot");
        EXPECT_EQ(pasted.GetTarget(1)->GetLabel(), "Wash");
        ASSERT_EQ(pasted.GetCount(), 3u);
        const CCueNumber links[] = {CCueNumber(4, 0), CCueNumber(1, 0), CCueNumber()};
        for (uint32_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            CPrxCue& cue = *pasted.GetCue(i);
            EXPECT_EQ(cue.GetNumber(), CCueNumber(static_cast<uint16_t>(i + 1), 0));
            EXPECT_EQ(cue.GetLink(), links[i]);
            EXPECT_TRUE(cue.GetDigest().Equals(digests[i])) << cue.GetDigest().ToText();
            CPrxClipCue back;
            back.FromCue(cue);
            EXPECT_EQ(CueText(back), CueText(copy.GetCue(i)));
        }

        hub.Undo();
        EXPECT_EQ(Settle(before, true), before);
        EXPECT_EQ(cues.GetCount(), count);
        hub.Redo();
        EXPECT_EQ(Settle(after, true), after);
    }
}

TEST_F(CuePasteEndToEndTest, CuelistsPastedAtTheFrontGoToTheEndAndTheirUndoTakesExactlyThem)
{
    Ask(Show());
    ASSERT_TRUE(Agrees());
    CPrxClipCuelist third;
    third.FromCuelist(*cues.GetCuelist(2));
    CPrxClipCuelist source;
    source.FromCuelist(*cues.GetCuelist(0));
    const std::string before = Settle("", false);

    cues.PasteCuelists(0, {third, source});
    const std::string after = Settle(before, false);
    ASSERT_EQ(cues.GetCount(), 5);
    EXPECT_EQ(cues.GetCuelist(0)->GetLabel(), "Source");
    EXPECT_EQ(cues.GetCuelist(0)->GetCount(), 3u);
    EXPECT_EQ(cues.GetCuelist(3)->GetLabel(), "Third - Copy");
    EXPECT_EQ(cues.GetCuelist(3)->GetCountTarget(), 1u);
    EXPECT_EQ(cues.GetCuelist(4)->GetLabel(), "Source - Copy");
    EXPECT_EQ(cues.GetCuelist(4)->GetCount(), 3u);

    hub.Undo();
    EXPECT_EQ(Settle(before, true), before);
    hub.Redo();
    EXPECT_EQ(Settle(after, true), after);

    // Pasted between the first two, the undo still takes only the pasted.
    hub.Undo();
    EXPECT_EQ(Settle(before, true), before);
    cues.PasteCuelists(1, {third, source});
    Settle(before, false);
    EXPECT_EQ(cues.GetCuelist(1)->GetLabel(), "Third - Copy");
    EXPECT_EQ(cues.GetCuelist(2)->GetLabel(), "Source - Copy");
    EXPECT_EQ(cues.GetCuelist(3)->GetLabel(), "Other");
    hub.Undo();
    EXPECT_EQ(Settle(before, true), before);
}

} // namespace
