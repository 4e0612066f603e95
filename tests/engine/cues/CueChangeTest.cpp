// Cue changes and streams: fades per tick against a float32 model written in
// python from the rules, the stream's element, digests, default changes and
// the commands of both.
#include "CueRig.h"
#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <utility>
#include <string>
#include <vector>

using namespace cuetest;

namespace {

// The start value a capture from a fixture would have given.
void SetStart(CCueChange* change, const CArgument& value)
{
    // The accessor returns a const reference to the value inside the change, so the cast writes
    // straight into it. No fixture is captured in these tests, so whatever is put here is where
    // the fade begins.
    const_cast<CArgument&>(change->GetStartValue()) = value;
}

// One fade to run: start and target values, the times in seconds, the feature, and how many ticks
// of 0.025 s to compare. The tick count has to reach past the delay plus the fade, or the last
// answer is never checked.
struct FadeRow
{
    const char* name;
    float start;
    float target;
    double fadeIn;
    double fadeOut;
    double delay;
    uint32_t feature;
    int ticks;
};

class ChangeFade : public ::testing::TestWithParam<FadeRow>
{
};

// Each tick's stored value and answer against the model.
TEST_P(ChangeFade, FollowsTheFloat32Model)
{
    const FadeRow row = GetParam();
    CueRig rig;
    CCue* cue = rig.AddCue(row.delay, row.fadeIn, row.fadeOut);
    // Set comes before GetTarget(0), because no test step adds a target by itself: the target
    // exists once a value has been set for it.
    CCueChange* change = rig.Set(cue, 0, row.feature, Float(row.target));
    CCueTarget* target = rig.cuelist->GetTarget(0);
    SetStart(change, Float(row.start));

    // Nine significant digits are enough to carry a float32 through text without loss, so the
    // model starts from the same bits: 0.13f is passed as 0.129999995, not as 0.13.
    char arguments[256];
    std::snprintf(arguments, sizeof arguments, "fade %.9g %.9g %.9g %.9g %.9g %u 0.025 %d", row.start, row.target,
                  row.fadeIn, row.fadeOut, row.delay, row.feature, row.ticks);
    const auto model = RunModel(arguments);
    // The model prints one line per tick. The size is asserted because the loop below indexes the
    // lines by tick number.
    ASSERT_EQ(model.size(), static_cast<size_t>(row.ticks));
    // The time is worked out afresh as k * 0.025 instead of being added up, so no rounding error
    // gathers over the 210 ticks of the longest row.
    for (int k = 1; k <= row.ticks; ++k) {
        SCOPED_TRACE("tick " + std::to_string(k));
        // The value of the previous tick is taken away first, so anything found afterwards was
        // stored by this tick, and a tick that stores nothing can be told apart.
        target->RemoveValue(row.feature);
        const uint32_t answer = change->Tick(target, k * 0.025);
        const std::string& line = model[static_cast<size_t>(k - 1)];
        // A dash is the model's line for a tick inside the delay: the change answers 2, as it does
        // while fading, but stores no value. With a delay of 0.5 s, ticks 1 to 19 are of this
        // kind.
        if (line == "-") {
            EXPECT_EQ(answer, 2u);
            EXPECT_EQ(target->FindValue(row.feature), nullptr);
            continue;
        }
        // Reading with %f gives a float32, and the comparison below is exact on purpose: a fade
        // computed in double precision and rounded at the end could differ in the last bit.
        float value = 0;
        unsigned expectedAnswer = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%f %u", &value, &expectedAnswer), 2);
        ASSERT_NE(target->FindValue(row.feature), nullptr);
        EXPECT_EQ(target->FindValue(row.feature)->GetFloat(), value);
        EXPECT_EQ(answer, expectedAnswer);
    }
}

// Each row runs a little past its end: 90 ticks are 2.25 s for a fade of 2 s, and 210 are 5.25 s
// for one of 5 s. In the delayed row the end is at 0.5 + 0.33 = 0.83 s, between two ticks, and 45
// ticks reach 1.125 s.
INSTANTIATE_TEST_SUITE_P(Table, ChangeFade,
                         ::testing::Values(FadeRow{"DimmerUpUsesFadeIn", 0.2f, 0.8f, 2.0, 5.0, 0.0, 3, 90},
                                           FadeRow{"DimmerDownUsesFadeOutAndEndsThen", 0.8f, 0.2f, 2.0, 5.0, 0.0, 3, 210},
                                           FadeRow{"PositionFeatureAlwaysUsesFadeIn", 0.8f, 0.2f, 1.0, 3.0, 0.0, 0, 50},
                                           FadeRow{"DelayThenAwkwardFade", 0.13f, 0.47f, 0.33, 0.1, 0.5, 9, 45},
                                           FadeRow{"ZeroFadeSnaps", 0.0f, 1.0f, 0.0, 0.0, 0.0, 3, 3}),
                         [](const ::testing::TestParamInfo<FadeRow>& info) { return std::string(info.param.name); });

// The fade-in and fade-out differ by a factor of four, so the value at half a second shows which
// one was used: 0.5 / 1.0 gives an even mix, while 0.5 / 4.0 would give only an eighth.
TEST(CueChange, ColourFeaturesBlendAndUseTheFadeIn)
{
    for (uint32_t feature : {14u, 16u}) {
        CueRig rig;
        CCue* cue = rig.AddCue(0, 1.0, 4.0);
        const CArgument black = CArgument::CArgumentOfColourRgba(CColourRgba(0, 0, 0, 255));
        const CArgument white = CArgument::CArgumentOfColourRgba(CColourRgba(255, 255, 255, 255));
        // Falling from white to black: still the fade-in, 1 s.
        CCueChange* change = rig.Set(cue, 0, feature, black);
        SetStart(change, white);
        CCueTarget* target = rig.cuelist->GetTarget(0);
        EXPECT_EQ(change->Tick(target, 0.5), 2u);
        const CColourValue half = target->FindValue(feature)->GetColourAt(0);
        EXPECT_EQ(half, CColourValue::Mix(white.GetColourAt(0), black.GetColourAt(0), 0.5f));
        // The end comes at the fade-in's 1 s too, not at the fade-out's 4 s, and the last value is
        // the goal itself rather than a mix close to it.
        EXPECT_EQ(change->Tick(target, 1.0), 3u);
        EXPECT_TRUE(CArgument::Equals(*target->FindValue(feature), black));
    }
}

// A fade writes into the value the target already holds for the feature; what
// is left there from an older value of another kind must not show through.
TEST(CueChange, FadeOverAnOlderValueStoresWhatAFreshTargetGets)
{
    // A feature with a start and a goal of the same kind, one row for each kind of value that a
    // fade blends: a number, a coordinate and a colour.
    struct Row
    {
        const char* name;
        uint32_t feature;
        CArgument start;
        CArgument goal;
    };
    const Row rows[] = {
        {"dimmer", 3, Float(0.2f), Float(0.8f)},
        {"position", 0, CArgument::CArgumentOfCoordinate(CCoordinate(0.1f, 0.9f)),
         CArgument::CArgumentOfCoordinate(CCoordinate(0.7f, 0.3f))},
        {"colour", 14, CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0, 255)),
         CArgument::CArgumentOfColourRgba(CColourRgba(0, 0, 255, 255))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CueRig rig;
        CCue* cue = rig.AddCue(0, 1.0, 1.0);
        CCueChange* change = rig.Set(cue, 0, row.feature, row.goal);
        SetStart(change, row.start);
        CCueTarget* target = rig.cuelist->GetTarget(0);

        // The first tick runs with no value stored for the feature and gives the reference. For
        // the dimmer that is 0.2 + 0.4 * 0.6 = 0.44.
        target->RemoveValue(row.feature);
        ASSERT_EQ(change->Tick(target, 0.4), 2u);
        ASSERT_NE(target->FindValue(row.feature), nullptr);
        const CArgument fresh = *target->FindValue(row.feature);

        // The old value differs from the goal in all that a fade could forget to reset: a text
        // kind, a range of -3 to 7 and two colours, where the colour goal has one.
        CArgument older = CArgument::CArgumentOfString("left over");
        older.SetMinimum(-3.0f);
        older.SetMaximum(7.0f);
        older.AddColour(CColourValue(CColourRgba(1, 2, 3, 4)));
        older.AddColour(CColourValue(CColourRgba(5, 6, 7, 8)));
        target->SetValue(row.feature, older);
        // The same time as before, so the blend is the same and any difference from the fresh
        // value can only come from what was left over.
        ASSERT_EQ(change->Tick(target, 0.4), 2u);
        const CArgument* stored = target->FindValue(row.feature);
        ASSERT_NE(stored, nullptr);
        EXPECT_TRUE(CArgument::Equals(*stored, fresh));
        // Kind and range are checked one by one beside Equals, so the test does not depend on how
        // much of an argument Equals looks at.
        EXPECT_EQ(stored->GetKind(), row.goal.GetKind());
        EXPECT_EQ(stored->GetMinimum(), fresh.GetMinimum());
        EXPECT_EQ(stored->GetMaximum(), fresh.GetMaximum());
        // Reusing the stored value must still mark the target dirty, just as setting a value
        // would.
        EXPECT_TRUE(target->IsDirty());
    }
}

