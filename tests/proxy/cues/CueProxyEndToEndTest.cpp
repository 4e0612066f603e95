// The cue proxies over the real engine thread and the hub, with the
// program's cue and playback managers: after each of two loads every
// mirror equals the engine field by field with equal digests (some also
// computed by python3's hashlib), and each undoable edit of cuelists, cues,
// changes and targets, undone and redone, leaves the engine's "cuelists"
// and "playbacks" sections as they were before and after it.
#include "CueEngineRig.h"

#include "../../support/RunCommand.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueManagerSlot.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/playbacks/PlaybackManagerSlot.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace cuetest;

namespace {

using CueProxyEndToEndTest = CueEngineRig;

// Two cuelists with two targets; colours that differ only in amber and
// dimmer levels 0.4 % apart, a palette reference, numbers, a link and times.
std::string FirstShow()
{
    const uint32_t dimmer = 3;
    const uint32_t colour = 14;
    return "<show><cuelists>"
           "<cuelist label=\"Intro\" repeat=\"Bounce\" chase=\"false\" release_time=\"00-00-02-50\">"
           "<targets><target>Spot 1</target><target>Wash 2</target></targets><cues>"
           "<cue number=\"1.0\" label=\"Open\" fade_in=\"00-00-03-00\" wait=\"00-00-01-00\">"
           "<stream>" + ChangeXml(dimmer, Level(0.5f)) + ChangeXml(colour, AmberColour(0.25f)) + "</stream>"
           "<stream>" + ChangeXml(dimmer, Level(0.504f)) + ChangeXml(colour, AmberColour(0.75f)) + "</stream></cue>"
           "<cue number=\"2.5\" link=\"1.0\" delay=\"00-00-00-40\">"
           "<stream>" + ChangeXml(dimmer, Level(0.25f), 4) + "</stream><stream/></cue>"
           "</cues></cuelist>"
           "<cuelist label=\"Main\"><targets><target>Beam</target></targets><cues>"
           "<cue number=\"1.0\" condition=\"Follow\"><stream>" + ChangeXml(dimmer, Level(1.0f)) + "</stream></cue>"
           "<cue number=\"3.0\" label=\"End\"><stream/></cue>"
           "</cues></cuelist>"
           "</cuelists><playbacks><faders><bank label=\"Faders\"/></faders><buttons><bank label=\"Buttons\"/></buttons>"
           "</playbacks></show>";
}

// The SHA-1 of a cue as python3's hashlib makes it from the cue's fields
// and its changes' texts: the engine's feeding order, computed outside.
std::string HashlibCueDigest(const CPrxCue& cue)
{
    std::string script =
        "import hashlib,sys\n"
        "def words(h): return \"\".join(str(int(h[i*8:i*8+8],16)) for i in range(5))\n"
        "a=[bytes.fromhex(x[1:]).decode() for x in sys.argv[1:]]\n"
        "head=\"\".join(a[0:7]); streams=[]; cur=None\n"
        "for x in a[7:]:\n"
        "  if x==\"|\": cur=[]; streams.append(cur)\n"
        "  else: cur.append(hashlib.sha1(x.encode()).hexdigest())\n"
        "sd=[hashlib.sha1(\"\".join(words(c) for c in s).encode()).hexdigest() for s in streams]\n"
        "print(hashlib.sha1((head+\"\".join(words(d) for d in sd)).encode()).hexdigest().upper())\n";
    std::vector<std::string> args = {cue.GetPosition().ToStorageText(), cue.GetWait().ToStorageText(),
                                     cue.GetDelay().ToStorageText(),    cue.GetFadeIn().ToStorageText(),
                                     cue.GetFadeOut().ToStorageText(),  std::to_string(cue.GetCondition()),
                                     cue.GetLabel()};
    for (uint32_t s = 0; s < cue.CountStreams(); ++s) {
        args.push_back("|");
        const CStreamPreview preview = cue.PreviewOfStream(s);
        for (const CChangeLine& line : preview.GetLines())
            args.push_back(std::to_string(line.GetAttribute()) + line.GetValue().ToText());
    }
    std::string command = "python3 -c '" + script + "'";
    for (const std::string& arg : args) {
        command += " x";
        for (unsigned char c : arg) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", c);
            command += pair;
        }
    }
    std::string out;
    RunCommand(command, &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

TEST_F(CueProxyEndToEndTest, AfterEachOfTwoLoadsEveryProxyEqualsItsEngineObject)
{
    Ask(FirstShow());
    ASSERT_TRUE(Agrees()) << DescribeMirror(cues) << "\n---\n" << Ask().second;
    ASSERT_EQ(cues.GetCount(), 2);
    CPrxCuelist& intro = *cues.GetCuelist(0);
    EXPECT_EQ(intro.GetLabel(), "Intro");
    EXPECT_EQ(intro.GetRepeat(), 1u);
    ASSERT_EQ(intro.GetCountTarget(), 2u);
    EXPECT_EQ(intro.GetTarget(1)->GetLabel(), "Wash 2");
    CPrxCue& open = *intro.GetCue(0);
    EXPECT_EQ(open.GetLabel(), "Open");
    EXPECT_EQ(open.GetStream(1)->GetLabel(), "Wash 2");
    // The two streams differ in the dimmer by 0.4 % and in the colour by
    // amber only; each difference shows in the digests.
    EXPECT_FALSE(open.GetStream(0)->GetDigest().Equals(open.GetStream(1)->GetDigest()));
    EXPECT_NEAR(open.GetStream(1)->GetChange(1)->GetValue().GetColour().GetAmber(), 0.75f, 0.01f);
    EXPECT_EQ(intro.GetCue(1)->GetLink(), CCueNumber(1, 0));
    EXPECT_EQ(intro.GetCue(1)->GetNumber(), CCueNumber(2, 5));
    EXPECT_EQ(intro.GetCue(1)->GetStream(0)->GetChange(0)->GetPaletteIndex(), 4);
    EXPECT_EQ(cues.GetCuelist(1)->GetCue(0)->GetCondition(), 1u);
    EXPECT_EQ(intro.GetCountFeature(), 2u);
    // Digests computed outside the program agree with the mirror's.
    for (CPrxCue* cue : {&open, intro.GetCue(1), cues.GetCuelist(1)->GetCue(1)})
        EXPECT_EQ(HashlibCueDigest(*cue), cue->GetDigest().ToText());

    // The second show replaces the first; the proxies that stay follow it.
    Ask("<show><cuelists><cuelist label=\"Other\" precedence=\"HTP\"><targets><target>Spot 1</target></targets>"
        "<cues><cue number=\"4.0\"><stream>" + ChangeXml(3, Level(0.75f)) + "</stream></cue></cues></cuelist>"
        "</cuelists></show>");
    ASSERT_TRUE(Agrees()) << DescribeMirror(cues) << "\n---\n" << Ask().second;
    ASSERT_EQ(cues.GetCount(), 1);
    EXPECT_EQ(cues.GetCuelist(0)->GetLabel(), "Other");
    EXPECT_EQ(cues.GetCuelist(0)->GetPrecedence(), 0u);
    EXPECT_EQ(HashlibCueDigest(*cues.GetCuelist(0)->GetCue(0)), cues.GetCuelist(0)->GetCue(0)->GetDigest().ToText());
}

// Every edit with the streams mirrored, and with the streams on demand and
// none held: then the undo of removing cues, cuelists, targets and
// features is written from the records the cues keep.
class CueEditsEndToEndTest : public CueEngineRig, public ::testing::WithParamInterface<bool>
{
protected:
    CueEditsEndToEndTest() { cues.SetStreamsOnDemand(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(StreamsMirroredOrKept, CueEditsEndToEndTest, ::testing::Bool());

TEST_P(CueEditsEndToEndTest, EachEditIsUndoneAndRedoneToTheEnginesSectionTexts)
{
    Ask(FirstShow());
    ASSERT_TRUE(Agrees());
    ASSERT_EQ(cues.GetCuelist(0)->GetCue(0)->CountStreams(), 2u);
    EXPECT_EQ(cues.GetCuelist(0)->GetCue(0)->GetCount(), GetParam() ? 0u : 2u);
    // Intro is on fader 1 of the first fader bank.
    CMacro assign(EObjectType::PlaybackFader, 311);
    assign.SetIndex0(0);
    assign.SetIndex1(0);
    assign.SetValue(CArgument::CArgumentOfString("Intro"));
    engine.Post(BatchOf({assign}));
    ASSERT_TRUE(FramesUntil([&] { return Ask().first.find(">Intro</playback>") != std::string::npos; }))
        << Ask().first;
    // The hub's playback proxies tell the cue-manager proxy which playbacks
    // to give a removed cuelist back to.
    ASSERT_TRUE(FramesUntil([&] {
        const CPrxPlaybackManager* playbacks = hub.GetPlaybackManager();
        const CPrxPlaybackBank* bank = playbacks ? playbacks->GetBank(0, 0) : nullptr;
        return bank && bank->GetPlayback(0) && bank->GetPlayback(0)->GetLabel() == "Intro";
    }));

    auto list = [&](int32_t l) -> CPrxCuelist& { return *cues.GetCuelist(l); };
    auto cue = [&](int32_t l, uint32_t c) -> CPrxCue& { return *cues.GetCuelist(l)->GetCue(c); };
    struct Edit
    {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Edit> edits = {
        {"cuelist label", [&] { list(1).SetLabel("Main Stage"); }},
        {"repeat", [&] { list(1).SetRepeat(2); }},
        {"precedence", [&] { list(1).SetPrecedence(0); }},
        {"chase", [&] { list(1).SetChase(true); }},
        {"release time", [&] { list(1).SetReleaseTime(CTime(0, 0, 5)); }},
        {"add target", [&] { list(1).AddTarget("Beam 2"); }},
        {"remove the last target", [&] { list(1).RemoveTargets({list(1).GetTarget(1)}); }},
        {"remove a target with values", [&] { list(0).RemoveTargets({list(0).GetTarget(1)}); }},
        {"target label", [&] { list(0).GetTarget(0)->SetLabel("Spot 9"); }},
        {"add cue", [&] { list(1).AddCue(false); }},
        {"insert cue", [&] { list(1).InsertCue(1); }},
        {"cue label", [&] { cue(0, 1).SetLabel("Second"); }},
        {"cue condition", [&] { cue(0, 1).SetCondition(2); }},
        {"cue wait", [&] { cue(0, 1).SetWait(CTime(0, 0, 3)); }},
        {"cue delay", [&] { cue(0, 0).SetDelay(CTime(0, 0, 4)); }},
        {"cue fade-in", [&] { cue(0, 0).SetFadeIn(CTime(0, 0, 6)); }},
        {"cue fade-out", [&] { cue(0, 0).SetFadeOut(CTime(0, 0, 7)); }},
        {"cue link", [&] { cue(0, 0).SetLink(CCueNumber(2, 5)); }},
        {"add feature", [&] { cue(0, 1).AddAttribute(14); }},
        {"remove feature", [&] { cue(0, 0).RemoveAttribute(3); }},
        {"remove cues 0 and 2", [&] { list(1).RemoveCues({list(1).GetCue(0), list(1).GetCue(2)}); }},
        {"clear cues", [&] { list(0).ClearCues(); }},
        {"add cuelist", [&] { cues.AddCuelist(1, "Middle"); }},
        {"move two cuelists", [&] { cues.MoveCuelists({cues.GetCuelist(0), cues.GetCuelist(1)}, 1); }},
        {"remove cuelist 0", [&] { cues.RemoveCuelists({cues.GetCuelist(0)}); }},
        {"remove cuelists 0 and 2", [&] { cues.RemoveCuelists({cues.GetCuelist(2), cues.GetCuelist(0)}); }},
        {"clear", [&] { cues.Clear(); }},
    };

    std::vector<std::string> texts = {Settle("", false)};
    ASSERT_NE(texts[0].find("Intro"), std::string::npos);
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const size_t steps = hub.GetUndoCount();
        edit.run();
        const std::string after = Settle(texts.back(), false);
        ASSERT_NE(after, texts.back());
        EXPECT_EQ(hub.GetUndoCount(), std::min<size_t>(steps + 1, CProxy::kHistoryLimit));
        hub.Undo();
        EXPECT_EQ(Settle(texts.back(), true), texts.back());
        hub.Redo();
        EXPECT_EQ(Settle(after, true), after);
        texts.push_back(after);
    }
    // The history keeps the last sixteen steps: undone in a row they lead
    // back through every text, and no further.
    ASSERT_EQ(hub.GetUndoCount(), CProxy::kHistoryLimit);
    for (size_t back = 1; back <= CProxy::kHistoryLimit; ++back) {
        const size_t step = edits.size() - back;
        SCOPED_TRACE(std::string("undo in a row: ") + edits[step].name);
        hub.Undo();
        EXPECT_EQ(Settle(texts[step], true), texts[step]);
    }
    EXPECT_FALSE(hub.CanUndo());
}

} // namespace
