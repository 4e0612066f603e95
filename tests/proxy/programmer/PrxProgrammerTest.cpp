// The programmer's mirror: streams and changes made as long as the engine's
// counts, surplus proxies taken from the front and every child asked again,
// a stream removed from the middle followed by the proxies that stay, the
// two commands the user interface sends, and streams that let go of a
// fixture proxy as it goes. The fixture proxies come from the hub's own
// fixture-manager proxy fed with engine reports; what the mirror sends is
// read back from a part in the engine's programmer slot.

#include "../ProxyTestSupport.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/programmer/PrxProgrammerChange.h"
#include "proxy/programmer/PrxProgrammerStream.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <utility>
#include <vector>

using namespace proxytest;

namespace {

// "type command index0.index1 value", an unsigned value as its number.
class CWritingPart : public CEnginePart
{
public:
    explicit CWritingPart(CEnginePart* parent) : CEnginePart(parent, EObjectType::Programmer) {}
    // Turns a macro into one line of text. Kinds other than unsigned go through GetString, so a
    // request without a value ends in a space: asking for the count gives "57 1 -1.-1 ", while
    // knocking out attribute 15 gives "57 12 -1.-1 15".
    void OnMacro(const CMacro& macro) override
    {
        const CArgument& value = macro.GetValue();
        seen.push_back(std::to_string(macro.GetObjectType()) + " " + std::to_string(macro.GetCommand()) + " " +
                       std::to_string(macro.GetIndex0()) + "." + std::to_string(macro.GetIndex1()) + " " +
                       (value.GetKind() == ArgumentKind::Unsigned ? std::to_string(value.GetUnsigned())
                                                                  : value.GetString()));
    }
    // Grows in order of arrival until Posted takes it away.
    std::vector<std::string> seen;
};

// An index of -1 stands for a level that does not apply: a stream has no change index, and the
// programmer itself has neither index.
CMacro Reply(int32_t type, int32_t command, int32_t index0, int32_t index1, const CArgument& value)
{
    CMacro macro = MakeMacro(type, command, index0);
    macro.SetIndex1(index1);
    macro.SetValue(value);
    return macro;
}

CMacro Unsigned(int32_t type, int32_t command, int32_t index0, int32_t index1, uint32_t value)
{
    return Reply(type, command, index0, index1, CArgument::CArgumentOfUnsigned(value));
}

// The requests a stream at the position makes when it is refreshed.
std::vector<std::string> StreamAsks(int32_t position)
{
    // The space at the end belongs to the text, because a request carries no value and
    // CWritingPart writes the space before it regardless.
    const std::string at = std::to_string(position) + ".-1 ";
    return {"58 1 " + at, "58 132 " + at};
}

// The requests a change makes when it is refreshed.
std::vector<std::string> ChangeAsks(int32_t stream, int32_t change)
{
    const std::string at = std::to_string(stream) + "." + std::to_string(change) + " ";
    return {"59 58 " + at, "59 130 " + at};
}

// Keeps the order of its parts. The tests compare whole lists, so the order in which streams and
// changes are asked is checked along with the requests.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Plays the engine from both sides. Give hands replies and notifications straight to the hub, and
// Posted reads what the mirror sent back. No engine thread answers by itself, so each test decides
// which answers arrive and when.
class PrxProgrammerTest : public ::testing::Test
{
protected:
    PrxProgrammerTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  // The other slots stay empty; the tests need just the part that receives what
                  // the programmer mirror sends.
                  if (slot != EPartSlot::Programmer)
                      return made;
                  part = new CWritingPart(&owner);
                  made.object = part;
                  made.part = part;
                  // The slot owns the part through this function. Clearing the pointer as well
                  // keeps the fixture from holding the address of a deleted part.
                  made.destroy = [this] {
                      delete part;
                      part = nullptr;
                  };
                  return made;
              },
              false)
        , hub(&engine, ProxyFactory())
        , fixtures(*hub.GetFixtureManager())
        , programmer(*hub.GetProgrammer())
    {
        // The fixtures come first because a stream finds its fixture by label, and a label without
        // a proxy leaves the stream without a fixture.
        Patch({"A", "B", "C", "D"});
        observer.Observe(&programmer);
    }

    void Give(const std::vector<CMacro>& macros) { hub.Receive(BatchOf(macros)); }

    // The count goes ahead of the labels, since a label is addressed to a position that has to
    // exist. Called again with fewer labels, it shortens the list from the back and relabels the
    // rest.
    void Patch(const std::vector<std::string>& labels)
    {
        Give({Unsigned(EObjectType::FixtureManager, ECommand::GetCount, -1, -1,
                       static_cast<uint32_t>(labels.size()))});
        for (size_t i = 0; i < labels.size(); ++i)
            Give({Reply(EObjectType::Fixture, ECommand::GetLabel, static_cast<int32_t>(i), -1,
                        CArgument::CArgumentOfString(labels[i]))});
    }

    // Searches anew at each call, so a test gets the proxy that carries the label now, even after
    // Patch has changed the list.
    CPrxFixtureSub* Fixture(const std::string& label) const { return fixtures.FindByLabel(label); }

    void Streams(uint32_t count) { Give({Unsigned(EObjectType::Programmer, ECommand::GetCount, -1, -1, count)}); }

    // The answer to a stream's request for its fixture. It carries a label and no index, so an
    // unknown label such as "nowhere" takes the fixture away from the stream.
    void StreamFixture(int32_t position, const std::string& label)
    {
        Give({Reply(EObjectType::ProgrammerStream, ECommand::GetFixture, position, -1,
                    CArgument::CArgumentOfString(label))});
    }

    // The engine's streams as (fixture label, attributes with float values).
    void Fill(const std::vector<std::pair<std::string, std::vector<std::pair<uint32_t, float>>>>& streams)
    {
        // Works from the outside in: stream count, fixture, change count, then attribute and
        // value. Each count makes the proxies that the next replies address, and a reply to a
        // position that does not exist is ignored.
        Streams(static_cast<uint32_t>(streams.size()));
        for (size_t i = 0; i < streams.size(); ++i) {
            const int32_t s = static_cast<int32_t>(i);
            StreamFixture(s, streams[i].first);
            Give({Unsigned(EObjectType::ProgrammerStream, ECommand::GetCount, s, -1,
                           static_cast<uint32_t>(streams[i].second.size()))});
            for (size_t j = 0; j < streams[i].second.size(); ++j) {
                const int32_t c = static_cast<int32_t>(j);
                Give({Unsigned(EObjectType::ProgrammerChange, ECommand::GetAttribute, s, c, streams[i].second[j].first),
                      Reply(EObjectType::ProgrammerChange, ECommand::GetValue, s, c,
                            CArgument::CArgumentOfFloat(streams[i].second[j].second))});
            }
        }
        // Throws away the requests that filling caused, so the next Posted shows what the test
        // itself brought about.
        Posted();
    }

    // Drains the engine's inbox first, since a request reaches the part only then. Taking the list
    // also empties it, so each call returns what was sent since the one before.
    std::vector<std::string> Posted()
    {
        engine.DrainInbox();
        return std::exchange(part->seen, {});
    }

    // Declared ahead of the engine, whose slot functions write to it. It is therefore set to null
    // before they can run and still exists when the engine is taken down.
    CWritingPart* part = nullptr;
    TestEngine engine;
    TestHub hub;
    CPrxFixtureManager& fixtures;
    CPrxProgrammer& programmer;
    CountingObserver observer;
};