// A stepped feature has nothing between two values to blend, so it jumps when the delay is over
// but stays active for the fade-in.
TEST(CueChange, SteppedFeatureSnapsAfterDelayAndEndsWithFadeIn)
{
    CueRig rig;
    CCue* cue = rig.AddCue(0.5, 1.0, 0.2);
    CCueChange* change = rig.Set(cue, 0, 27, CArgument::CArgumentOfUnsigned(3));
    CCueTarget* target = rig.cuelist->GetTarget(0);
    // One tick before the delay ends nothing is stored. At 0.5 s the whole value is there, though
    // the answer remains 2.
    EXPECT_EQ(change->Tick(target, 0.475), 2u);
    EXPECT_EQ(target->FindValue(27), nullptr);
    EXPECT_EQ(change->Tick(target, 0.5), 2u);
    EXPECT_EQ(target->FindValue(27)->GetUnsigned(), 3u);
    // The end is delay plus fade-in, 0.5 + 1.0 = 1.5 s. Had the fade-out of 0.2 s counted, the
    // change would have ended at 0.7 s.
    EXPECT_EQ(change->Tick(target, 1.475), 2u);
    EXPECT_EQ(change->Tick(target, 1.5), 3u);
}

TEST(CueChange, CancelledChangeStoresNothing)
{
    CueRig rig;
    CCue* cue = rig.AddCue(0, 1.0, 1.0);
    CCueChange* change = rig.Set(cue, 0, 3, Float(1.0f));
    CCueTarget* target = rig.cuelist->GetTarget(0);
    // A cancelled change answers 3, finished, at a time when its fade would be half done, so
    // whoever ticks it can drop it without a value reaching the target.
    change->Cancel();
    EXPECT_EQ(change->Tick(target, 0.5), 3u);
    EXPECT_EQ(target->FindValue(3), nullptr);
    // Cancelling lasts only until the change is armed again; the same tick time then fades as
    // usual.
    change->Rearm();
    EXPECT_EQ(change->Tick(target, 0.5), 2u);
    EXPECT_NE(target->FindValue(3), nullptr);
}

