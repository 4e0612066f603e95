// The universe proxies on their own: mirroring the engine's reports, and
// the batches their changes send, forward and undo lists compared macro by
// macro. What the proxies send is read back from a part in the engine's
// universe-manager slot; the undo list is read by undoing the step.

#include "../ProxyTestSupport.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/WatchSet.h"
#include "proxy/universes/PrxUniverse.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/fixtures/UniverseAddress.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace proxytest;

namespace {

// A kind without a name here is written as its number, so an unexpected one still shows up
// readably in a failed comparison.
std::string KindName(int32_t kind)
{
    switch (kind) {
    case ArgumentKind::Float:
        return "Float";
    case ArgumentKind::Unsigned:
        return "Unsigned";
    case ArgumentKind::String:
        return "String";
    case ArgumentKind::Bool:
        return "Bool";
    case ArgumentKind::IpAddress:
        return "IpAddress";
    case ArgumentKind::Connection:
        return "Connection";
    default:
        return std::to_string(kind);
    }
}

// The value as the tables write it.
std::string ValueText(const CArgument& value)
{
    switch (value.GetKind()) {
    case ArgumentKind::Bool:
        return value.GetBool() ? "true" : "false";
    case ArgumentKind::Float: {
        char text[32];
        // The %g format drops trailing zeros, so a move by 2.0 reads "Float:2" in the tables and
        // not "Float:2.000000".
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value.GetFloat()));
        return text;
    }
    case ArgumentKind::Connection:
        return value.GetConnection().GetText();
    default:
        return value.ToText();
    }
}

// "type/command@index0 Kind:text"; the value left out when it is empty.
std::string Line(const CMacro& macro)
{
    // Setting the label of the first universe to Front reads "40/16@0 String:Front", and a macro
    // to the manager itself has position -1, as in "39/1@-1". Index 1 and index 2 are not written,
    // so comparing lines does not check them.
    std::string line = std::to_string(macro.GetObjectType()) + "/" + std::to_string(macro.GetCommand()) + "@" +
                       std::to_string(macro.GetIndex0());
    const CArgument value = macro.GetValue();
    if (value.GetKind() != ArgumentKind::Unknown)
        line += " " + KindName(value.GetKind()) + ":" + ValueText(value);
    return line;
}

// Stands in the engine's universe-manager slot and writes down what arrives without acting on it.
// Nothing is reported back, so a mirrored value changes only when a test sends a report itself.
class CKeepingPart : public CEnginePart
{
public:
    explicit CKeepingPart(CEnginePart* parent) : CEnginePart(parent, EObjectType::UniverseManager) {}
    void OnMacro(const CMacro& macro) override { kept.push_back(Line(macro)); }
    std::vector<std::string> kept;
};

// Builds the answer to a question about one universe value: the command says which value, the
// position which universe.
CMacro Report(int32_t position, int32_t command, const CArgument& value)
{
    CMacro macro = MakeMacro(EObjectType::Universe, command, position);
    macro.SetValue(value);
    return macro;
}

CMacro Notification(int32_t type, int32_t position, uint32_t number)
{
    CMacro macro = MakeMacro(type, ECommand::Notify, position);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    return macro;
}

// A level report as the engine sends it once a tick: the first changed
// channel, the length of the range and all 512 levels packed in an image.
CMacro LevelReport(int32_t position, int32_t first, int32_t count, const std::array<uint8_t, 512>& levels,
                   int32_t width = 128)
{
    // The range travels in index 1 and index 2 and the image in the second value, because the
    // first value is taken by the notification number.
    CMacro macro = Notification(EObjectType::Universe, position, 1200);
    macro.SetIndex1(first);
    macro.SetIndex2(count);
    CQuorvixImage image = CQuorvixImage::CQuorvixImageOfSize(static_cast<uint32_t>(width), 1);
    // Bounded by the width as well, so that a deliberately narrow image is not written outside its
    // pixels. 128 pixels of four bytes make the 512 channels.
    for (int32_t pixel = 0; pixel < 128 && pixel < width; ++pixel) {
        const size_t at = static_cast<size_t>(pixel) * 4;
        // The lowest channel goes into the lowest byte. With 40 on channel 4 and 60 on channel 6,
        // pixel 1 becomes 0x003C0028. The last level is cast before its shift because a level of
        // 128 or more would otherwise reach the sign bit of an int.
        const uint32_t packed = levels[at] | (levels[at + 1] << 8) | (levels[at + 2] << 16) |
                                (static_cast<uint32_t>(levels[at + 3]) << 24);
        image.SetPixelXY(static_cast<uint32_t>(pixel), 0, CColourRgba::CColourRgbaOfValue(packed));
    }
    macro.SetValue2(CArgument::CArgumentOfImage(image));
    return macro;
}