TEST_F(PrxProgrammerTest, ANotificationAsksForTheCountAndTheCountForEveryStream)
{
    Give({Unsigned(EObjectType::Programmer, ECommand::Notify, -1, -1, NOTIFY_LIST)});
    EXPECT_EQ(Posted(), (std::vector<std::string>{"57 1 -1.-1 "}));
    Give({Unsigned(EObjectType::Programmer, ECommand::Notify, -1, -1, NOTIFY_RELEASE)});
    EXPECT_TRUE(Posted().empty());
    // The list notification given before is missing here: it only led to a request. Observers hear
    // of the list once a count that differs has arrived.
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_RELEASE}));

    observer.heard.clear();
    Streams(2);
    EXPECT_EQ(Posted(), Join({StreamAsks(0), StreamAsks(1)}));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));

    // The same count again: no list change, every stream asked again.
    observer.heard.clear();
    Streams(2);
    EXPECT_EQ(Posted(), Join({StreamAsks(0), StreamAsks(1)}));
    EXPECT_TRUE(observer.heard.empty());
}

TEST_F(PrxProgrammerTest, StreamsAddedAtTheEngineEndAreAskedAloneAndAnAskedCountAsksThemAll)
{
    // The engine reports every stream it adds; asking every stream at every
    // report asked a million questions when a palette met 1,500 items.
    const auto all = [](int32_t count) {
        // Builds the requests of streams 0 to count - 1 in order; two streams make four requests.
        std::vector<std::string> asks;
        for (int32_t s = 0; s < count; ++s)
            asks = Join({asks, StreamAsks(s)});
        return asks;
    };
    const CMacro notify = Unsigned(EObjectType::Programmer, ECommand::Notify, -1, -1, NOTIFY_LIST);
    const CMacro release = Unsigned(EObjectType::Programmer, ECommand::Notify, -1, -1, NOTIFY_RELEASE);
    struct Step
    {
        const char* what;
        std::vector<CMacro> given;
        std::vector<std::string> asks;
    };
    const auto count = [](uint32_t n) { return Unsigned(EObjectType::Programmer, ECommand::GetCount, -1, -1, n); };
    // The steps share one programmer, so each starts from the count the last one left: 2, 3, 5, 4,
    // 4, then 6, 7, 8 and 0. Growing from 3 to 5 asks streams 3 and 4 alone, but growing from 4 to
    // 6 asks all six, because a notification had asked for that count. The full refresh is used up
    // by one count, so 7 asks stream 6 alone.
    const Step steps[] = {
        {"the first streams", {count(2)}, all(2)},
        {"one added at the end", {count(3)}, StreamAsks(2)},
        {"two added in one report", {count(5)}, Join({StreamAsks(3), StreamAsks(4)})},
        {"one removed: every stream may have moved", {count(4)}, all(4)},
        {"the same count", {count(4)}, all(4)},
        {"a notification asks for the count", {notify}, {"57 1 -1.-1 "}},
        {"the asked count, grown, refreshes every stream", {count(6)}, all(6)},
        {"after it, added ones alone again", {count(7)}, StreamAsks(6)},
        {"a release asks nothing", {release, count(8)}, StreamAsks(7)},
        {"emptied", {count(0)}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Give(step.given);
        EXPECT_EQ(Posted(), step.asks);
    }
    EXPECT_EQ(programmer.GetCount(), 0u);
}

TEST_F(PrxProgrammerTest, FindStreamFollowsTheStreamsAndTheirFixtures)
{
    Streams(3);
    Posted();
    // The three pointers name proxies and not positions. When the count falls to 2, the second
    // proxy moves to position 0 and keeps its fixture, so the expected results go by pointer.
    CPrxProgrammerStream* first = programmer.GetStream(0);
    CPrxProgrammerStream* second = programmer.GetStream(1);
    CPrxProgrammerStream* third = programmer.GetStream(2);
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<std::pair<std::string, CPrxProgrammerStream*>> found;
    };
    // Each step builds on the last. With A at positions 1 and 2 the lower one is found; once
    // position 1 takes B, the search for A must fall to position 2. When that stream loses A as
    // well, nothing may be left behind for it.
    const Step steps[] = {
        {"no fixtures known", [] {}, {{"A", nullptr}, {"B", nullptr}}},
        {"two streams of A: the first is found",
         [&] {
             StreamFixture(1, "A");
             StreamFixture(2, "A");
         },
         {{"A", second}, {"B", nullptr}}},
        {"the first takes B", [&] { StreamFixture(1, "B"); }, {{"A", third}, {"B", second}}},
        {"a stream finds its fixture gone", [&] { StreamFixture(2, "nowhere"); }, {{"A", nullptr}, {"B", second}}},
        {"stream 0 finds C", [&] { StreamFixture(0, "C"); }, {{"C", first}, {"B", second}}},
        // The front proxy goes; the others move up and are asked again.
        {"one stream fewer", [&] { Streams(2); }, {{"C", nullptr}, {"B", second}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Looks for every pair after the step, including labels the step did not touch, so an
        // index entry that was lost or left over shows up.
        for (const auto& [label, stream] : step.found)
            EXPECT_EQ(programmer.FindStream(Fixture(label)), stream) << label;
    }
}

TEST_F(PrxProgrammerTest, AStreamFindsItsFixtureAndMirrorsItsChanges)
{
    Streams(2);
    Posted();
    CPrxProgrammerStream* stream = programmer.GetStream(1);
    CountingObserver watcher;
    watcher.Observe(stream);

    StreamFixture(1, "C");
    EXPECT_EQ(stream->GetFixture(), Fixture("C"));
    EXPECT_EQ(programmer.FindStream(Fixture("C")), stream);
    EXPECT_EQ(programmer.FindStream(Fixture("A")), nullptr);
    StreamFixture(1, "C");
    StreamFixture(1, "nowhere");
    EXPECT_EQ(stream->GetFixture(), nullptr);
    // Three answers but two notifications: finding C and losing it are told, the repeated C is
    // not.
    EXPECT_EQ(watcher.heard, (std::vector<uint32_t>{NOTIFY_FIXTURE, NOTIFY_FIXTURE}));

    watcher.heard.clear();
    Give({Unsigned(EObjectType::ProgrammerStream, ECommand::GetCount, 1, -1, 2)});
    EXPECT_EQ(Posted(), Join({ChangeAsks(1, 0), ChangeAsks(1, 1)}));
    EXPECT_EQ(watcher.heard, (std::vector<uint32_t>{NOTIFY_LIST}));
    CPrxProgrammerChange* change = stream->GetChange(1);
    // What a change holds before its first answer: attribute 60 and a value of unknown kind. The
    // search for attribute 60 at the end relies on this.
    EXPECT_EQ(change->GetAttribute(), 60u);
    EXPECT_EQ(change->GetValue().GetKind(), ArgumentKind::Unknown);

    CountingObserver changed;
    changed.Observe(change);
    struct Case
    {
        CMacro macro;
        std::vector<uint32_t> heard;
        std::vector<std::string> asks;
    };
    // The cases run in order on one change, so the second of two equal replies finds the value in
    // place and stays silent. An argument notification asks for the value alone, a release for
    // nothing, and the number 500 for both attribute and value. The last three miss because stream
    // 1 has changes 0 and 1, and the programmer has streams 0 and 1.
    const Case cases[] = {
        {Unsigned(EObjectType::ProgrammerChange, ECommand::GetAttribute, 1, 1, 3), {NOTIFY_POSITION}, {}},
        {Unsigned(EObjectType::ProgrammerChange, ECommand::GetAttribute, 1, 1, 3), {}, {}},
        {Reply(EObjectType::ProgrammerChange, ECommand::GetValue, 1, 1, CArgument::CArgumentOfFloat(0.5f)),
         {NOTIFY_ARGUMENT}, {}},
        {Reply(EObjectType::ProgrammerChange, ECommand::GetValue, 1, 1, CArgument::CArgumentOfFloat(0.5f)), {}, {}},
        {Unsigned(EObjectType::ProgrammerChange, ECommand::Notify, 1, 1, NOTIFY_ARGUMENT), {}, {"59 130 1.1 "}},
        {Unsigned(EObjectType::ProgrammerChange, ECommand::Notify, 1, 1, NOTIFY_RELEASE), {}, {}},
        {Unsigned(EObjectType::ProgrammerChange, ECommand::Notify, 1, 1, 500), {}, ChangeAsks(1, 1)},
        // Positions that do not exist.
        {Unsigned(EObjectType::ProgrammerChange, ECommand::GetAttribute, 1, 2, 9), {}, {}},
        {Unsigned(EObjectType::ProgrammerChange, ECommand::GetAttribute, 2, 0, 9), {}, {}},
        {Unsigned(EObjectType::ProgrammerStream, ECommand::Notify, 5, -1, 0), {}, {}},
    };
    for (const Case& c : cases) {
        changed.heard.clear();
        Give({c.macro});
        EXPECT_EQ(changed.heard, c.heard) << Describe(c.macro);
        EXPECT_EQ(Posted(), c.asks) << Describe(c.macro);
    }
    // Still 3, so the two replies with 9 for missing positions did not land on a neighbour.
    EXPECT_EQ(change->GetAttribute(), 3u);
    EXPECT_EQ(change->GetValue().GetFloat(), 0.5f);
    EXPECT_EQ(stream->FindChangeIndex(3), 1);
    // Change 0 never got an answer and still has its starting attribute, which is why 60 is found
    // there. An attribute that no change has gives -1.
    EXPECT_EQ(stream->FindChangeIndex(60), 0);
    EXPECT_EQ(stream->FindChangeIndex(4), -1);
}

TEST_F(PrxProgrammerTest, AStreamRemovedFromTheMiddleIsFollowedByTheProxiesThatStay)
{
    Fill({{"A", {{3, 0.1f}}}, {"B", {{3, 0.2f}, {0, 0.3f}}}, {"C", {{9, 0.4f}}}});
    // This proxy shows "B" for now. Once the engine has dropped "B" it will stand at position 0
    // and has to take over "A".
    CPrxProgrammerStream* second = programmer.GetStream(1);
    CPrxProgrammerStream* third = programmer.GetStream(2);
    CountingObserver first;
    first.Observe(programmer.GetStream(0));
    CountingObserver kept;
    kept.Observe(second);
    // Filling has already told the observer about the list, so what it heard until now is dropped.
    observer.heard.clear();

    // The engine drops "B": the front proxy goes, the others move up and ask again.
    Streams(2);
    EXPECT_EQ(first.heard, (std::vector<uint32_t>{NOTIFY_RELEASE}));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));
    ASSERT_EQ(programmer.GetCount(), 2u);
    EXPECT_EQ(programmer.GetStream(0), second);
    EXPECT_EQ(programmer.GetStream(1), third);
    // Both are asked although neither proxy is new: each may still hold what belonged to another
    // engine stream, as the one at position 0 still shows "B".
    EXPECT_EQ(Posted(), Join({StreamAsks(0), StreamAsks(1)}));

    // The engine answers with its streams 0 ("A") and 1 ("C").
    StreamFixture(0, "A");
    Give({Unsigned(EObjectType::ProgrammerStream, ECommand::GetCount, 0, -1, 1)});
    // The stream had two changes: the front one goes, the kept one is asked at its new place.
    EXPECT_EQ(Posted(), ChangeAsks(0, 0));
    const CPrxProgrammerChange* change = second->GetChange(0);
    ASSERT_NE(change, nullptr);
    CountingObserver changed;
    // Observe needs a change it can alter, while the pointer above is const.
    changed.Observe(const_cast<CPrxProgrammerChange*>(change));
    Give({Unsigned(EObjectType::ProgrammerChange, ECommand::GetAttribute, 0, 0, 3),
          Reply(EObjectType::ProgrammerChange, ECommand::GetValue, 0, 0, CArgument::CArgumentOfFloat(0.1f))});
    EXPECT_EQ(kept.heard, (std::vector<uint32_t>{NOTIFY_FIXTURE, NOTIFY_LIST}));
    // Both are told because the kept change was the back one, with attribute 0 and value 0.3. Had
    // the front one stayed, with attribute 3 and 0.2, the attribute would match the answer and
    // only the argument would be heard.
    EXPECT_EQ(changed.heard, (std::vector<uint32_t>{NOTIFY_POSITION, NOTIFY_ARGUMENT}));
    EXPECT_EQ(second->GetFixture(), Fixture("A"));
    EXPECT_EQ(change->GetAttribute(), 3u);
    EXPECT_EQ(change->GetValue().GetFloat(), 0.1f);

    StreamFixture(1, "C");
    EXPECT_EQ(third->GetFixture(), Fixture("C"));

    // Count 0: every stream goes, each telling its observers, then the list.
    observer.heard.clear();
    kept.heard.clear();
    // Emptying must ask nothing, as no position is left that could answer.
    Streams(0);
    EXPECT_EQ(kept.heard, (std::vector<uint32_t>{NOTIFY_RELEASE}));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{NOTIFY_LIST}));
    EXPECT_TRUE(Posted().empty());
}