TEST(CueChange, OwnTimesMarkChangeStreamAndCueModified)
{
    for (int32_t command : {ECommand::SetDelay, ECommand::SetFadeIn, ECommand::SetFadeOut}) {
        CueRig rig;
        CCue* cue = rig.AddCue();
        CCueChange* change = rig.Set(cue, 0, 3, Float(1.0f));
        // Cleared after the set-up, so the cue's flag seen below can only have been raised by the
        // command, passed up from the change through its stream.
        cue->SetModified(false);
        ASSERT_FALSE(cue->IsModified());
        CMacro macro(EObjectType::CueChange, command);
        macro.SetValue(CArgument::CArgumentOfTime(CTime(2.5)));
        change->OnMacro(macro);
        EXPECT_TRUE(change->IsModified()) << command;
        EXPECT_TRUE(change->GetStream()->IsModified()) << command;
        EXPECT_TRUE(cue->IsModified()) << command;
        EXPECT_TRUE(rig.cuelist->IsModified()) << command;
    }
}

// A float outside the range of int32 has no defined conversion in C++, and neither has NaN or an
// infinity, so such values must be turned away before the cast.
TEST(CueChange, PaletteCommandIgnoresNonFiniteAndOutOfRangeFloats)
{
    struct Row
    {
        float value;
        int32_t palette;
    };
    // The rows that expect 7 are the refused ones, which leave the palette set beforehand. Of the
    // accepted ones, 4.9 loses its fraction and becomes 4, and -1 stands for no palette.
    const Row rows[] = {
        {4.9f, 4}, {-1.0f, -1}, {NAN, 7}, {INFINITY, 7}, {-INFINITY, 7}, {1e30f, 7}, {-1e30f, 7}, {255.0f, 255},
    };
    for (const Row& row : rows) {
        CueRig rig;
        CCueChange* change = rig.Set(rig.AddCue(), 0, 3, Float(1.0f));
        change->SetPalette(7);
        CMacro macro(EObjectType::CueChange, 146);
        macro.SetValue(Float(row.value));
        change->OnMacro(macro);
        EXPECT_EQ(change->GetPalette(), row.palette) << row.value;
    }
}

TEST(CueChange, SetArgumentDropsThePaletteReference)
{
    CueRig rig;
    CCueChange* change = rig.Set(rig.AddCue(), 0, 3, Float(1.0f));
    change->SetPalette(4);
    // Cleared after SetPalette, so the list checked at the end holds only what the command itself
    // sent out.
    rig.manager.Clear();
    CMacro macro(EObjectType::CueChange, ECommand::ccSetArgument);
    // The value equals the one the change was made with. The reference must go all the same, so a
    // check for an unchanged value may not end the command early.
    macro.SetValue(Float(1.0f));
    change->OnMacro(macro);
    EXPECT_EQ(change->GetPalette(), -1);
    // Comparing the whole list also shows that one command gives exactly one notification,
    // although both the value and the palette reference are concerned.
    EXPECT_EQ(rig.manager.Notifications(EObjectType::CueChange), std::vector<uint32_t>{78});
}

