// The record a cue keeps of a change while nobody holds its streams takes
// the engine's answers as the change proxy does: after every answer of a
// sequence the two hold the same attribute, value, palette, times and
// digest; notifications ask for the reads the proxy would ask for; a
// record is smaller than a change proxy.
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/cues/PrxCueChange.h"
#include "proxy/cues/PrxCueChangeRecord.h"
#include "utils/colour/ColourValue.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/fixtures/FxValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kGetPalette = 145;
constexpr uint32_t kNotifyPalette = 78;

CMacro Answer(int32_t command, const CArgument& value)
{
    CMacro macro(EObjectType::CueChange, command);
    macro.SetIndex0(0);
    macro.SetIndex1(1);
    macro.SetIndex2(2);
    macro.SetIndex3(0);
    macro.SetValue(value);
    return macro;
}

CMacro NotifyOf(uint32_t notification)
{
    return Answer(ECommand::Notify, CArgument::CArgumentOfUnsigned(notification));
}

// Compares the two through their getters first, so that a failure names the field, and then
// through the digest. The times need their own three checks because a wrong time leaves the digest
// as it was.
void ExpectSame(const CPrxCueChangeRecord& record, CPrxCueChange& change)
{
    EXPECT_EQ(record.GetAttribute(), change.GetAttribute());
    EXPECT_FALSE(CArgument::Differs(record.GetValue(), change.GetValue()));
    EXPECT_EQ(record.GetPalette(), change.GetPaletteIndex());
    EXPECT_TRUE(record.GetTime(CPrxCueChangeRecord::Delay).Equals(change.GetDelay()));
    EXPECT_TRUE(record.GetTime(CPrxCueChangeRecord::FadeIn).Equals(change.GetFadeIn()));
    EXPECT_TRUE(record.GetTime(CPrxCueChangeRecord::FadeOut).Equals(change.GetFadeOut()));
    EXPECT_EQ(record.ComputeDigest().ToText(), change.GetDigest().ToText());
}

// Plays one sequence into both objects and compares them after each step, so a difference shows at
// the answer that caused it. Attribute, value, palette and delay are each answered twice with
// different contents, which shows that a later answer replaces an earlier one.
TEST(PrxCueChangeRecord, EveryAnswerLeavesTheRecordAsTheChangeProxy)
{
    CColourValue colour;
    colour.SetRed(0.5f);
    colour.SetAmber(0.25f);
    CPrxCueChange reference(nullptr);
    // 3.0e9 in the second palette answer is above 2147483647, the largest 32-bit signed integer.
    // Converting such a float to that type is undefined in C++, so the range has to be checked
    // before the cast.
    const std::vector<CMacro> answers = {
        Answer(ECommand::GetAttribute, CArgument::CArgumentOfUnsigned(3)),
        Answer(ECommand::GetArgument, CArgument::CArgumentOfFloat(0.5f)),
        Answer(kGetPalette, CArgument::CArgumentOfFloat(4.0f)),
        Answer(ECommand::GetDelay, CArgument::CArgumentOfTime(CTime(0, 0, 2))),
        Answer(ECommand::GetFadeOut, CArgument::CArgumentOfTime(CTime(0, 1, 0))),
        Answer(ECommand::GetAttribute, CArgument::CArgumentOfUnsigned(14)),
        Answer(ECommand::GetArgument, CArgument::CArgumentOfColour(colour)),
        // No index a float can carry reads as no palette.
        Answer(kGetPalette, CArgument::CArgumentOfFloat(3.0e9f)),
        Answer(ECommand::GetDelay, CArgument::CArgumentOfTime(CTime())),
    };
    CPrxCueChangeRecord record;
    // The defaults have to agree before the first answer, or its check would fail for a difference
    // it did not make.
    ExpectSame(record, reference);
    for (size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(i);
        CMacroBatch requests;
        bool attribute = false;
        const std::string before = record.ComputeDigest().ToText();
        const bool stored = record.Receive(answers[i], requests, attribute);
        reference.OnMacro(answers[i]);
        ExpectSame(record, reference);
        EXPECT_EQ(requests.GetCount(), 0u);
        EXPECT_EQ(attribute, answers[i].GetCommand() == ECommand::GetAttribute);
        // Only what feeds the digest or the undo counts as stored.
        const bool times = answers[i].GetCommand() == ECommand::GetDelay ||
                           answers[i].GetCommand() == ECommand::GetFadeOut;
        // A return of false does not mean the answer was dropped: the delay of 2 s returns false,
        // yet ExpectSame has just found it in the record.
        EXPECT_EQ(stored, !times);
        if (answers[i].GetCommand() != kGetPalette && !times) {
            EXPECT_NE(record.ComputeDigest().ToText(), before);
        }
        // The same answer again changes nothing.
        EXPECT_FALSE(record.Receive(answers[i], requests, attribute));
    }
}