// The engine reports a stream's count once per change it adds: a change
// whose answer is still on its way is not asked again, since that answer
// was made after the report; one whose answer came is, and so is every
// change once changes may have moved.
TEST_F(PrxProgrammerTest, AChangeWhoseAnswerIsOnItsWayIsNotAskedAgainAtEachCount)
{
    Streams(2);
    Posted();
    const auto count = [](int32_t stream, uint32_t n) {
        return Unsigned(EObjectType::ProgrammerStream, ECommand::GetCount, stream, -1, n);
    };
    const auto value = [](int32_t stream, int32_t change, float level) {
        return Reply(EObjectType::ProgrammerChange, ECommand::GetValue, stream, change,
                     CArgument::CArgumentOfFloat(level));
    };
    const auto attribute = [](int32_t stream, int32_t change, uint32_t number) {
        return Unsigned(EObjectType::ProgrammerChange, ECommand::GetAttribute, stream, change, number);
    };
    struct Step
    {
        const char* what;
        std::vector<CMacro> given;
        std::vector<std::string> asks;
    };
    // The steps run on one mirror, and the wait of a change is carried from step to step. Counts
    // 1, 2 and 3 in one batch ask each change once, three times two requests instead of six times
    // two. A value ends the wait, an attribute alone does not: change 1 stays quiet after
    // attribute 9 and asks again after 0.25. Count 4 then asks changes 1 and 3, since 0 and 2 are
    // still waiting.
    const Step steps[] = {
        {"changes added one by one", {count(1, 1), count(1, 2), count(1, 3)},
         Join({ChangeAsks(1, 0), ChangeAsks(1, 1), ChangeAsks(1, 2)})},
        {"the first answers came", {attribute(1, 0, 3), value(1, 0, 0.5f)}, {}},
        {"the same count: only the answered change asks", {count(1, 3)}, ChangeAsks(1, 0)},
        {"an attribute's answer alone leaves the change waiting", {attribute(1, 1, 9), count(1, 3)}, {}},
        {"another stream's changes are their own", {count(0, 1)}, ChangeAsks(0, 0)},
        {"a report of a new value ends the wait", {value(1, 1, 0.25f), count(1, 4)},
         Join({ChangeAsks(1, 1), ChangeAsks(1, 3)})},
        {"a value notification asks the value", {Unsigned(EObjectType::ProgrammerChange, ECommand::Notify, 1, 0,
                                                          NOTIFY_ARGUMENT),
                                                 count(1, 4)},
         {"59 130 1.0 "}},
        {"one change fewer: all may have moved", {count(1, 3)},
         Join({ChangeAsks(1, 0), ChangeAsks(1, 1), ChangeAsks(1, 2)})},
        {"a stream notification reads the stream anew",
         {Unsigned(EObjectType::ProgrammerStream, ECommand::Notify, 1, -1, NOTIFY_LIST), count(1, 3)},
         Join({StreamAsks(1), ChangeAsks(1, 0), ChangeAsks(1, 1), ChangeAsks(1, 2)})},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A step's macros travel in one batch, so a count can meet an answer or a notification
        // that came just ahead of it.
        Give(step.given);
        EXPECT_EQ(Posted(), step.asks);
    }
    // The change that moved to the front keeps what came in for it.
    EXPECT_EQ(programmer.GetStream(1)->GetChange(0)->GetAttribute(), 9u);
    // The 9 and 0.25 were given to change 1. Going from four changes to three took the front one,
    // so they now stand at position 0, and asking again did not wipe them.
    EXPECT_EQ(programmer.GetStream(1)->GetChange(0)->GetValue().GetFloat(), 0.25f);
}