// A new mirror asks for the whole change with one request: the answers are
// those of each read asked alone, in the order a mirror used to ask them.
TEST(CueChange, OneRequestForTheWholeChangeAnswersAsEachReadAlone)
{
    struct SRow
    {
        const char* name;
        bool ownTimes;
        int32_t palette;
    };
    for (const SRow& row : {SRow{"own times and a palette", true, 12}, SRow{"the times it reads by default", false, -1}}) {
        SCOPED_TRACE(row.name);
        CueRig rig;
        // This cue only takes position 0, so the tested change belongs to the cue at position 1,
        // the number put into index 1 below.
        rig.AddCue();
        CCueChange* change = rig.Set(rig.AddCue(), 0, 14, Float(0.75f));
        if (row.ownTimes) {
            change->SetDelay(CTime(0.5));
            change->SetFadeIn(CTime(2.0));
            change->SetFadeOut(CTime(4.0));
        }
        if (row.palette != -1)
            change->SetPalette(row.palette);
        // Sends one command straight to the change and returns its replies. The manager is cleared
        // each time, so answers to an earlier request are not counted again. The indices pick
        // nothing here, since the change is called directly; they serve the comparison of the
        // replies.
        const auto ask = [&](int32_t command) {
            CMacro macro(EObjectType::CueChange, command);
            macro.SetIndex0(0);
            macro.SetIndex1(1);
            macro.SetIndex2(0);
            macro.SetIndex3(0);
            rig.manager.Clear();
            change->OnMacro(macro);
            return rig.manager.Replies();
        };
        const std::vector<CMacro> whole = ask(ECommand::ccGetInitialInfo);
        // The order of this list is part of what is tested: attribute, argument, palette, delay,
        // fade-in, fade-out. The replies to the single request are compared with it position by
        // position.
        std::vector<CMacro> each;
        for (int32_t command : {static_cast<int32_t>(ECommand::GetAttribute), static_cast<int32_t>(ECommand::GetArgument),
                                145, static_cast<int32_t>(ECommand::GetDelay), static_cast<int32_t>(ECommand::GetFadeIn),
                                static_cast<int32_t>(ECommand::GetFadeOut)})
            for (const CMacro& reply : ask(command))
                each.push_back(reply);
        // Both sizes are asserted before the loop, which indexes the two lists together, and
        // before the fixed positions read at the end.
        ASSERT_EQ(whole.size(), 6u);
        ASSERT_EQ(each.size(), 6u);
        for (size_t i = 0; i < whole.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(whole[i].GetObjectType(), EObjectType::CueChange);
            EXPECT_EQ(whole[i].GetCommand(), each[i].GetCommand());
            for (int n = 0; n < CMacro::kIndexCount; ++n)
                EXPECT_EQ(whole[i].GetIndex(n), each[i].GetIndex(n));
            EXPECT_TRUE(CArgument::Equals(whole[i].GetValue(), each[i].GetValue()));
        }
        // The values themselves, not only their agreement.
        EXPECT_EQ(whole[0].GetValue().GetUnsigned(), 14u);
        EXPECT_FLOAT_EQ(whole[1].GetValue().GetFloat(), 0.75f);
        // The palette number travels as a float, 12 as 12.0, and a change without a palette
        // answers -1 instead of leaving the reply out.
        EXPECT_FLOAT_EQ(whole[2].GetValue().GetFloat(), static_cast<float>(row.palette));
        // A change that was given no times still answers with times, 1 s each, so the request
        // yields six replies in both rows.
        EXPECT_TRUE(whole[3].GetValue().GetClockTime().Equals(CTime(row.ownTimes ? 0.5 : 1.0)));
        EXPECT_TRUE(whole[5].GetValue().GetClockTime().Equals(CTime(row.ownTimes ? 4.0 : 1.0)));
    }
}

TEST(CueStream, WritesASortedCopyAndKeepsItsOwnOrder)
{
    CueRig rig;
    CCue* cue = rig.AddCue();
    // Added in the order 9, 3, 27 so that the stored order differs from the written one, which
    // goes by attribute number: 3, 9, 27.
    rig.Set(cue, 0, 9, Float(0.5f));
    rig.Set(cue, 0, 3, Float(1.0f));
    CCueChange* gobo = rig.Set(cue, 0, 27, CArgument::CArgumentOfUnsigned(1));
    gobo->SetPalette(4);
    CCueStream* stream = cue->GetStream(0);
    TiXmlElement element("stream");
    stream->WriteXml(&element);
    std::vector<std::string> written;
    for (const TiXmlElement* change = element.FirstChildElement("change"); change;
         change = change->NextSiblingElement("change"))
        written.push_back(change->Attribute("attribute"));
    EXPECT_EQ(written, (std::vector<std::string>{"Dimmer", "Zoom", "Gobo 1"}));
    // A change that refers to a palette writes the reference alone. Its own value, set above, is
    // left out of the element.
    const TiXmlElement* last = element.FirstChildElement("change")->NextSiblingElement()->NextSiblingElement();
    EXPECT_STREQ(last->Attribute("palette"), "4");
    EXPECT_EQ(last->FirstChildElement("argument"), nullptr);
    // The list the mirrors address by position is unchanged.
    EXPECT_EQ(stream->GetChange(0)->GetAttribute(), 9u);
    // Sorting the stream itself while writing would move these positions, and a mirror's next
    // command by index would then reach the wrong change.
    EXPECT_EQ(stream->GetChange(1)->GetAttribute(), 3u);
    EXPECT_EQ(stream->GetChange(2)->GetAttribute(), 27u);
    // New changes follow the cue and write no times.
    EXPECT_EQ(element.FirstChildElement("change")->Attribute("delay"), nullptr);
    EXPECT_EQ(element.FirstChildElement("change")->Attribute("global_delay"), nullptr);
}

