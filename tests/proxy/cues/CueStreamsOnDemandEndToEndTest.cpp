// The cue proxies over the real engine thread with the streams mirrored on
// demand: a cue nobody holds has no stream or change proxy yet agrees with
// the engine in its digests, features and changes; holding it builds whole,
// current proxies at once, which follow the engine's edits while held, and
// letting go keeps what they held.
#include "CueEngineRig.h"

#include "proxy/cues/PrxCueStreamHold.h"
#include "proxy/cues/StreamPreview.h"

#include <gtest/gtest.h>

#include <string>

using namespace cuetest;

namespace {

class CueStreamsOnDemandEndToEndTest : public CueEngineRig
{
protected:
    CueStreamsOnDemandEndToEndTest() { cues.SetStreamsOnDemand(true); }

    // The number of stream proxies of every cue.
    uint32_t StreamProxies()
    {
        uint32_t count = 0;
        for (int32_t l = 0; l < cues.GetCount(); ++l)
            for (uint32_t c = 0; c < cues.GetCuelist(l)->GetCount(); ++c)
                count += cues.GetCuelist(l)->GetCue(c)->GetCount();
        return count;
    }
};

// Two targets; the second cue's first change refers to palette 4 and has
// times of its own.
std::string Show()
{
    return "<show><cuelists><cuelist label=\"Intro\"><targets><target>Spot 1</target><target>Wash 2</target>"
           "</targets><cues>"
           "<cue number=\"1.0\"><stream>" + ChangeXml(3, Level(0.5f)) + ChangeXml(14, AmberColour(0.25f)) +
           "</stream><stream>" + ChangeXml(3, Level(0.75f)) + "</stream></cue>"
           "<cue number=\"2.0\"><stream>" + ChangeXml(3, Level(0.25f), 4) + "</stream><stream/></cue>"
           "</cues></cuelist></cuelists></show>";
}

TEST_F(CueStreamsOnDemandEndToEndTest, NobodyHoldsTheStreamsYetTheCuesAgreeWithTheEngine)
{
    Ask(Show());
    ASSERT_TRUE(Agrees()) << DescribeMirror(cues) << "\n---\n" << Ask().second;
    EXPECT_EQ(StreamProxies(), 0u);
    CPrxCuelist& intro = *cues.GetCuelist(0);
    CPrxCue& first = *intro.GetCue(0);
    EXPECT_FALSE(first.HoldsStreams());
    EXPECT_EQ(first.CountStreams(), 2u);
    EXPECT_EQ(first.GetStream(0), nullptr);
    // The features come from the records: dimmer, then colour.
    ASSERT_EQ(first.GetCountFeature(), 2u);
    EXPECT_EQ(first.GetFeature(0), 3);
    EXPECT_EQ(first.GetFeature(1), 14);
    EXPECT_EQ(intro.GetCountFeature(), 2u);
    const CStreamPreview kept = intro.GetCue(1)->PreviewOfStream(0);
    EXPECT_EQ(kept.GetLabel(), "Spot 1");
    ASSERT_EQ(kept.GetCount(), 1u);
    EXPECT_EQ(kept.GetLine(0).GetPalette(), 4);

    // An edit the engine makes while nobody holds the cue reaches the
    // records: a feature added to every stream of the second cue.
    intro.GetCue(1)->AddAttribute(14);
    ASSERT_TRUE(Agrees()) << DescribeMirror(cues) << "\n---\n" << Ask().second;
    EXPECT_EQ(intro.GetCue(1)->PreviewOfStream(1).GetCount(), 1u);
    EXPECT_EQ(intro.GetCue(1)->GetCountFeature(), 2u);
    EXPECT_EQ(StreamProxies(), 0u);
}

TEST_F(CueStreamsOnDemandEndToEndTest, AHoldBuildsWholeCurrentProxiesAndLettingGoKeepsWhatTheyHeld)
{
    Ask(Show());
    ASSERT_TRUE(Agrees());
    CPrxCue& first = *cues.GetCuelist(0)->GetCue(0);
    const std::string kept = DescribeMirror(cues);
    {
        CPrxCueStreamHold hold;
        hold.Set(&first);
        // At once, without a word from the engine.
        ASSERT_TRUE(first.HoldsStreams());
        ASSERT_EQ(first.GetCount(), 2u);
        EXPECT_EQ(StreamProxies(), 2u);
        EXPECT_EQ(DescribeMirror(cues), kept);
        EXPECT_EQ(first.GetStream(1)->GetLabel(), "Wash 2");
        ASSERT_EQ(first.GetStream(0)->GetCount(), 2u);
        EXPECT_NEAR(first.GetStream(0)->GetChange(1)->GetValue().GetColour().GetAmber(), 0.25f, 0.01f);
        EXPECT_EQ(first.GetStream(0)->GetCountFeature(), 2u);

        // Held, the proxies follow the engine's edits as ever.
        first.GetStream(1)->SetChangeValue(3, Level(0.125f));
        ASSERT_TRUE(Agrees()) << DescribeMirror(cues) << "\n---\n" << Ask().second;
        EXPECT_NEAR(first.GetStream(1)->FindChange(3)->GetValue().GetFloat(), 0.125f, 1e-4f);

        // A second hold of the same cue keeps the proxies when the first
        // goes.
        first.HoldStreams();
        hold.Set(nullptr);
        EXPECT_EQ(first.GetCount(), 2u);
        first.LetGoStreams();
    }
    EXPECT_FALSE(first.HoldsStreams());
    EXPECT_EQ(StreamProxies(), 0u);
    // The records kept the edit, and still agree with the engine.
    ASSERT_TRUE(Agrees()) << DescribeMirror(cues) << "\n---\n" << Ask().second;
    EXPECT_NEAR(first.PreviewOfStream(1).GetLine(0).GetValue().GetFloat(), 0.125f, 1e-4f);
}

TEST_F(CueStreamsOnDemandEndToEndTest, AHoldOfACueThatGoesIsForgotten)
{
    Ask(Show());
    ASSERT_TRUE(Agrees());
    CPrxCueStreamHold hold;
    hold.Set(cues.GetCuelist(0)->GetCue(1));
    EXPECT_EQ(StreamProxies(), 2u);
    // A show with one cue: the front cue proxy goes, the held one stays.
    Ask("<show><cuelists><cuelist label=\"Intro\"><targets><target>Spot 1</target></targets><cues>"
        "<cue number=\"1.0\"><stream>" + ChangeXml(3, Level(0.5f)) + "</stream></cue></cues></cuelist>"
        "</cuelists></show>");
    ASSERT_TRUE(Agrees()) << DescribeMirror(cues) << "\n---\n" << Ask().second;
    // A new load replaces every cuelist: the held cue went.
    Ask("<show><cuelists/></show>");
    ASSERT_TRUE(FramesUntil([&] { return cues.GetCount() == 0; }));
    ASSERT_TRUE(FramesUntil([&] { return hold.Get() == nullptr; }));
    hold.Set(nullptr);
}

} // namespace

TEST_F(CueStreamsOnDemandEndToEndTest, TextValuesReachTheRecordsAndTheWholeMirrors)
{
    const std::string show =
        "<show><cuelists><cuelist label=\"Intro\"><targets><target>Spot 1</target></targets><cues>"
        "<cue number=\"1.0\"><stream>" + ChangeXml(3, Level(0.5f)) + ChangeXml(50, CArgument::CArgumentOfString("M1")) +
        "</stream></cue></cues></cuelist></cuelists></show>";
    Ask(show);
    EXPECT_TRUE(Agrees()) << DescribeMirror(cues) << "\n---\n" << Ask().second;
    CPrxCueStreamHold hold;
    hold.Set(cues.GetCuelist(0)->GetCue(0));
    EXPECT_TRUE(Agrees()) << DescribeMirror(cues) << "\n---\n" << Ask().second;
}