// Tests hand macros to the hub with FromEngine and read what the proxies send with Posted. The
// engine is not given the hub as its proxy here, so the two directions stay apart and a test
// decides what is reported and when.
class PrxUniverseTest : public ::testing::Test
{
protected:
    PrxUniverseTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  // Other slots stay empty; the universe manager's is the one these tests read.
                  if (slot != EPartSlot::UniverseManager)
                      return made;
                  part = new CKeepingPart(&owner);
                  made.object = part;
                  made.part = part;
                  // The slot deletes the part, so the fixture's own pointer is for reading and
                  // must not be deleted too.
                  made.destroy = [this] { delete part; };
                  return made;
              },
              false)
        , hub(&engine, ProxyFactory())
        , manager(*hub.GetUniverseManager())
    {
    }

    // Goes straight to the hub as a batch of one macro, so its effect on the mirror can be checked
    // on the next line without pumping.
    void FromEngine(const CMacro& macro) { hub.Receive(BatchOf({macro})); }

    std::vector<std::string> Posted()
    {
        // What the proxies send waits in the engine's inbox until it is drained. The kept list is
        // then swapped for an empty one, so a call returns just what came since the previous call.
        engine.DrainInbox();
        return std::exchange(part->kept, {});
    }

    // The universes the engine reports, with their labels, and nothing posted left over.
    void Mirror(const std::vector<std::string>& labels)
    {
        // The count has to come first, since it creates the universes the labels are addressed to.
        CMacro count = MakeMacro(EObjectType::UniverseManager, ECommand::GetCount);
        count.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(labels.size())));
        FromEngine(count);
        for (size_t i = 0; i < labels.size(); ++i)
            FromEngine(Report(static_cast<int32_t>(i), ECommand::GetLabel, CArgument::CArgumentOfString(labels[i])));
        // The count makes the mirror ask for the values of the universes; those questions are
        // thrown away here so that they do not appear in a test's first comparison.
        Posted();
    }

    // The forward list an operation sends, and its undo list.
    std::pair<std::vector<std::string>, std::vector<std::string>> Step(const std::function<void()>& operation)
    {
        // The number of steps is remembered so that an operation that records none does not undo
        // an older step by mistake.
        const size_t steps = hub.GetUndoCount();
        operation();
        // Read before Undo is called; otherwise the forward and undo macros would end up in the
        // same list.
        std::vector<std::string> forward = Posted();
        std::vector<std::string> undo;
        if (hub.GetUndoCount() > steps) {
            hub.Undo();
            undo = Posted();
        }
        return {forward, undo};
    }

    // Must stay declared before the engine. The slot factory stores the new part here, and if this
    // member came later, its null initialiser would run after the engine's construction and wipe
    // out a pointer stored during it.
    CKeepingPart* part = nullptr;
    TestEngine engine;
    // Built after the engine whose address it takes and destroyed before it; the manager reference
    // below points into the hub.
    TestHub hub;
    CPrxUniverseManager& manager;
};

// ---------------------------------------------------------------------------
// Mirroring

TEST_F(PrxUniverseTest, ACountRefreshesEveryUniverseAndShrinksFromTheFront)
{
    Mirror({"A", "B", "C"});
    // Kept as pointers so the test can tell that the remaining universes are the same objects
    // moved down, not new ones filled again.
    CPrxUniverse* second = manager.GetUniverse(1);
    CPrxUniverse* third = manager.GetUniverse(2);
    CountingObserver first;
    first.Observe(manager.GetUniverse(0));
    CountingObserver list;
    list.Observe(&manager);

    CMacro count = MakeMacro(EObjectType::UniverseManager, ECommand::GetCount);
    count.SetValue(CArgument::CArgumentOfUnsigned(2));
    FromEngine(count);
    // The universe at the front is the one released, and its own observer hears that; the
    // manager's observer hears a single list change.
    EXPECT_EQ(first.heard, (std::vector<uint32_t>{NOTIFY_RELEASE}));
    EXPECT_EQ(manager.GetUniverse(0), second);
    EXPECT_EQ(manager.GetUniverse(1), third);
    EXPECT_EQ(list.heard, (std::vector<uint32_t>{NOTIFY_LIST}));
    // Ten questions for position 0 and then the same ten for position 1, twenty in all, compared
    // in exactly this order.
    std::vector<std::string> refresh;
    for (int32_t position : {0, 1})
        for (int32_t command : {15, 209, 645, 502, 236, 399, 401, 533, 89, 371})
            refresh.push_back("40/" + std::to_string(command) + "@" + std::to_string(position));
    EXPECT_EQ(Posted(), refresh);

    // The same count: every universe refreshed, no list notification.
    list.heard.clear();
    FromEngine(count);
    EXPECT_TRUE(list.heard.empty());
    EXPECT_EQ(Posted(), refresh);

    // A notification of the manager asks for the count.
    FromEngine(Notification(EObjectType::UniverseManager, -1, NOTIFY_LIST));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"39/1@-1"}));
}