TEST(CueStream, ReadingTable)
{
    struct Row
    {
        const char* name;
        const char* xml;
        std::vector<uint32_t> features;
    };
    // Names are matched without regard to case, so "parked" is read as 60 and "zoom" repeats
    // "Zoom". An element without a known name is skipped and does not stop the ones after it.
    const Row rows[] = {
        {"comment then change gives one change",
         "<stream><!-- note --><change attribute=\"Dimmer\"><argument type=\"Float\">0.5</argument></change></stream>",
         {3}},
        {"pretty printed adds nothing",
         "<stream>\n  <change attribute=\"Zoom\">\n    <argument type=\"Float\">0.5</argument>\n  </change>\n</stream>",
         {9}},
        {"older name", "<stream><change attribute=\"Colour mix\"/></stream>", {14}},
        {"unknown name is left out", "<stream><change attribute=\"Nothing\"/><change attribute=\"Zoom\"/></stream>",
         {9}},
        {"no name is left out", "<stream><change/></stream>", {}},
        {"Parked before another change stays",
         "<stream><change attribute=\"parked\"/><change attribute=\"Zoom\"/></stream>", {60, 9}},
        {"one change of an attribute named twice",
         "<stream><change attribute=\"Zoom\"/><change attribute=\"zoom\" palette=\"2\"/></stream>", {9}},
    };
    for (const Row& row : rows) {
        CueRig rig;
        CCue* cue = rig.AddCue();
        // A cue has a stream for each target of its cuelist, so the target is added before stream
        // 0 is asked for.
        rig.cuelist->AddTarget("Spot 1", true);
        auto document = Parse(row.xml);
        cue->GetStream(0)->ReadXml(document->RootElement());
        std::vector<uint32_t> features;
        for (uint32_t i = 0; i < cue->GetStream(0)->GetChangeCount(); ++i)
            features.push_back(cue->GetStream(0)->GetChange(i)->GetAttribute());
        EXPECT_EQ(features, row.features) << row.name;
    }
}

TEST(CueStream, ChangeReadsOwnTimesAndFollowFlags)
{
    CueRig rig;
    CCue* cue = rig.AddCue(0, 3.0, 3.0);
    rig.cuelist->AddTarget("Spot 1", true);
    // Three cases in one element: the fade-in has its own 2.5 s and the exact text "false", the
    // delay has "False" with a capital, and the fade-out says nothing and so follows the cue's 3
    // s.
    auto document = Parse("<stream><change attribute=\"Dimmer\" palette=\"x\" fade_in=\"00-00-02-50\" "
                          "global_fade_in=\"false\" global_delay=\"False\"/></stream>");
    cue->GetStream(0)->ReadXml(document->RootElement());
    const CCueChange* change = cue->GetStream(0)->GetChange(0);
    EXPECT_EQ(change->GetPalette(), CCueChange::kUnreadPalette) << "a palette that is no number names none";
    EXPECT_EQ(change->GetTargetValue(), change->GetValue());
    EXPECT_DOUBLE_EQ(change->GetFadeIn().GetTotalSeconds(), 2.5);
    EXPECT_DOUBLE_EQ(change->GetFadeOut().GetTotalSeconds(), 3.0);
    EXPECT_TRUE(change->FollowsDelay()) << "only the exact text false clears a flag";
    TiXmlElement element("stream");
    cue->GetStream(0)->WriteXml(&element);
    const TiXmlElement* written = element.FirstChildElement("change");
    EXPECT_STREQ(written->Attribute("palette"), "x") << "written back as it was read";
    EXPECT_STREQ(written->Attribute("fade_in"), "00-00-02-50");
    EXPECT_STREQ(written->Attribute("global_fade_in"), "false");
    // A flag that still holds is not written, so the "False" that was read is not carried into the
    // new element.
    EXPECT_EQ(written->Attribute("global_delay"), nullptr);
}

// "%u" text of each of a digest's five words, as a parent feeds it.
std::string DigestWordsHex(const CDigest& digest)
{
    // The words are joined as decimal text with nothing between them: words 1 and 23 would give
    // "123", sent to the model as "313233".
    std::string text;
    for (int i = 0; i < 5; ++i)
        text += std::to_string(digest.GetWord(i));
    std::string hex;
    char byte[3];
    // The bytes are taken as unsigned, since a negative char would be widened with its sign and
    // print as eight digits, more than the buffer holds.
    for (unsigned char c : text) {
        std::snprintf(byte, sizeof byte, "%02x", c);
        hex += byte;
    }
    return hex;
}