// A stream that finds its first fixture goes into FindStream's index at
// once; a later stream of that fixture found first yields to an earlier one.
TEST_F(PrxProgrammerTest, FindStreamKeepsTheFirstStreamWhenFixturesArriveOneByOne)
{
    Streams(3);
    Posted();
    // A search that finds nothing, made before the first fixture arrives. Its result must not be
    // kept, or the next search for "A" would miss stream 2.
    EXPECT_EQ(programmer.FindStream(Fixture("A")), nullptr);
    StreamFixture(2, "A");
    EXPECT_EQ(programmer.FindStream(Fixture("A")), programmer.GetStream(2));
    StreamFixture(0, "B");
    EXPECT_EQ(programmer.FindStream(Fixture("B")), programmer.GetStream(0));
    StreamFixture(1, "A");
    // Position decides and not arrival: stream 2 had "A" first, but stream 1 stands ahead of it
    // and replaces it in the index.
    EXPECT_EQ(programmer.FindStream(Fixture("A")), programmer.GetStream(1));
    Streams(4);
    StreamFixture(3, "C");
    EXPECT_EQ(programmer.FindStream(Fixture("C")), programmer.GetStream(3));
    // A stream added at the end moves no other, so what was found for "A" stays as it was.
    EXPECT_EQ(programmer.FindStream(Fixture("A")), programmer.GetStream(1));
    // The fixture exists, but no stream shows it.
    EXPECT_EQ(programmer.FindStream(Fixture("D")), nullptr);
}