TEST_F(PrxUniverseTest, ReportsAreStoredAndNotifiedWhenTheyDiffer)
{
    Mirror({"A"});
    CPrxUniverse& universe = *manager.GetUniverse(0);
    CountingObserver observer;
    observer.Observe(&universe);
    CUniverseAddress connection;
    connection.Parse("10.0.0.7:C");
    CIpAddress destination;
    destination.Parse("2.0.0.1:6454");

    // One reported value: the command it comes with, the value, the notification it must cause and
    // a check that the mirror took it.
    struct Case
    {
        int32_t command;
        CArgument value;
        uint32_t notification;
        std::function<bool()> stored;
    };
    // The values differ from what the fresh mirror holds, or the first report would not be news;
    // master, for one, starts as true and is therefore reported false. Both enabled flags give the
    // same notification, so an observer cannot tell them apart by the number.
    const std::vector<Case> cases{
        {15, CArgument::CArgumentOfString("Main"), NOTIFY_LABEL, [&] { return universe.GetLabel() == "Main"; }},
        {209, CArgument::CArgumentOfConnection(connection), 67, [&] { return universe.GetConnection() == connection; }},
        {399, CArgument::CArgumentOfIpAddress(destination), 207,
         [&] { return IsSameIpAddress(universe.GetArtNetDestination(), destination); }},
        {401, CArgument::CArgumentOfUnsigned(9), 208, [&] { return universe.GetArtNetSubnet() == 9; }},
        {236, CArgument::CArgumentOfBool(true), NOTIFY_ENABLED, [&] { return universe.GetArtNetEnabled(); }},
        {502, CArgument::CArgumentOfBool(true), NOTIFY_ENABLED, [&] { return universe.GetSacnEnabled(); }},
        {645, CArgument::CArgumentOfUnsigned(12), 301, [&] { return universe.GetSacnUniverse() == 12; }},
        {371, CArgument::CArgumentOfBool(false), 177, [&] { return !universe.GetMaster(); }},
        {89, CArgument::CArgumentOfBool(true), 112, [&] { return universe.GetSubnetValid(); }},
    };
    for (const Case& c : cases) {
        observer.heard.clear();
        FromEngine(Report(0, c.command, c.value));
        EXPECT_TRUE(c.stored()) << c.command;
        EXPECT_EQ(observer.heard, (std::vector<uint32_t>{c.notification})) << c.command;
        // The same value again is not news.
        observer.heard.clear();
        FromEngine(Report(0, c.command, c.value));
        EXPECT_TRUE(observer.heard.empty()) << c.command;
    }
    // Storing a report asks nothing back, even after eighteen of them.
    EXPECT_TRUE(Posted().empty());

    // Notifications that ask for one value.
    FromEngine(Notification(EObjectType::Universe, 0, 72));
    // Of these three notifications two lead to a question, each for its own value. The third,
    // 1100, is passed over, which is why the expected list has two lines.
    FromEngine(Notification(EObjectType::Universe, 0, 207));
    FromEngine(Notification(EObjectType::Universe, 0, 1100));
    EXPECT_EQ(Posted(), (std::vector<std::string>{"40/533@0", "40/399@0"}));
}

TEST_F(PrxUniverseTest, LevelReportsNotifyEveryChannelOfTheirRangeChangedOrNot)
{
    Mirror({"A"});
    CPrxUniverse& universe = *manager.GetUniverse(0);
    CountingObserver observer;
    observer.Observe(&universe);
    std::array<uint8_t, 512> levels{};
    levels[4] = 40;
    levels[6] = 60;
    levels[100] = 99; // outside the reported range: not mirrored

    // First channel 4 and length 3 cover channels 4, 5 and 6, and the notification is 1200 plus
    // the channel. Channel 5 was 0 and stays 0 but is heard all the same.
    FromEngine(LevelReport(0, 4, 3, levels));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{1204, 1205, 1206}));
    EXPECT_EQ(universe.GetLevel(4), 40);
    EXPECT_EQ(universe.GetLevel(5), 0);
    EXPECT_EQ(universe.GetLevel(6), 60);
    EXPECT_EQ(universe.GetLevel(100), 0);

    // Unchanged levels are reported all the same.
    observer.heard.clear();
    FromEngine(LevelReport(0, 6, 1, levels));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{1206}));

    // The last channel, a range running past it, and what cannot be read.
    levels[511] = 7;
    observer.heard.clear();
    // The range would reach channel 514 and is cut at 511, so two notifications come instead of
    // five.
    FromEngine(LevelReport(0, 510, 5, levels));
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{1710, 1711}));
    EXPECT_EQ(universe.GetLevel(511), 7);
    EXPECT_EQ(universe.GetLevel(600), 0);
    observer.heard.clear();
    // Four reports that are dropped whole: a first channel past the end, a negative one, an empty
    // range and an image of 64 pixels where 128 are needed.
    FromEngine(LevelReport(0, 600, 1, levels));
    FromEngine(LevelReport(0, -1, 3, levels));
    FromEngine(LevelReport(0, 4, 0, levels));
    FromEngine(LevelReport(0, 4, 2, levels, 64));
    EXPECT_TRUE(observer.heard.empty());

    // One level answered to GetValue: notified every time.
    FromEngine(Report(0, 134, CArgument::CArgumentOfUnsigned(40)));
    // Three answers are sent and one is heard. The first names no channel and the last names
    // channel 600, so both are ignored; the one for channel 4 counts although the level is 40
    // already.
    CMacro level = Report(0, 134, CArgument::CArgumentOfUnsigned(40));
    level.SetIndex1(4);
    FromEngine(level);
    level.SetIndex1(600);
    FromEngine(level);
    EXPECT_EQ(observer.heard, (std::vector<uint32_t>{1204}));
}