std::string Hex(const std::string& text)
{
    // Hex keeps spaces and other special characters out of the model's command line: the text "14"
    // is sent as "3134".
    std::string hex;
    char byte[3];
    for (unsigned char c : text) {
        std::snprintf(byte, sizeof byte, "%02x", c);
        hex += byte;
    }
    return hex;
}

TEST(CueStream, DigestsMatchSha1OfTheFedBytes)
{
    CueRig rig;
    CCue* cue = rig.AddCue(1.0, 2.0, 3.0);
    cue->SetLabel("Intro");
    CCueChange* colour = rig.Set(cue, 0, 14, CArgument::CArgumentOfColourRgba(CColourRgba(10, 20, 30, 255)));
    CCueChange* dimmer = rig.Set(cue, 0, 3, Float(0.123456f));
    // A change: its feature as "%i", then its value's storage text.
    EXPECT_EQ(colour->GetDigest().ToText(), RunModel("sha1 " + Hex("14" + colour->GetValue().ToText()))[0]);
    EXPECT_EQ(dimmer->GetDigest().ToText(), RunModel("sha1 " + Hex("3" + Float(0.123456f).ToText()))[0]);
    // A stream: its changes' digests, word by word as "%u".
    CCueStream* stream = cue->GetStream(0);
    // The colour comes first because it was added first. The digest follows the stream's stored
    // order, not the sorted order in which the stream is written.
    EXPECT_EQ(stream->GetDigest().ToText(),
              RunModel("sha1 " + DigestWordsHex(colour->GetDigest()) + DigestWordsHex(dimmer->GetDigest()))[0]);
    // A cue: position, wait, delay, fades, condition, label, then its streams.
    const std::string fed = Hex("00-00-00-00" "00-00-00-00" "00-00-01-00" "00-00-02-00" "00-00-03-00" "0" "Intro") +
                            DigestWordsHex(stream->GetDigest());
    EXPECT_EQ(cue->GetDigest().ToText(), RunModel("sha1 " + fed)[0]);
    // Values the display text shows alike (both 50 %) still differ.
    dimmer->SetValue(Float(0.5f));
    const CDigest before = dimmer->GetDigest();
    dimmer->SetValue(Float(0.504f));
    // The equal display texts show why a digest has to be fed the storage text: made from the
    // display text, it would miss the step from 0.5 to 0.504.
    EXPECT_EQ(Float(0.5f).ToDisplayText(), Float(0.504f).ToDisplayText());
    EXPECT_TRUE(dimmer->GetDigest().Differs(before));
}

// The first cue does not mention Zoom, which only the third one sets. When the list starts over,
// the first cue therefore has to bring Zoom back, and it does so with a default change made for
// the run and kept apart from its own changes.
TEST(CueStream, FirstCueReturnsLaterFeaturesHomeWithoutListingThem)
{
    CueRig rig;
    CCue* first = rig.AddCue(0, 2.0, 2.0);
    rig.AddCue();
    CCue* third = rig.AddCue();
    rig.Set(first, 0, 3, Float(1.0f));
    rig.Set(third, 0, 9, Float(0.8f)); // Zoom, whose home is 0.5
    CCueStream* stream = first->GetStream(0);
    CCueTarget* target = rig.cuelist->GetTarget(0);
    for (int run = 0; run < 3; ++run) {
        // Each run is cut short; the next one starts with one default, not more.
        stream->Rearm();
        EXPECT_EQ(stream->Tick(target, 0.0), 1u);
        EXPECT_EQ(stream->GetDefaultChangeCount(), 1u) << "run " << run;
    }
    // At 2 s the fade-in is over. The default change is dropped with the end of the run, while the
    // home value it reached stays in the target.
    EXPECT_EQ(stream->Tick(target, 2.0), 3u);
    EXPECT_EQ(stream->GetDefaultChangeCount(), 0u);
    EXPECT_FLOAT_EQ(target->FindValue(9)->GetFloat(), 0.5f);
    // The default change is neither counted nor written. Otherwise running a cue would alter the
    // show that is saved afterwards.
    EXPECT_EQ(stream->GetChangeCount(), 1u);
    TiXmlElement element("stream");
    stream->WriteXml(&element);
    EXPECT_EQ(element.FirstChildElement("change")->NextSiblingElement(), nullptr);
}

TEST(CueStream, RemovingARunningChangeKeepsTheLastStoredValue)
{
    CueRig rig;
    CCue* cue = rig.AddCue(0, 1.0, 1.0);
    CCueChange* change = rig.Set(cue, 0, 3, Float(1.0f));
    CCueStream* stream = cue->GetStream(0);
    CCueTarget* target = rig.cuelist->GetTarget(0);
    (void)change;
    stream->Tick(target, 0.5);
    // A running change is held in the active list as well as in the stream, so removing it has to
    // take it out of both, or the next tick would still reach it.
    ASSERT_EQ(stream->GetActiveChanges().size(), 1u);
    const float held = target->FindValue(3)->GetFloat();
    stream->RemoveChangeOfAttribute(3);
    EXPECT_TRUE(stream->GetActiveChanges().empty());
    // With its only change gone the stream answers 3 at once, in the middle of the fade, and the
    // target keeps the value of the tick at 0.5 s.
    EXPECT_EQ(stream->Tick(target, 0.6), 3u);
    EXPECT_FLOAT_EQ(target->FindValue(3)->GetFloat(), held);
}

} // namespace