// Values of every size and kind, one after another: a level or a colour,
// held inline, and texts, shapes and four colours, held whole.
TEST(PrxCueChangeRecord, ValuesOfEveryKindLeaveTheRecordAsTheChangeProxy)
{
    CFxValue shape;
    shape.SetShape(2);
    shape.SetSize(0.5f);
    CArgument fourColours = CArgument::CArgumentOfKind(ArgumentKind::Colour);
    for (int i = 0; i < CArgument::kColourSlots; ++i)
        fourColours.AddColour(CColourValue(CColourRgba(10 * i + 1, 20, 30, 255)));
    CArgument rotation = CArgument::CArgumentOfFloat(-0.5f);
    rotation.SetMinimum(-1.0f);
    // Each value differs from the one before it, so Receive has something new to store every time,
    // and the record has to switch between its two ways of holding a value. 4294967295 is the
    // largest 32-bit unsigned number; a float would round it to 4294967296, so it cannot be kept
    // as one. The empty argument at the end has to replace the time before it.
    const std::vector<CArgument> values = {
        CArgument::CArgumentOfFloat(0.5f),
        CArgument::CArgumentOfString("a text"),
        CArgument::CArgumentOfFloat(-0.0f),
        fourColours,
        CArgument::CArgumentOfColourRgba(CColourRgba(16, 32, 255)),
        CArgument::CArgumentOfShape(shape),
        rotation,
        CArgument::CArgumentOfCoordinate(CCoordinate(0.25f, 0.75f)),
        CArgument::CArgumentOfUnsigned(4294967295u),
        CArgument::CArgumentOfTime(CTime(-2.5)),
        CArgument(),
    };
    CPrxCueChange reference(nullptr);
    CPrxCueChangeRecord record;
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        CMacroBatch requests;
        bool attribute = false;
        const CMacro answer = Answer(ECommand::GetArgument, values[i]);
        EXPECT_TRUE(record.Receive(answer, requests, attribute));
        reference.OnMacro(answer);
        ExpectSame(record, reference);
        // These compare with the value that was sent, since the record and the proxy could lose
        // the same part and still agree. The minimum matters for the rotation, whose -1 is set
        // apart from its value of -0.5.
        EXPECT_EQ(record.GetValue().ToText(), values[i].ToText());
        EXPECT_EQ(record.GetValue().GetKind(), values[i].GetKind());
        EXPECT_EQ(record.GetValue().GetMinimum(), CArgument(values[i]).GetMinimum());
        // A copy of the record keeps it all.
        const CPrxCueChangeRecord copy = record;
        EXPECT_EQ(copy.ComputeDigest().ToText(), record.ComputeDigest().ToText());
        EXPECT_FALSE(CArgument::Differs(copy.GetValue(), values[i]));
    }
}

TEST(PrxCueChangeRecord, NotificationsAndAStaleDigestAskForTheProxysReads)
{
    struct Case
    {
        CMacro macro;
        std::vector<int32_t> reads;
    };
    const std::vector<int32_t> all = {ECommand::GetAttribute, ECommand::GetArgument, kGetPalette,
                                      ECommand::GetDelay,     ECommand::GetFadeIn,   ECommand::GetFadeOut};
    // The digest of an empty builder differs from that of an empty record, so it asks for all six
    // reads. The digest of a default record matches the fresh record of the last case and asks for
    // none.
    const std::vector<Case> cases = {
        {NotifyOf(NOTIFY_MODIFIED), {}},
        {NotifyOf(NOTIFY_RELEASE), {}},
        {NotifyOf(NOTIFY_ARGUMENT), {ECommand::GetArgument}},
        {NotifyOf(kNotifyPalette), {kGetPalette}},
        {NotifyOf(NOTIFY_DELAY), {ECommand::GetDelay}},
        {NotifyOf(NOTIFY_FADE_IN), {ECommand::GetFadeIn}},
        {NotifyOf(NOTIFY_FADE_OUT), {ECommand::GetFadeOut}},
        {NotifyOf(NOTIFY_UNKNOWN), all},
        {Answer(ECommand::ccDigest, CArgument::CArgumentOfDigest(CDigestBuilder().GetDigest())), all},
        {Answer(ECommand::ccDigest, CArgument::CArgumentOfDigest(CPrxCueChangeRecord().ComputeDigest())), {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        CPrxCueChangeRecord record;
        CMacroBatch requests;
        // Starts as true so the check below shows that Receive clears it, not that it left it
        // alone.
        bool attribute = true;
        EXPECT_FALSE(record.Receive(cases[i].macro, requests, attribute));
        EXPECT_FALSE(attribute);
        // Stops the test on a wrong count, because the loop could otherwise index past the end of
        // reads.
        ASSERT_EQ(requests.GetCount(), cases[i].reads.size());
        for (uint32_t r = 0; r < requests.GetCount(); ++r) {
            EXPECT_EQ(requests.At(r).GetCommand(), cases[i].reads[r]);
            EXPECT_EQ(requests.At(r).GetObjectType(), EObjectType::CueChange);
            EXPECT_EQ(requests.At(r).GetIndex2(), 2);
            EXPECT_EQ(requests.At(r).GetIndex3(), 0);
        }
    }
}

TEST(PrxCueChangeRecord, KeepsWhatItIsMadeWithInLessRoomThanAProxy)
{
    // The arguments are attribute, value, palette, delay, fade-in and fade-out. Three seconds as
    // the fifth must come back as the fade-in and leave the delay at zero, which catches swapped
    // times.
    const CPrxCueChangeRecord timed(3, CArgument::CArgumentOfFloat(0.5f), 2, CTime(), CTime(0, 0, 3), CTime());
    EXPECT_TRUE(timed.GetTime(CPrxCueChangeRecord::FadeIn).Equals(CTime(0, 0, 3)));
    EXPECT_TRUE(timed.GetTime(CPrxCueChangeRecord::Delay).Equals(CTime()));
    EXPECT_EQ(timed.GetPalette(), 2);
    EXPECT_LT(sizeof(CPrxCueChangeRecord), sizeof(CPrxCueChange));
}

} // namespace