// Every channel of a reported range comes out of the image at its own byte,
// whatever the range; an image without pixels reads as all 0, and a taller
// image gives its first row.
TEST_F(PrxUniverseTest, LevelReportsTakeEachChannelOfTheirRangeFromItsByte)
{
    Mirror({"A"});
    CPrxUniverse& universe = *manager.GetUniverse(0);
    std::array<uint8_t, 512> levels{};
    // Gives levels from 1 to 251, never 0, with neighbours that differ. A channel that was skipped
    // or taken from the byte next to it therefore shows.
    for (size_t c = 0; c < levels.size(); ++c)
        levels[c] = static_cast<uint8_t>((c * 167 + 13) % 251 + 1);
    // Compares all 512 channels, so a report that touches something outside its range is caught
    // too. The assertion leaves just this lambda when it fails; the test itself goes on.
    const auto expectLevels = [&](const std::array<uint8_t, 512>& expected, const std::string& trace) {
        for (uint32_t c = 0; c < 512; ++c)
            ASSERT_EQ(universe.GetLevel(c), expected[c]) << trace << ", channel " << c;
    };

    FromEngine(LevelReport(0, 0, 512, levels));
    expectLevels(levels, "all 512");

    // Ranges starting and ending inside a pixel and at its edges.
    std::array<uint8_t, 512> mirrored = levels;
    std::array<uint8_t, 512> next{};
    // 255 minus a level can never equal that level, since 255 is odd, so a channel that was not
    // updated is sure to differ from what is expected.
    for (size_t c = 0; c < next.size(); ++c)
        next[c] = static_cast<uint8_t>(255 - levels[c]);
    struct Range
    {
        int32_t first;
        int32_t count;
    };
    // {3, 2} takes the last byte of pixel 0 and the first of pixel 1, {8, 4} is exactly pixel 2,
    // and {127, 130} runs from the last byte of pixel 31 to the first byte of pixel 64. The
    // expected levels build up from range to range, so earlier ones must survive.
    for (const Range range : {Range{1, 1}, Range{3, 2}, Range{5, 6}, Range{8, 4}, Range{127, 130}, Range{509, 3}}) {
        FromEngine(LevelReport(0, range.first, range.count, next));
        std::copy_n(next.begin() + range.first, range.count, mirrored.begin() + range.first);
        expectLevels(mirrored, std::to_string(range.first) + "+" + std::to_string(range.count));
    }

    // 128 x 0: no pixels, every channel of the range reads 0.
    CMacro empty = LevelReport(0, 10, 3, levels);
    // The range of the report stays valid and just its image is replaced. The three channels are
    // therefore set to 0 rather than left as they were.
    empty.SetValue2(CArgument::CArgumentOfImage(CQuorvixImage(128, 0)));
    FromEngine(empty);
    mirrored[10] = mirrored[11] = mirrored[12] = 0;
    expectLevels(mirrored, "no pixels");

    // 128 x 2: the first row counts.
    CQuorvixImage tall(128, 2);
    for (uint32_t pixel = 0; pixel < 128; ++pixel) {
        // Read from the lowest byte up, 0x04030201 gives 1, 2, 3, 4. Channel 20 is the first byte
        // of pixel 5, so channels 20 to 23 get exactly these; taking the second row would give
        // 255.
        tall.SetPixelXY(pixel, 0, CColourRgba::CColourRgbaOfValue(0x04030201u));
        tall.SetPixelXY(pixel, 1, CColourRgba::CColourRgbaOfValue(0xFFFFFFFFu));
    }
    CMacro twoRows = LevelReport(0, 20, 4, levels);
    twoRows.SetValue2(CArgument::CArgumentOfImage(tall));
    FromEngine(twoRows);
    mirrored[20] = 1;
    mirrored[21] = 2;
    mirrored[22] = 3;
    mirrored[23] = 4;
    expectLevels(mirrored, "two rows");
}