namespace {

std::string Printed(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    // Stream printing leaves out line breaks and indentation, so two elements can be compared as
    // plain strings.
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.CStr();
}

// The stream element read into a new cue's first stream and written again.
std::string ReadAndWritten(CueRig& rig, const std::string& xml)
{
    // Each call takes a new cue, whose stream is still empty, so a second reading cannot pass by
    // finding changes from the first.
    CCue* cue = rig.AddCue();
    auto document = Parse(xml);
    cue->GetStream(0)->ReadXml(document->RootElement());
    TiXmlElement element("stream");
    cue->GetStream(0)->WriteXml(&element);
    return Printed(element);
}

} // namespace

// A change holds its own times and the text of a palette reference that
// names no palette only when it has them: every such field and every value
// a change carries is written back byte for byte.
TEST(CueChange, EveryFieldOfAChangeIsWrittenBackAsItWasRead)
{
    std::vector<std::string> rows;
    // A value of each kind a change carries, as the values write themselves.
    CFxValue shape;
    shape.SetShape(2);
    shape.SetSize(0.5f);
    // The extremes matter here: minus zero has to keep its sign, and 4294967295 is the largest
    // 32-bit unsigned number, which a detour through a signed int or a float would spoil.
    const std::pair<const char*, CArgument> values[] = {
        {"Dimmer", Float(0.25f)},
        {"Dimmer", Float(-0.0f)},
        {"Colour RGB", CArgument::CArgumentOfColourRgba(CColourRgba(16, 32, 255))},
        {"Gobo 1", CArgument::CArgumentOfUnsigned(4294967295u)},
        {"Position", CArgument::CArgumentOfCoordinate(CCoordinate(0.25f, 0.75f))},
        {"Dimmer", CArgument::CArgumentOfShape(shape)},
        {"Dimmer", CArgument::CArgumentOfTime(CTime(2.5))},
        {"Dimmer", CArgument::CArgumentOfString("a text")},
    };
    for (const auto& [attribute, value] : values) {
        TiXmlElement change("change");
        change.SetAttribute("attribute", attribute);
        value.WriteXml(&change);
        rows.push_back(Printed(change));
    }
    // 4294967296 is one more than 32 bits can hold. Like "x" and -5 it names no palette, and its
    // text has to come back unchanged instead of being wrapped or cut.
    for (const char* row : {
        "<change attribute=\"Dimmer\" palette=\"4\" />",
        "<change attribute=\"Dimmer\" palette=\"0\" />",
        "<change attribute=\"Dimmer\" palette=\"4294967296\" />",
        "<change attribute=\"Dimmer\" palette=\"x\" />",
        // A value beside a reference that names no palette, which the change
        // plays.
        "<change attribute=\"Dimmer\" palette=\"4294967296\"><argument type=\"Float\">0.5000</argument></change>",
        "<change attribute=\"Dimmer\" palette=\"-5\"><argument type=\"Float\">0.5000</argument></change>",
        "<change attribute=\"Dimmer\" delay=\"00-00-02-50\" global_delay=\"false\"><argument type=\"Float\">1.0000</argument></change>",
        "<change attribute=\"Dimmer\" fade_in=\"-00-01-00-00\" global_fade_in=\"false\"><argument type=\"Float\">1.0000</argument></change>",
        "<change attribute=\"Dimmer\" fade_out=\"01-02-03-04\" global_fade_out=\"false\"><argument type=\"Float\">1.0000</argument></change>",
        // Own times equal to those a change starts with.
        "<change attribute=\"Dimmer\" delay=\"00-00-01-00\" fade_in=\"00-00-01-00\" fade_out=\"00-00-01-00\" "
        "global_delay=\"false\" global_fade_in=\"false\" global_fade_out=\"false\"><argument type=\"Float\">1.0000</argument></change>",
        "<change attribute=\"Dimmer\" palette=\"x\" delay=\"00-00-00-00\" fade_in=\"00-00-09-90\" fade_out=\"00-00-00-10\" "
        "global_delay=\"false\" global_fade_in=\"false\" global_fade_out=\"false\" />",
         })
        rows.push_back(row);
    for (const std::string& change : rows) {
        SCOPED_TRACE(change);
        CueRig rig;
        rig.cuelist->AddTarget("Spot 1", true);
        const std::string stream = "<stream>" + change + "</stream>";
        auto document = Parse(stream);
        ASSERT_NE(document->RootElement(), nullptr);
        // The first result is compared with the parsed input printed by the same printer, so
        // spacing in the rows above does not matter. The second pass shows that the written text
        // is stable.
        const std::string once = ReadAndWritten(rig, stream);
        EXPECT_EQ(once, Printed(*document->RootElement()));
        EXPECT_EQ(ReadAndWritten(rig, once), once);
    }
}