TEST_F(PrxProgrammerTest, KnockoutAndFlipAreSentWithoutAnUndoStep)
{
    for (uint32_t attribute : {1u, 4u, 7u, 15u})
        programmer.KnockoutAttribute(attribute);
    programmer.Flip();
    // One request per call, in the order of the calls. Knockout carries the attribute as its
    // value, while flip carries nothing and so ends in a space.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"57 12 -1.-1 1", "57 12 -1.-1 4", "57 12 -1.-1 7", "57 12 -1.-1 15",
                                                  "57 118 -1.-1 "}));
    EXPECT_EQ(hub.GetUndoCount(), 0u);
    EXPECT_FALSE(hub.CanUndo());
}

TEST_F(PrxProgrammerTest, AStreamLetsGoOfAFixtureProxyThatGoesWithoutAnyoneCleaningUp)
{
    // "D" is shown twice, at the front and at the back, so its release has to reach both streams
    // and not just the one that FindStream would give.
    Fill({{"D", {}}, {"A", {}}, {"D", {}}});
    CountingObserver first;
    first.Observe(programmer.GetStream(0));
    CountingObserver last;
    last.Observe(programmer.GetStream(2));

    // The fixture list loses "D" from its back; nobody calls ForgetFixture.
    Patch({"A", "B", "C"});
    EXPECT_EQ(programmer.GetStream(0)->GetFixture(), nullptr);
    EXPECT_EQ(programmer.GetStream(1)->GetFixture(), Fixture("A"));
    EXPECT_EQ(programmer.GetStream(2)->GetFixture(), nullptr);
    // Told once and as a change of fixture: the stream itself stays in the list, which is why its
    // observers hear no release.
    EXPECT_EQ(first.heard, (std::vector<uint32_t>{NOTIFY_FIXTURE}));
    EXPECT_EQ(last.heard, (std::vector<uint32_t>{NOTIFY_FIXTURE}));

    // A cleaner that arrives later changes nothing more.
    programmer.ForgetFixture(nullptr);
    programmer.ForgetFixture(Fixture("B"));
    // Streams 0 and 2 have no fixture at this point, so forgetting null must not match them and
    // tell their observers again. "B" is shown by no stream and changes nothing either.
    EXPECT_EQ(first.heard.size(), 1u);

    // What the cleaner calls for a fixture still there.
    programmer.ForgetFixture(Fixture("A"));
    EXPECT_EQ(programmer.GetStream(1)->GetFixture(), nullptr);

    // A later answer finds a fixture of that label again only if there is one.
    StreamFixture(0, "D");
    // The label "D" left with its proxy, so the answer finds nothing and the stream stays empty.
    EXPECT_EQ(programmer.GetStream(0)->GetFixture(), nullptr);
    StreamFixture(1, "A");
    EXPECT_EQ(programmer.GetStream(1)->GetFixture(), Fixture("A"));
}

} // namespace