// Level reports no one observes are kept and read later: a reader asking,
// or an observer attaching, after any run of them sees exactly what reading
// every report in turn would have left, the ranges overlapping or not, and a
// single level answered in between counts where it came.
TEST_F(PrxUniverseTest, LevelsReadAfterUnobservedReportsAreTheLastReported)
{
    // One thing the engine sends. The seed picks the levels, so two steps with different seeds
    // carry different ones.
    struct Step
    {
        int32_t first;
        int32_t count; // 0: one level answered for the first channel
        uint32_t seed;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    std::vector<Step> many;
    // The seed is the tick, so if any report but the last were left standing, the levels would
    // show it.
    for (uint32_t tick = 0; tick < 200; ++tick)
        many.push_back({0, 512, tick});
    std::vector<Step> moving;
    // The start moves by 7 while the length runs from 1 to 13, which gives both gaps and overlaps:
    // tick 1 covers 7 and 8 and the next starts at 14, but tick 8 covers 56 to 64 and the next
    // starts at 63.
    for (uint32_t tick = 0; tick < 60; ++tick)
        moving.push_back({static_cast<int32_t>(tick * 7 % 500), static_cast<int32_t>(tick % 13 + 1), tick});
    const std::vector<Case> cases = {
        {"many whole reports", many},
        {"ranges that move", moving},
        {"a part after the whole", {{0, 512, 1}, {5, 6, 2}, {127, 130, 3}}},
        {"the whole after a part", {{5, 6, 2}, {0, 512, 1}}},
        {"a part over a part", {{10, 20, 1}, {12, 4, 2}, {0, 3, 3}}},
        {"a range running past the end", {{0, 512, 1}, {500, 40, 2}}},
        {"an answer after a report", {{0, 512, 1}, {4, 0, 9}}},
        {"a report after an answer", {{4, 0, 9}, {0, 512, 1}, {300, 0, 8}, {299, 3, 4}}},
    };
    // Levels lie between 1 and 253, so 0 never passes for a reported level. 29 and 253 share no
    // factor, so the seeds 0 to 199 give 200 different levels on a channel, and 1000 differs from
    // them as well.
    const auto levelsOf = [](uint32_t seed) {
        std::array<uint8_t, 512> levels{};
        for (size_t c = 0; c < levels.size(); ++c)
            levels[c] = static_cast<uint8_t>((c * 131 + seed * 29 + 7) % 253 + 1);
        return levels;
    };
    for (const Case& test : cases) {
        // The steps run twice, since reading and attaching are two separate ways of bringing the
        // kept reports into the mirror.
        for (const bool attach : {false, true}) {
            SCOPED_TRACE(std::string(test.name) + (attach ? ", an observer attaching" : ", a reader asking"));
            Mirror({"A"});
            CPrxUniverse& universe = *manager.GetUniverse(0);
            // The count is the same on later rounds, so the universe and its levels carry over
            // from the round before. The expectation has to start from what is there, not from 0.
            std::array<uint8_t, 512> expected{};
            for (uint32_t c = 0; c < 512; ++c)
                expected[c] = universe.GetLevel(c);
            for (const Step& step : test.steps) {
                const std::array<uint8_t, 512> levels = levelsOf(step.seed);
                if (step.count == 0) {
                    // A single answer carries one level, the first of the seed's list, and index 1
                    // says which channel it belongs to.
                    CMacro answer = Report(0, ECommand::GetChannelOut, CArgument::CArgumentOfUnsigned(levels[0]));
                    answer.SetIndex1(step.first);
                    FromEngine(answer);
                    expected[static_cast<size_t>(step.first)] = levels[0];
                    continue;
                }
                FromEngine(LevelReport(0, step.first, step.count, levels));
                // Cut at 512 like the mirror does: {500, 40} sets channels 500 to 511.
                for (int32_t c = step.first; c < step.first + step.count && c < 512; ++c)
                    expected[static_cast<size_t>(c)] = levels[static_cast<size_t>(c)];
            }
            CountingObserver observer;
            if (attach) {
                observer.Observe(&universe);
                // The next report, observed, covers only a few channels: the
                // others must still read as the unobserved ones left them.
                const std::array<uint8_t, 512> last = levelsOf(1000);
                FromEngine(LevelReport(0, 40, 3, last));
                // Three notifications and no more: attaching brings the kept levels in without
                // announcing them.
                EXPECT_EQ(observer.heard, (std::vector<uint32_t>{1240, 1241, 1242}));
                std::copy_n(last.begin() + 40, 3, expected.begin() + 40);
            }
            for (uint32_t c = 0; c < 512; ++c)
                ASSERT_EQ(universe.GetLevel(c), expected[c]) << "channel " << c;
            // The universe lives on into the next round while this observer ends here, and that
            // round needs its reports unobserved again.
            if (attach)
                observer.Unobserve(&universe);
        }
    }
}

// A level report nobody observes asks the engine to stop them; an observer
// asks for them again, and so does a level read without one, after which
// they are never stopped. What was kept still reads as reported.
TEST_F(PrxUniverseTest, UnobservedLevelReportsAreStoppedUntilSomeoneReadsThem)
{
    const std::string stop = "40/900@0 Bool:false";
    const std::string resume = "40/900@0 Bool:true";
    std::array<uint8_t, 512> levels{};
    // Reports all 512 channels at one level, so reading a single channel is enough to tell which
    // report was taken.
    const auto report = [&](uint8_t level) {
        levels.fill(level);
        FromEngine(LevelReport(0, 0, 512, levels));
    };
    Mirror({"A"});
    CPrxUniverse& universe = *manager.GetUniverse(0);

    // No level is read at this point on purpose: a read without an observer would keep the reports
    // running, and the stop expected next would not be sent.
    report(10);
    EXPECT_EQ(Posted(), (std::vector<std::string>{stop}));
    // One already on its way when the engine stopped: asked again.
    report(11);
    EXPECT_EQ(Posted(), (std::vector<std::string>{stop}));

    CountingObserver observer;
    observer.Observe(&universe);
    EXPECT_EQ(Posted(), (std::vector<std::string>{resume}));
    report(12);
    // One notification for each of the 512 channels, and no stop, because somebody is observing.
    EXPECT_EQ(observer.heard.size(), 512u);
    EXPECT_TRUE(Posted().empty());
    // A second observer changes nothing.
    CountingObserver second;
    second.Observe(&universe);
    EXPECT_TRUE(Posted().empty());
    second.Unobserve(&universe);
    // Letting go of the last observer sends nothing by itself. The stop follows with the next
    // report that finds nobody observing.
    observer.Unobserve(&universe);
    EXPECT_TRUE(Posted().empty());

    report(13);
    EXPECT_EQ(Posted(), (std::vector<std::string>{stop}));
    // Does two things: it returns the level from the report just kept, and it asks the engine to
    // send reports again.
    EXPECT_EQ(universe.GetLevel(7), 13);
    EXPECT_EQ(Posted(), (std::vector<std::string>{resume}));
    report(14);
    EXPECT_EQ(universe.GetLevel(7), 14);
    EXPECT_TRUE(Posted().empty()) << "a reader without an observer keeps the reports";
}

TEST_F(PrxUniverseTest, TheRangeTestReadsTheOccupancyCounts)
{
    Mirror({"A", "B"});
    std::array<uint8_t, 512> counts{};
    counts[0] = 1;
    counts[9] = 2;
    counts[509] = 1;
    // Used merely to pack the counts into an image. The command is then changed and the image
    // moved to the first value, where the occupancy answer carries it; the range in the indexes is
    // left at 0.
    CMacro occupancy = LevelReport(0, 0, 0, counts);
    occupancy.SetCommand(ECommand::ccGetImage);
    occupancy.SetValue(occupancy.GetValue2());
    FromEngine(occupancy);
    const CPrxUniverse& universe = *manager.GetUniverse(0);
    EXPECT_EQ(universe.GetOccupancy(9), 2);

    struct Case
    {
        uint32_t start;
        uint32_t count;
        bool free;
    };
    // Starts are counted from 1 and the counts from 0, so start 10 looks at counts[9]. A count of
    // 1 still leaves a channel free and 2 does not. {510, 3} ends exactly at 512, while {511, 3}
    // would need 513. An empty range is free at start 1, but start 0 is refused.
    for (const Case& c : {Case{1, 1, true}, Case{1, 9, true}, Case{1, 10, false}, Case{10, 1, false},
                          Case{510, 3, true}, Case{511, 3, false}, Case{1, 0, true}, Case{0, 0, false},
                          Case{1, 512, false}, Case{11, 502, true}})
        EXPECT_EQ(universe.IsRangeFree(c.start, c.count), c.free) << c.start << " " << c.count;

    // The first number is the universe's position. The second universe has no occupancy reported
    // and is free, the first has channel 10 taken, and position 2 does not exist, which counts as
    // not free.
    CFixtureAddress onSecond(1, 10);
    CFixtureAddress onThird(2, 1);
    CFixtureAddress onFirst(0, 10);
    EXPECT_TRUE(manager.IsRangeFree(onSecond, 4));
    EXPECT_FALSE(manager.IsRangeFree(onFirst, 1));
    EXPECT_FALSE(manager.IsRangeFree(onThird, 1));
}

TEST_F(PrxUniverseTest, ObserveAllFillsTheWatchSetUpToItsLimit)
{
    Mirror({"A", "B", "C"});
    CountingObserver area;
    // Room for two with three universes mirrored, so the third must be left out.
    CWatchSet set(2);
    // What the set held before is let go.
    set.Add(&area, &manager);
    manager.ObserveAll(&area, &set);
    EXPECT_EQ(set.GetCount(), 2u);
    EXPECT_TRUE(set.Contains(manager.GetUniverse(0)));
    EXPECT_TRUE(set.Contains(manager.GetUniverse(1)));
    EXPECT_FALSE(set.Contains(&manager));
    EXPECT_FALSE(area.IsObserving(&manager));
    EXPECT_TRUE(area.IsObserving(manager.GetUniverse(1)));
    EXPECT_FALSE(area.IsObserving(manager.GetUniverse(2)));
}

// ---------------------------------------------------------------------------
// What the changes send

struct BuilderCase
{
    // Also becomes the test's name, so it has to be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    std::function<void(CPrxUniverseManager&)> operation;
    std::vector<std::string> forward;
    std::vector<std::string> undo;
};

class UniverseBuilderTest : public PrxUniverseTest, public ::testing::WithParamInterface<BuilderCase>
{
};

// Four universes; the second, "Spot", has these settings on top of the
// defaults, sACN and master included.
void MirrorSettings(PrxUniverseTest& test, const std::function<void(const CMacro&)>& fromEngine)
{
    (void)test;
    // These values are the ones SpotRestore expects back, so a change here needs the same change
    // there. The reports are passed through a function because FromEngine is protected in the
    // fixture.
    CUniverseAddress connection;
    connection.Parse("10.0.0.7:C");
    CIpAddress destination;
    destination.Parse("2.0.0.1:6454");
    fromEngine(Report(1, 209, CArgument::CArgumentOfConnection(connection)));
    fromEngine(Report(1, 399, CArgument::CArgumentOfIpAddress(destination)));
    fromEngine(Report(1, 401, CArgument::CArgumentOfUnsigned(3)));
    fromEngine(Report(1, 236, CArgument::CArgumentOfBool(true)));
    fromEngine(Report(1, 645, CArgument::CArgumentOfUnsigned(7)));
    fromEngine(Report(1, 502, CArgument::CArgumentOfBool(true)));
    fromEngine(Report(1, 371, CArgument::CArgumentOfBool(false)));
}

TEST_P(UniverseBuilderTest, SendsTheStepMacroByMacro)
{
    Mirror({"Main", "Spot", "spot", "Back"});
    MirrorSettings(*this, [this](const CMacro& macro) { FromEngine(macro); });
    // Clears away anything the settings made the proxies send, so that the step starts from an
    // empty list.
    Posted();
    const BuilderCase& c = GetParam();
    // The operation runs on a mirror that the keeping part never updates, so the positions and old
    // values in the undo list are those from before the step.
    const auto [forward, undo] = Step([&] { c.operation(manager); });
    EXPECT_EQ(forward, c.forward);
    EXPECT_EQ(undo, c.undo);
}

// The restore macros of a universe at a position with the default settings
// (destination 255.255.255.255:0, no connection) and the label.
std::vector<std::string> DefaultRestore(int32_t position, const std::string& label)
{
    // The command that sets a value is one above the command that reports it, 15 and 16 for the
    // label, 401 and 402 for the subnet. The order of the eight lines matters, as lists are
    // compared line by line.
    const std::string at = "@" + std::to_string(position);
    return {"40/16" + at + " String:" + label,
            "40/210" + at + " Connection:" + CUniverseAddress().GetText(),
            "40/400" + at + " IpAddress:255.255.255.255:0",
            "40/402" + at + " Unsigned:0",
            "40/237" + at + " Bool:false",
            "40/646" + at + " Unsigned:1",
            "40/503" + at + " Bool:false",
            "40/372" + at + " Bool:true"};
}

// The same eight commands in the same order as DefaultRestore, with the values MirrorSettings
// reported for position 1.
std::vector<std::string> SpotRestore()
{
    return {"40/16@1 String:Spot",       "40/210@1 Connection:10.0.0.7:C", "40/400@1 IpAddress:2.0.0.1:6454",
            "40/402@1 Unsigned:3",       "40/237@1 Bool:true",             "40/646@1 Unsigned:7",
            "40/503@1 Bool:true",        "40/372@1 Bool:false"};
}

// Strings the parts together in the order given, which is the order the macros must arrive in.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

CBaseUniverse Record(const std::string& label)
{
    // Belongs to no manager, so the reports are handed to it directly. The label and subnet 4 set
    // the record apart from the defaults, and the record is returned by value after the source is
    // gone.
    CPrxUniverse source(nullptr);
    CMacro reportLabel = Report(0, 15, CArgument::CArgumentOfString(label));
    source.OnMacro(reportLabel);
    CMacro reportSubnet = Report(0, 401, CArgument::CArgumentOfUnsigned(4));
    source.OnMacro(reportSubnet);
    return CBaseUniverse::CBaseUniverseOfProxy(source);
}

// Four universes are mirrored, so an added one lands at position 4 and its undo removes 4. Undoing
// a removal adds a universe at the old position first and then restores its settings. Moving 0 by
// 2 is undone from position 2 by -2; moving 2 by 5 ends at 3, so the undo is 3 by -1. Operations
// that change nothing have two empty lists.
INSTANTIATE_TEST_SUITE_P(
    Builders, UniverseBuilderTest,
    ::testing::Values(
        BuilderCase{"Add", [](CPrxUniverseManager& m) { m.Add(); }, {"39/20@-1"}, {"39/28@-1 Unsigned:4"}},
        // By position: the second of two labels that differ only in case goes.
        BuilderCase{"RemoveSecondOfSameLabel", [](CPrxUniverseManager& m) { m.Remove(m.GetUniverse(2)); },
                    {"39/28@-1 Unsigned:2"}, Join({{"39/20@2"}, DefaultRestore(2, "spot")})},
        // sACN and master come back with the other settings.
        BuilderCase{"RemoveWithSacnOn", [](CPrxUniverseManager& m) { m.Remove(m.GetUniverse(1)); },
                    {"39/28@-1 Unsigned:1"}, Join({{"39/20@1"}, SpotRestore()})},
        BuilderCase{"RemoveUnknown", [](CPrxUniverseManager& m) { m.Remove(nullptr); }, {}, {}},
        BuilderCase{"RemoveSeveralHighestFirst",
                    [](CPrxUniverseManager& m) {
                        // The repeated universe and the null are dropped, which leaves positions 3
                        // and 1. Removing 3 first keeps position 1 valid; the undo goes the other
                        // way and brings 1 back before 3, so both return to their old places.
                        m.RemoveSeveral({m.GetUniverse(1), m.GetUniverse(3), m.GetUniverse(1), nullptr});
                    },
                    {"39/28@-1 Unsigned:3", "39/28@-1 Unsigned:1"},
                    Join({{"39/20@1 String:Spot"}, SpotRestore(), {"39/20@3 String:Back"}, DefaultRestore(3, "Back")})},
        BuilderCase{"Clear", [](CPrxUniverseManager& m) { m.Clear(); }, {"39/12@-1"},
                    Join({{"39/20@0"}, DefaultRestore(0, "Main"), {"39/20@1"}, SpotRestore(), {"39/20@2"},
                          DefaultRestore(2, "spot"), {"39/20@3"}, DefaultRestore(3, "Back")})},
        BuilderCase{"Move", [](CPrxUniverseManager& m) { m.Move(m.GetUniverse(0), 2); }, {"39/55@0 Float:2"},
                    {"39/55@2 Float:-2"}},
        // The engine stops at the end; the undo starts there.
        BuilderCase{"MovePastTheEnd", [](CPrxUniverseManager& m) { m.Move(m.GetUniverse(2), 5); },
                    {"39/55@2 Float:5"}, {"39/55@3 Float:-1"}},
        BuilderCase{"MoveNowhere", [](CPrxUniverseManager& m) { m.Move(m.GetUniverse(0), -1); }, {}, {}},
        // Pasted at 4 and 5 with the record's five settings; taken away the last first.
        BuilderCase{"Paste",
                    [](CPrxUniverseManager& m) { m.Paste({Record("Left"), Record("Right")}); },
                    {"39/20@-1 String:Left", "40/16@4 String:Left",
                     "40/210@4 Connection:" + CUniverseAddress().GetText(),
                     "40/400@4 IpAddress:255.255.255.255:0", "40/402@4 Unsigned:4", "40/237@4 Bool:false",
                     "39/20@-1 String:Right", "40/16@5 String:Right",
                     "40/210@5 Connection:" + CUniverseAddress().GetText(),
                     "40/400@5 IpAddress:255.255.255.255:0", "40/402@5 Unsigned:4", "40/237@5 Bool:false"},
                    {"39/28@-1 Unsigned:5", "39/28@-1 Unsigned:4"}},
        BuilderCase{"PasteNothing", [](CPrxUniverseManager& m) { m.Paste({}); }, {}, {}},
        // The setters: the new value forward, the mirrored one back.
        BuilderCase{"SetLabel", [](CPrxUniverseManager& m) { m.GetUniverse(0)->SetLabel("Front"); },
                    {"40/16@0 String:Front"}, {"40/16@0 String:Main"}},
        BuilderCase{"SetLabelSame", [](CPrxUniverseManager& m) { m.GetUniverse(0)->SetLabel("Main"); }, {}, {}},
        BuilderCase{"SetSubnet", [](CPrxUniverseManager& m) { m.GetUniverse(1)->SetArtNetSubnet(5); },
                    {"40/402@1 Unsigned:5"}, {"40/402@1 Unsigned:3"}},
        BuilderCase{"SetSubnetSame", [](CPrxUniverseManager& m) { m.GetUniverse(1)->SetArtNetSubnet(3); }, {}, {}},
        BuilderCase{"SetArtNetEnabled", [](CPrxUniverseManager& m) { m.GetUniverse(1)->SetArtNetEnabled(false); },
                    {"40/237@1 Bool:false"}, {"40/237@1 Bool:true"}},
        BuilderCase{"SetSacnUniverse", [](CPrxUniverseManager& m) { m.GetUniverse(1)->SetSacnUniverse(8); },
                    {"40/646@1 Unsigned:8"}, {"40/646@1 Unsigned:7"}},
        BuilderCase{"SetSacnEnabled", [](CPrxUniverseManager& m) { m.GetUniverse(0)->SetSacnEnabled(true); },
                    {"40/503@0 Bool:true"}, {"40/503@0 Bool:false"}},
        BuilderCase{"SetMaster", [](CPrxUniverseManager& m) { m.GetUniverse(1)->SetMaster(true); },
                    {"40/372@1 Bool:true"}, {"40/372@1 Bool:false"}},
        BuilderCase{"SetDestination",
                    [](CPrxUniverseManager& m) {
                        // Differs from the mirrored destination in the host alone, which must be
                        // enough to count as a change.
                        CIpAddress destination;
                        destination.Parse("2.0.0.9:6454");
                        m.GetUniverse(1)->SetArtNetDestination(destination);
                    },
                    {"40/400@1 IpAddress:2.0.0.9:6454"}, {"40/400@1 IpAddress:2.0.0.1:6454"}},
        BuilderCase{"SetConnection",
                    [](CPrxUniverseManager& m) {
                        // Differs from the mirrored connection in both the host and the port
                        // letter; the undo carries the mirrored one.
                        CUniverseAddress connection;
                        connection.Parse("10.0.0.8:A");
                        m.GetUniverse(1)->SetConnection(connection);
                    },
                    {"40/210@1 Connection:10.0.0.8:A"}, {"40/210@1 Connection:10.0.0.7:C"}}),
    [](const ::testing::TestParamInfo<BuilderCase>& info) { return std::string(info.param.name); });

TEST_F(PrxUniverseTest, ASetterLeavesTheMirroredValueUntilTheEngineReportsIt)
{
    Mirror({"Main"});
    // The undo step is recorded at once, although the label changes only after a report. A second
    // setter called before that report would therefore still compare with "Main" and not with
    // "Front".
    manager.GetUniverse(0)->SetLabel("Front");
    EXPECT_EQ(manager.GetUniverse(0)->GetLabel(), "Main");
    EXPECT_EQ(Posted(), (std::vector<std::string>{"40/16@0 String:Front"}));
    EXPECT_EQ(hub.GetUndoCount(), 1u);
}

} // namespace