// Setting, clearing and copying the fields a change holds only when it has
// them: a copy takes them all, a change of one leaves the other alone, and
// clearing gives what a change that never had them writes.
TEST(CueChange, OwnTimesAndAnUnreadPaletteAreSetClearedAndCopied)
{
    const std::string full = "<stream><change attribute=\"Dimmer\" palette=\"x\" delay=\"00-00-02-00\" "
                             "fade_in=\"00-00-03-00\" fade_out=\"00-00-04-00\" global_delay=\"false\" "
                             "global_fade_in=\"false\" global_fade_out=\"false\" /></stream>";
    const auto written = [](const CCueChange* change) {
        TiXmlElement element("change");
        change->WriteXml(&element);
        return Printed(element);
    };
    CueRig rig;
    rig.cuelist->AddTarget("Spot 1", true);
    CCue* cue = rig.AddCue();
    auto document = Parse(full);
    cue->GetStream(0)->ReadXml(document->RootElement());
    CCueChange* source = cue->GetStream(0)->GetChange(0);
    const std::string sourceText = written(source);

    // Copied onto a plain change: everything comes along.
    CCueChange* copy = rig.Set(cue, 0, 9, Float(0.5f));
    // The settings must be copied by value. If both changes shared one block of own times, the 7 s
    // set on the copy below would show up in the source.
    copy->CopySettings(*source);
    // The copy is given the source's attribute, Dimmer, so that the two written elements can be
    // compared as a whole.
    copy->SetAttribute(3);
    EXPECT_EQ(written(copy), sourceText);
    // The copy's own times change; the source's stay.
    copy->SetFadeIn(CTime(7.0));
    EXPECT_DOUBLE_EQ(copy->GetOwnFadeIn().GetTotalSeconds(), 7.0);
    EXPECT_DOUBLE_EQ(source->GetOwnFadeIn().GetTotalSeconds(), 3.0);
    EXPECT_EQ(written(source), sourceText);
    // A palette number clears the unread text of the copy only.
    copy->SetPalette(5);
    EXPECT_EQ(copy->GetPalette(), 5);
    EXPECT_NE(written(copy).find("palette=\"5\""), std::string::npos);
    EXPECT_EQ(written(source), sourceText);
    // A value drops the palette reference altogether.
    copy->SetValue(Float(0.5f));
    EXPECT_EQ(written(copy).find("palette"), std::string::npos);

    // A plain change copied over one that has them: none are left.
    CCueChange* plain = rig.Set(cue, 0, 9, Float(0.5f));
    const std::string plainText = written(plain);
    CCueChange* target = rig.Set(cue, 0, 27, Float(0.5f));
    // First filled with own times and an unread palette text, then overwritten from a change
    // without them: copying has to remove such fields as well as add them.
    target->CopySettings(*source);
    target->CopySettings(*plain);
    target->SetAttribute(9);
    EXPECT_EQ(written(target), plainText);
    // Without own times a change reads as 1 s, the value it starts with, and not as the 2 s delay
    // copied in before.
    EXPECT_DOUBLE_EQ(target->GetOwnDelay().GetTotalSeconds(), 1.0);
    EXPECT_EQ(target->GetPalette(), -1);

    // Times set by command on a change that follows the cue: kept and
    // answered, and written once the change stops following.
    const struct
    {
        // A set command, the get command that must answer it, and the time in seconds. The 0 s and
        // the 1 s are there because neither zero nor the starting value may be taken for no time
        // having been set.
        int32_t set;
        int32_t get;
        double seconds;
    } commands[] = {{ECommand::SetDelay, ECommand::GetDelay, 2.5},
                    {ECommand::SetFadeIn, ECommand::GetFadeIn, 0.0},
                    {ECommand::SetFadeOut, ECommand::GetFadeOut, 1.0}};
    for (const auto& command : commands) {
        CCueChange* change = rig.Set(cue, 0, 3, Float(1.0f));
        CMacro set(EObjectType::CueChange, command.set);
        set.SetValue(CArgument::CArgumentOfTime(CTime(command.seconds)));
        change->OnMacro(set);
        // Clears whatever the set command sent, so the single reply counted below is the answer to
        // the get command.
        rig.manager.Clear();
        CMacro get(EObjectType::CueChange, command.get);
        change->OnMacro(get);
        const std::vector<CMacro> replies = rig.manager.Replies();
        ASSERT_EQ(replies.size(), 1u) << command.set;
        EXPECT_DOUBLE_EQ(replies[0].GetValue().GetTime().GetTotalSeconds(), command.seconds) << command.set;
    }
}
