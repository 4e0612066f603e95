// The cue mirror's paced reads over the real engine thread: a show of
// thousands of cues is mirrored whole, field by field and digest by digest,
// while the engine's answers waiting for the interface stay within the
// portions in flight (unpaced they pile up), and cues removed, inserted and
// added, and a whole show replaced, while reads are waiting or in flight
// leave the mirror equal to the engine.
#include "CueEngineRig.h"
#include "../ReadPacingChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

using namespace cuetest;

namespace {

// Cuelists of `cues` cues over `targets` targets, each cue with a dimmer
// change in every stream and, with `colours`, a colour change too; levels
// and colours differ cue by cue.
std::string ShowOfCues(int cuelists, int cues, int targets = 4, bool colours = true)
{
    const uint32_t dimmer = 3;
    const uint32_t colour = 14;
    std::string show = "<show><cuelists>";
    for (int l = 0; l < cuelists; ++l) {
        show += "<cuelist label=\"List " + std::to_string(l) + "\"><targets>";
        for (int t = 0; t < targets; ++t)
            show += "<target>T" + std::to_string(t) + "</target>";
        show += "</targets><cues>";
        for (int c = 0; c < cues; ++c) {
            show += "<cue number=\"" + std::to_string(c + 1) + ".0\">";
            for (int s = 0; s < targets; ++s) {
                show += "<stream>" + ChangeXml(dimmer, Level(static_cast<float>((c * 7 + s) % 100) / 100.0f));
                if (colours)
                    show += ChangeXml(colour, AmberColour(static_cast<float>((c + l) % 10) / 10.0f));
                show += "</stream>";
            }
            show += "</cue>";
        }
        show += "</cues></cuelist>";
    }
    return show + "</cuelists><playbacks><faders><bank label=\"Faders\"/></faders><buttons><bank "
                  "label=\"Buttons\"/></buttons></playbacks></show>";
}

class CueReadPacingEndToEnd : public CueEngineRig
{
protected:
    // Frames of a slow interface, each taking what a short budget allows,
    // until the mirror equals the engine; the most answers that waited for
    // a later frame at once. -1 when the two never agree.
    long FramesOfASlowInterfaceUntilAgreed(const std::string& engine)
    {
        long most = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int frame = 0;
        while (std::chrono::steady_clock::now() < giveUp) {
            this->engine.DeliverToProxyWithin(std::chrono::microseconds(1500));
            most = std::max(most, static_cast<long>(this->engine.GetWaitingForProxy()));
            // No time passes for the hub: no mark is ever given up, so every
            // portion goes on its mark's answer.
            hub.Tick(0.0f);
            // Comparing the whole mirror takes a while: once in a few frames.
            if (++frame % 8 == 0 && this->engine.GetWaitingForProxy() == 0 && DescribeMirror(cues) == engine)
                return most;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }
};

TEST_F(CueReadPacingEndToEnd, AShowOfThousandsOfCuesIsMirroredWholeWithoutTheAnswersPilingUp)
{
    const std::string show = ShowOfCues(2, 15000, 1, false);
    // The answers a mirror's reads may have on their way while pacing, with
    // room for a tick of notices. A portion is weighed by the answers its
    // reads ask for at first; a slow interface was seen with up to 3.2
    // times that waiting (43,187 and, on a machine at load 9, 57,062 answers
    // behind portions of 4,096), so the bound is four times the portions in
    // flight: still a fifth of what waits unpaced.
    const long bound = static_cast<long>(4 * CPrxCueManager::kPortionsInFlight * CPrxCueManager::kAnswersAPortion) + 4096;
    struct SCase
    {
        bool paced;
    };
    long unpacedMost = 0;
    for (const SCase c : {SCase{false}, SCase{true}}) {
        SCOPED_TRACE(c.paced ? "paced" : "unpaced");
        // An empty show first, so that every cue of the next is new.
        Ask("<show><cuelists/></show>");
        ASSERT_TRUE(Agrees());
        cues.SetPacedReads(c.paced);
        const std::string engine = Ask(show).second;
        const long most = FramesOfASlowInterfaceUntilAgreed(engine);
        ASSERT_GE(most, 0) << "the mirror never agreed";
        ASSERT_EQ(cues.GetCount(), 2);
        ASSERT_EQ(cues.GetCuelist(1)->GetCount(), 15000u);
        EXPECT_EQ(cues.GetCuelist(1)->GetCue(14999)->GetStream(0)->GetCount(), 1u);
        proxytest::CheckMostWaiting(c.paced, most, bound, cues.GetWaitingReadCount(), cues.GetPortionsInFlight(),
                                    unpacedMost);
    }
    // The show asks for 30,000 cues' first information (about 330,000
    // answers) in one run, and then for their streams and changes: unpaced,
    // most of it waits at once.
    EXPECT_GT(unpacedMost, 2 * bound);
}

TEST_F(CueReadPacingEndToEnd, CuesRemovedInsertedAndAddedAndAShowReplacedWhileReadsWaitLeaveTheMirrorEqual)
{
    cues.SetPacedReads(true);
    Ask(ShowOfCues(2, 1200));
    // A few frames in, the mirror knows the cues but reads still wait.
    for (int frame = 0; frame < 200 && (cues.GetCount() < 2 || cues.GetCuelist(1)->GetCount() < 1200u); ++frame) {
        engine.DeliverToProxyWithin(std::chrono::microseconds(1000));
        hub.Tick(0.04f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(cues.GetCount(), 2);
    ASSERT_EQ(cues.GetCuelist(1)->GetCount(), 1200u);
    EXPECT_GT(cues.GetWaitingReadCount() + cues.GetPortionsInFlight(), 0u) << "nothing was waiting";
    CPrxCuelist& first = *cues.GetCuelist(0);
    first.RemoveCues({first.GetCue(3), first.GetCue(700)});
    first.InsertCue(10);
    cues.GetCuelist(1)->AddCue(false);
    cues.GetCuelist(1)->RemoveCues({cues.GetCuelist(1)->GetCue(0)});
    for (int frame = 0; frame < 5; ++frame) {
        engine.DeliverToProxyWithin(std::chrono::microseconds(1000));
        hub.Tick(0.04f);
    }
    ASSERT_TRUE(Agrees()) << "after the edits";
    ASSERT_EQ(first.GetCount(), 1199u);
    EXPECT_EQ(cues.GetCuelist(1)->GetCount(), 1200u);

    // A show replaced while the reads of the last still wait.
    Ask(ShowOfCues(1, 1300));
    cues.GetCuelist(0)->RemoveCues({cues.GetCuelist(0)->GetCue(1)});
    ASSERT_TRUE(Agrees()) << "after the second show";
    EXPECT_EQ(cues.GetCount(), 1);
    EXPECT_EQ(cues.GetCuelist(0)->GetCount(), 1299u);
    // Reads of the first show may still wait, and only confirm: once every
    // read is answered the mirror still equals the engine.
    ASSERT_TRUE(FramesUntil([&] { return cues.GetWaitingReadCount() == 0 && cues.GetPortionsInFlight() == 0; }));
    EXPECT_TRUE(Agrees()) << "once every read is answered";
}

} // namespace