TEST_F(PrxProgrammerTest, EachShownFixtureIsWatchedOnceForItsReleaseAsTheStreamsFindAndLeaveIt)
{
    Streams(4);
    for (const auto& [position, label] : std::vector<std::pair<int32_t, std::string>>{{0, "A"}, {1, "B"}, {2, "A"}, {3, "C"}})
        StreamFixture(position, label);
    Posted();
    const auto watches = [this] {
        // The counts are in the order A, B, C, D. The lists expected below are read by that order.
        std::vector<size_t> counts;
        for (const char* label : {"A", "B", "C", "D"})
            counts.push_back(Fixture(label)->GetObserverCount());
        return counts;
    };
    // "A" is shown by streams 0 and 2 but has one observer, so the watch belongs to the fixture
    // and not to each stream.
    EXPECT_EQ(watches(), (std::vector<size_t>{1, 1, 1, 0}));
    StreamFixture(2, "D");
    // Stream 2 left "A" for "D", yet "A" keeps its watch because stream 0 still shows it.
    EXPECT_EQ(watches(), (std::vector<size_t>{1, 1, 1, 1}));
    StreamFixture(0, "nobody");
    // The last stream showing "A" has gone, and the watch goes with it.
    EXPECT_EQ(watches(), (std::vector<size_t>{0, 1, 1, 1}));
    StreamFixture(3, "B");
    // "C" loses its only stream and its watch. "B" now has two streams and still one watch.
    EXPECT_EQ(watches(), (std::vector<size_t>{0, 1, 0, 1}));
    EXPECT_EQ(programmer.FindStream(Fixture("B")), programmer.GetStream(1));
    EXPECT_EQ(programmer.FindStream(Fixture("D")), programmer.GetStream(2));
    // The watch only follows releases: a held fixture's changes wait.
    Give({Unsigned(EObjectType::Fixture, ECommand::Notify, 1, -1, 503)});
    // Position 1 is "B", by the order in which the constructor patched the fixtures. Being watched
    // by a stream must not make the fixture fetch the change at once, so it is still marked as
    // waiting.
    EXPECT_TRUE(Fixture("B")->IsWaiting(3));
}
