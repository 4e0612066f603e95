// The cue mirror's paced reads: while pacing, the mirror's reads go to the
// engine a portion at a time, each portion followed by a mark the engine
// echoes; only a few portions wait for their mark at once, what the answers
// ask for goes ahead of what waited before, every read goes once and in its
// order, a mark that never comes back is given up, and edits never wait.
#include "CueProxyRig.h"

#include "engine/cues/CueManagerCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace cuetest;

namespace {

// What the engine was posted, reads and marks apart, in order.
struct SPosted
{
    std::vector<std::string> reads;
    std::vector<uint32_t> marks;
    // Where each mark stood: the number of reads before it.
    std::vector<size_t> marksAfter;
};

class PacedReadsRig : public CueRig
{
public:
    PacedReadsRig() { cues.SetPacedReads(true); }

    SPosted Take()
    {
        SPosted posted;
        const std::string markPrefix = Line(CMacro(EObjectType::CueManager, CueManagerCommand::kReadMark)) + " ";
        for (const std::string& line : Posted()) {
            if (line.rfind(markPrefix, 0) == 0) {
                posted.marks.push_back(static_cast<uint32_t>(std::stoul(line.substr(markPrefix.size()))));
                posted.marksAfter.push_back(posted.reads.size());
            } else {
                posted.reads.push_back(line);
            }
        }
        return posted;
    }
    void AnswerMark(uint32_t mark)
    {
        FromEngine(Reply(EObjectType::CueManager, CueManagerCommand::kReadMark, {}, Number(mark)));
    }
    // The read of a cue's first information at the position of cuelist 0.
    static CMacro CueRead(int32_t cue)
    {
        CMacro read(EObjectType::Cue, ECommand::ccGetInitialInfo);
        read.SetIndex0(0);
        read.SetIndex1(cue);
        return read;
    }
    static CMacro StreamCountRead(int32_t cue)
    {
        CMacro read(EObjectType::CueStream, ECommand::GetCount);
        read.SetIndex0(0);
        read.SetIndex1(cue);
        read.SetIndex2(0);
        return read;
    }
    static CMacro DigestRead(int32_t cue)
    {
        CMacro read(EObjectType::CueStream, ECommand::ccDigest);
        read.SetIndex0(0);
        read.SetIndex1(cue);
        read.SetIndex2(0);
        return read;
    }
    static std::vector<std::string> Lines(const CMacro& first, int index, int32_t from, int32_t to)
    {
        std::vector<std::string> lines;
        for (int32_t i = from; i < to; ++i) {
            CMacro read = first;
            read.SetIndex(index, i);
            lines.push_back(Line(read));
        }
        return lines;
    }
};

constexpr uint32_t kCuesAPortion = CPrxCueManager::kAnswersAPortion / CPrxCueManager::kAnswersToFirstInformation;
constexpr uint32_t kCuesInFlight = kCuesAPortion * CPrxCueManager::kPortionsInFlight;

TEST(PacedReads, ARunGoesAPortionAtATimeEachBehindTheMarksAnsweredInOrderAndEveryReadOnce)
{
    struct SCase
    {
        const char* name;
        uint32_t cues;
        // The marks answered one after the other once the run was asked for.
        std::vector<uint32_t> answered;
        // How many reads and marks went at first, and after each answer.
        std::vector<std::pair<size_t, size_t>> sent;
        size_t waitingAtEnd;
    };
    const std::vector<SCase> cases = {
        {"a few reads go at once with one mark", 100, {1}, {{100, 1}, {0, 0}}, 0},
        {"a portion exactly", kCuesAPortion, {1}, {{kCuesAPortion, 1}, {0, 0}}, 0},
        {"every portion that may be in flight", kCuesInFlight, {1}, {{kCuesInFlight, 4}, {0, 0}}, 0},
        {"one more waits for the first mark", kCuesInFlight + 1, {1, 2}, {{kCuesInFlight, 4}, {1, 1}, {0, 0}}, 0},
        {"three portions more, one after each mark",
         kCuesInFlight + 3 * kCuesAPortion,
         {1, 2, 3, 4},
         {{kCuesInFlight, 4}, {kCuesAPortion, 1}, {kCuesAPortion, 1}, {kCuesAPortion, 1}, {0, 0}},
         0},
        {"a mark answered out of turn releases nothing", kCuesInFlight + 10, {2, 3}, {{kCuesInFlight, 4}, {0, 0}, {0, 0}}, 10},
        {"a mark nobody sent releases nothing", kCuesInFlight + 10, {77}, {{kCuesInFlight, 4}, {0, 0}}, 10},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        PacedReadsRig rig;
        rig.cues.SendReads(PacedReadsRig::CueRead(0), 1, c.cues);
        std::vector<std::string> all;
        std::vector<uint32_t> marks;
        SPosted first = rig.Take();
        ASSERT_EQ(first.reads.size(), c.sent[0].first);
        ASSERT_EQ(first.marks.size(), c.sent[0].second);
        all = first.reads;
        marks = first.marks;
        // Each mark follows its own portion.
        for (size_t m = 0; m < first.marksAfter.size(); ++m)
            EXPECT_EQ(first.marksAfter[m], std::min<size_t>(c.cues, (m + 1) * kCuesAPortion));
        for (size_t a = 0; a < c.answered.size(); ++a) {
            rig.AnswerMark(c.answered[a]);
            SPosted next = rig.Take();
            EXPECT_EQ(next.reads.size(), c.sent[a + 1].first) << "after mark " << c.answered[a];
            EXPECT_EQ(next.marks.size(), c.sent[a + 1].second) << "after mark " << c.answered[a];
            all.insert(all.end(), next.reads.begin(), next.reads.end());
            marks.insert(marks.end(), next.marks.begin(), next.marks.end());
        }
        EXPECT_EQ(rig.cues.GetWaitingReadCount(), c.waitingAtEnd);
        // Every read went once, in the order asked; the marks count up.
        const std::vector<std::string> expected =
            PacedReadsRig::Lines(PacedReadsRig::CueRead(0), 1, 0, static_cast<int32_t>(c.cues - c.waitingAtEnd));
        EXPECT_EQ(all, expected);
        for (size_t m = 0; m < marks.size(); ++m)
            EXPECT_EQ(marks[m], m + 1);
    }
}

// Before, every read went at once: a show of 100,000 cues asked for the
// first information of every cue in one run, and the engine's answers to it
// and to what those answers asked for piled up in the queue to the
// interface faster than the interface took them.
TEST(PacedReads, UnpacedEveryReadGoesAtOnceAndTurningPacingOffSendsWhatWaitsInOrder)
{
    PacedReadsRig rig;
    rig.cues.SetPacedReads(false);
    rig.cues.SendReads(PacedReadsRig::CueRead(0), 1, 3 * kCuesInFlight);
    SPosted unpaced = rig.Take();
    EXPECT_EQ(unpaced.reads.size(), 3 * kCuesInFlight);
    EXPECT_TRUE(unpaced.marks.empty());

    rig.cues.SetPacedReads(true);
    rig.cues.SendReads(PacedReadsRig::CueRead(0), 1, kCuesInFlight + 500);
    rig.cues.SendReads(PacedReadsRig::DigestRead(0), 2, 20);
    EXPECT_EQ(rig.Take().reads.size(), kCuesInFlight);
    EXPECT_EQ(rig.cues.GetWaitingReadCount(), 520u);
    // What waits goes in the order it would have gone paced: the digests,
    // asked once the portions had gone, ahead of the cues that waited.
    rig.cues.SetPacedReads(false);
    std::vector<std::string> expected = PacedReadsRig::Lines(PacedReadsRig::DigestRead(0), 2, 0, 20);
    const std::vector<std::string> cuesLeft =
        PacedReadsRig::Lines(PacedReadsRig::CueRead(0), 1, static_cast<int32_t>(kCuesInFlight),
                             static_cast<int32_t>(kCuesInFlight + 500));
    expected.insert(expected.end(), cuesLeft.begin(), cuesLeft.end());
    SPosted rest = rig.Take();
    EXPECT_EQ(rest.reads, expected);
    EXPECT_TRUE(rest.marks.empty());
    EXPECT_EQ(rig.cues.GetWaitingReadCount(), 0u);
    EXPECT_EQ(rig.cues.GetPortionsInFlight(), 0u);
}

// The answers to a portion ask for the next level down (a cue's streams,
// a stream's changes): those reads go before the rest of the big run that
// waited, so that the reads waiting stay few however big the show.
TEST(PacedReads, WhatTheAnswersAskForGoesAheadOfWhatWaitedBefore)
{
    PacedReadsRig rig;
    // A mirror of one cuelist of cues, built unpaced.
    rig.cues.SetPacedReads(false);
    const uint32_t count = kCuesInFlight + 2 * kCuesAPortion;
    rig.Build(1, count, 3, 0);
    rig.Take();
    rig.cues.SetPacedReads(true);
    // The engine says the cuelist changed: every cue reads itself again.
    rig.FromEngine(Reply(EObjectType::CueList, ECommand::GetCount, {0}, Number(count)));
    EXPECT_EQ(rig.Take().reads.size(), kCuesInFlight);
    // The answers to the first portion: two cues have three streams each.
    rig.FromEngine(Reply(EObjectType::Cue, ECommand::GetCount, {0, 5}, Number(3)));
    rig.FromEngine(Reply(EObjectType::Cue, ECommand::GetCount, {0, 9}, Number(3)));
    rig.AnswerMark(1);
    SPosted next = rig.Take();
    // New streams ask for their counts.
    std::vector<std::string> expected = PacedReadsRig::Lines(PacedReadsRig::StreamCountRead(5), 2, 0, 3);
    const std::vector<std::string> nine = PacedReadsRig::Lines(PacedReadsRig::StreamCountRead(9), 2, 0, 3);
    expected.insert(expected.end(), nine.begin(), nine.end());
    const std::vector<std::string> cuesAfter =
        PacedReadsRig::Lines(PacedReadsRig::CueRead(0), 1, static_cast<int32_t>(kCuesInFlight),
                             static_cast<int32_t>(kCuesInFlight + kCuesAPortion - 1));
    expected.insert(expected.end(), cuesAfter.begin(), cuesAfter.end());
    EXPECT_EQ(next.reads, expected);
    ASSERT_EQ(next.marks.size(), 1u);
    // A stream of two changes asks for their first information: that goes
    // next, ahead of the cues still waiting.
    rig.FromEngine(Reply(EObjectType::CueStream, ECommand::GetCount, {0, 5, 1}, Number(2)));
    rig.AnswerMark(2);
    next = rig.Take();
    ASSERT_GE(next.reads.size(), 3u);
    CMacro change(EObjectType::CueChange, ECommand::ccGetInitialInfo);
    change.SetIndex0(0);
    change.SetIndex1(5);
    change.SetIndex2(1);
    change.SetIndex3(0);
    EXPECT_EQ(next.reads[0], Line(change));
    change.SetIndex3(1);
    EXPECT_EQ(next.reads[1], Line(change));
    CMacro cue = PacedReadsRig::CueRead(0);
    cue.SetIndex1(static_cast<int32_t>(kCuesInFlight + kCuesAPortion - 1));
    EXPECT_EQ(next.reads[2], Line(cue));
}

TEST(PacedReads, AMarkNotBackWithinTwoSecondsIsGivenUpAndEditsNeverWait)
{
    PacedReadsRig rig;
    rig.cues.SetPacedReads(false);
    rig.Build(1, 4, 1, 0);
    rig.Take();
    rig.cues.SetPacedReads(true);
    rig.cues.SendReads(PacedReadsRig::CueRead(0), 1, kCuesInFlight + 2 * kCuesAPortion);
    EXPECT_EQ(rig.Take().marks.size(), 4u);
    // An edit goes at once, ahead of the reads that wait.
    rig.List(0).GetCue(2)->SetLabel("Now");
    SPosted edit = rig.Take();
    ASSERT_EQ(edit.reads.size(), 1u);
    EXPECT_NE(edit.reads[0].find("Now"), std::string::npos) << edit.reads[0];
    // The hub ticks: nothing for 1.9 s, then the oldest mark is given up.
    rig.hub.Tick(1.0f);
    rig.hub.Tick(0.9f);
    EXPECT_TRUE(rig.Take().reads.empty());
    rig.hub.Tick(0.2f);
    SPosted next = rig.Take();
    EXPECT_EQ(next.reads.size(), kCuesAPortion);
    EXPECT_EQ(next.marks, std::vector<uint32_t>{5});
    // The given-up mark comes back late: nothing more goes; the next one
    // answered releases the last portion.
    rig.AnswerMark(1);
    EXPECT_TRUE(rig.Take().reads.empty());
    rig.AnswerMark(2);
    EXPECT_EQ(rig.Take().reads.size(), kCuesAPortion);
    EXPECT_EQ(rig.cues.GetWaitingReadCount(), 0u);
    // Without an engine nothing can be answered: what waits is let go.
    rig.cues.SendReads(PacedReadsRig::CueRead(0), 1, kCuesInFlight);
    EXPECT_GT(rig.cues.GetWaitingReadCount(), 0u);
    rig.hub.ForgetEngine();
    rig.AnswerMark(3);
    EXPECT_EQ(rig.cues.GetWaitingReadCount(), 0u);
    EXPECT_EQ(rig.cues.GetPortionsInFlight(), 0u);
}

} // namespace
