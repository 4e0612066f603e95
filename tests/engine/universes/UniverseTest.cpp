/*
 * Drives universes through their manager and checks everything that leaves them: level reports,
 * replies to queries, calls on a controller's port and the attributes of the show file. Values go
 * in through setters or command macros, and the manager's tick then turns the levels changed since
 * the last one into at most one report per universe and hands them to a controller if one was
 * resolved. Reports and replies pile up in the bench until they are taken, so tests drain it
 * before the action they measure. Levels travel as a 128 x 1 image with four channels to a pixel,
 * which the tests unpack on their own.
 */
#include "UniverseTestSupport.h"

#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/colour/ColourRgba.h"
#include "utils/image/QuorvixImage.h"
#include "utils/log/LogMessage.h"
#include "utils/text/XmlLoading.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace universetest;

namespace {

// Gives each test one universe at position 0 and an empty bench. The pointer stays usable while
// other universes are added, but not once the manager's list is cleared.
class UniverseTest : public ::testing::Test
{
protected:
    UniverseTest()
    {
        universe = bench.manager.Add(false);
        // Whatever adding the universe has sent is dropped here, so a test finds only the results
        // of its own actions.
        bench.TakeBatches();
        bench.TakeReports();
    }

    // The level reports of one tick, "first+count", with the levels they carry.
    std::vector<std::string> TickLevels()
    {
        // Runs exactly one tick, so a test calls this once for each tick it means to check. Other
        // reports taken along the way are discarded, and without a level report lastReported keeps
        // the levels of an earlier one.
        bench.manager.Tick();
        std::vector<std::string> reports;
        for (const CMacro& macro : bench.TakeReports()) {
            if (macro.GetObjectType() != EObjectType::Universe || macro.GetCommand() != ECommand::Notify ||
                macro.GetValue().GetUnsigned() != CUniverse::kNotifyLevel)
                continue;
            // The text returned has no room for the position, so only the universe at position 0
            // may report levels while this helper is used.
            EXPECT_EQ(macro.GetIndex0(), 0);
            reports.push_back(std::to_string(macro.GetIndex1()) + "+" + std::to_string(macro.GetIndex2()));
            const CQuorvixImage image = macro.GetValue2().GetImage();
            EXPECT_EQ(image.GetWidth(), 128);
            EXPECT_EQ(image.GetHeight(), 1);
            for (int32_t channel = 0; channel < 512; ++channel) {
                // Channel 511, for example, is in pixel 511 / 4 = 127, shifted down by 8 * 3 = 24
                // bits.
                const uint32_t packed = image.GetPixelXY(channel / 4, 0).GetValue();
                lastReported[static_cast<size_t>(channel)] = static_cast<uint8_t>(packed >> (8 * (channel % 4)));
            }
        }
        return reports;
    }

    // Goes through the manager's macro entry as a command from outside would. index1 is the
    // channel for commands that need one, and -1 stands for none.
    void Send(int32_t command, const CArgument& value, int32_t index1 = -1)
    {
        CMacro macro = UniverseMacro(0, command);
        macro.SetIndex1(index1);
        macro.SetValue(value);
        bench.manager.OnMacro(macro);
    }

    ManagerBench bench;
    CUniverse* universe = nullptr;
    // All zero until the first report, like the levels of a new universe, so the two can be
    // compared even before anything was reported.
    std::array<uint8_t, kDmxChannelCount> lastReported{};
};

TEST_F(UniverseTest, LevelWritesAreReportedOncePerTickAndOnlyWhenChanged)
{
    // Channels run from 0 to 511. The writes to 512 and -1 are dropped and reading them gives 0,
    // so the changed range is 3 to 511: first 3, count 511 - 3 + 1 = 509.
    universe->SetLevel(511, 255);
    universe->SetLevel(512, 255);
    universe->SetLevel(-1, 255);
    universe->SetLevel(3, 7);
    universe->SetLevel(3, 7);
    EXPECT_EQ(universe->GetLevel(511), 255);
    EXPECT_EQ(universe->GetLevel(512), 0);
    EXPECT_EQ(universe->GetLevel(-1), 0);
    // One report for the tick, covering the changed range.
    EXPECT_EQ(TickLevels(), (std::vector<std::string>{"3+509"}));
    // The report carries all 512 levels, also those outside the range it names.
    EXPECT_EQ(lastReported, universe->GetLevels());
    EXPECT_EQ(lastReported[3], 7);
    EXPECT_EQ(lastReported[511], 255);

    // Nothing changed: nothing reported; the last of several writes in a tick travels.
    EXPECT_TRUE(TickLevels().empty());
    universe->SetLevel(3, 7);
    EXPECT_TRUE(TickLevels().empty());
    universe->SetLevel(3, 8);
    universe->SetLevel(3, 9);
    EXPECT_EQ(TickLevels(), (std::vector<std::string>{"3+1"}));
    EXPECT_EQ(lastReported[3], 9);

    uint8_t copy[kDmxChannelCount] = {};
    EXPECT_EQ(universe->CopyLevels(copy), 512u);
    EXPECT_EQ(copy[3], 9);
    EXPECT_EQ(copy[511], 255);
}

// A fixture's channels handed over together land as one write each would
// put them, and are reported once per tick over the span they changed.
TEST_F(UniverseTest, LevelsHandedOverTogetherLandAsSingleWritesWould)
{
    using SChannel = CUnitOwner::SChannel;
    // The rows share one universe and run in order, so a row's expected report depends on the
    // levels left by the rows before it.
    struct Case
    {
        const char* what;
        int32_t start;
        std::vector<SChannel> channels;
        std::vector<std::pair<int32_t, uint8_t>> levels;
        std::vector<std::string> reported;
    };
    // In the first row offsets 0, 1 and 3 from 10 write channels 10, 11 and 13. Channel 12 stays 0
    // but lies in the reported span, 10+4. From 508, offset 3 is the last channel, 511, and offset
    // 4 is dropped. Offset -1 from 0 is dropped too, while of two writes to channel 2 the later
    // one, 3, stays. Offset 0x10005 lands on channel 5.
    const Case cases[] = {
        {"in order", 10, {{0, 1}, {1, 2}, {3, 4}}, {{10, 1}, {11, 2}, {12, 0}, {13, 4}}, {"10+4"}},
        {"the same again", 10, {{0, 1}, {1, 2}, {3, 4}}, {{10, 1}, {13, 4}}, {}},
        {"past the end", 508, {{0, 5}, {3, 6}, {4, 7}}, {{508, 5}, {511, 6}, {512, 0}}, {"508+4"}},
        {"the last write wins", 0, {{-1, 9}, {2, 9}, {2, 3}}, {{2, 3}, {0, 0}}, {"2+1"}},
        {"a wide offset's low bits", 0, {{0x10005, 8}}, {{5, 8}}, {"5+1"}},
        {"nothing changed", 20, {{0, 0}}, {{20, 0}}, {}},
        {"nothing at all", 0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last row passes a count of 0, for which data() of an empty vector may be null.
        universe->SetLevels(c.start, c.channels.data(), c.channels.size());
        for (const auto& [channel, level] : c.levels)
            EXPECT_EQ(universe->GetLevel(channel), level) << channel;
        EXPECT_EQ(TickLevels(), c.reported);
        EXPECT_EQ(lastReported, universe->GetLevels());
    }
}

// Stopped by the user interface's mirror, the universe reports no levels
// however they change, and the output still takes them; asked again, its
// next tick reports all 512 as they stand, and then only changes again.
TEST_F(UniverseTest, LevelReportsStopWhileTheMirrorDoesNotWantThem)
{
    // Uses the command and not a setter, since that is how the mirror asks for levels or declines
    // them.
    const auto mirror = [this](bool mirrored) {
        Send(CUniverse::kCommandMirrorLevels, CArgument::CArgumentOfBool(mirrored));
    };
    universe->SetLevel(5, 50);
    EXPECT_EQ(TickLevels(), (std::vector<std::string>{"5+1"}));

    mirror(false);
    EXPECT_FALSE(universe->AreLevelsMirrored());
    universe->SetLevel(7, 70);
    EXPECT_TRUE(TickLevels().empty());
    // Two changes far apart while nothing is reported; neither may be lost, as the full report
    // after the restart shows.
    universe->SetLevel(300, 30);
    universe->SetLevel(5, 51);
    EXPECT_TRUE(TickLevels().empty());
    // Stopping a second time changes nothing, and in particular does not set off a report.
    mirror(false);
    EXPECT_TRUE(TickLevels().empty());
    EXPECT_EQ(universe->GetLevel(300), 30);
    EXPECT_EQ(lastReported[5], 50) << "the last report before the stop";

    // Asked again with nothing changed since: the whole universe once.
    mirror(true);
    EXPECT_TRUE(universe->AreLevelsMirrored());
    // The range is the whole universe and not 5 to 300, the span changed meanwhile, because the
    // mirror may have missed anything. The tick after it is silent again.
    EXPECT_EQ(TickLevels(), (std::vector<std::string>{"0+512"}));
    EXPECT_EQ(lastReported, universe->GetLevels());
    EXPECT_TRUE(TickLevels().empty());
    // Asked while already reporting: nothing more.
    mirror(true);
    EXPECT_TRUE(TickLevels().empty());
    universe->SetLevel(9, 90);
    EXPECT_EQ(TickLevels(), (std::vector<std::string>{"9+1"}));
    EXPECT_EQ(lastReported, universe->GetLevels());

    // A change of the list pairs the mirrors with the universes anew: every
    // universe reports again, whatever its mirror had asked.
    mirror(false);
    universe->SetLevel(9, 91);
    EXPECT_TRUE(TickLevels().empty());
    // The mirror had just declined and channel 9 had changed unseen. Adding a universe turns
    // reporting back on for this one, and its next report covers all 512 channels.
    ASSERT_NE(bench.manager.Add(false), nullptr);
    EXPECT_TRUE(universe->AreLevelsMirrored());
    EXPECT_EQ(TickLevels(), (std::vector<std::string>{"0+512"}));
    EXPECT_EQ(lastReported, universe->GetLevels());
}

// What every level report carries around its levels: the changed range in
// its indexes, nothing else addressed, the notice's kind as its value and an
// image argument as one made afresh holds it.
void ExpectLevelReportAround(const CMacro& report, int32_t first, int32_t count)
{
    // Checks only what surrounds the levels; the callers unpack and compare the image themselves.
    EXPECT_EQ(report.GetIndex0(), 0);
    EXPECT_EQ(report.GetIndex1(), first);
    EXPECT_EQ(report.GetIndex2(), count);
    for (int n = 3; n < CMacro::kIndexCount; ++n)
        EXPECT_EQ(report.GetIndex(n), CMacro::kNoIndex) << n;
    EXPECT_EQ(report.GetAddress().GetHostOrder(), 0u);
    EXPECT_EQ(report.GetAddress().GetPort(), 0);
    EXPECT_EQ(report.GetValue().GetKind(), ArgumentKind::Unsigned);
    // The expected fields come from an argument built here around an empty image, so the check
    // needs no fixed values of its own for them.
    CArgument::SPlain fresh;
    CArgument::CArgumentOfImage(CQuorvixImage()).GetPlain(fresh);
    CArgument::SPlain plain;
    report.GetValue2().GetPlain(plain);
    EXPECT_EQ(plain.kind, ArgumentKind::Image);
    EXPECT_EQ(plain.value, fresh.value);
    EXPECT_EQ(plain.minimum, fresh.minimum);
    EXPECT_EQ(plain.maximum, fresh.maximum);
    EXPECT_EQ(plain.third, fresh.third);
    EXPECT_EQ(plain.area, fresh.area);
}

// Every tick's report is a macro of its own: a later report leaves what an
// earlier one carried as it was, and each is what a report made afresh holds.
TEST_F(UniverseTest, EachLevelReportCarriesItsOwnTick)
{
    // Three ticks pass before any report is taken, so all three exist side by side. If they shared
    // one image, the first would show the levels of the last.
    universe->SetLevel(10, 1);
    bench.manager.Tick();
    universe->SetLevel(20, 2);
    universe->SetLevel(30, 3);
    bench.manager.Tick();
    universe->SetLevel(10, 4);
    bench.manager.Tick();
    std::vector<CMacro> reports;
    for (const CMacro& macro : bench.TakeReports())
        if (macro.GetObjectType() == EObjectType::Universe && macro.GetCommand() == ECommand::Notify &&
            macro.GetValue().GetUnsigned() == CUniverse::kNotifyLevel)
            reports.push_back(macro);
    ASSERT_EQ(reports.size(), 3u);

    struct Expect
    {
        int32_t first;
        int32_t count;
        std::array<uint8_t, 3> levels; // channels 10, 20, 30
    };
    // The second tick changes channels 20 and 30, so its range is 20 with a count of 11. Its image
    // still carries the 1 that channel 10 got a tick earlier.
    const Expect expected[] = {{10, 1, {1, 0, 0}}, {20, 11, {1, 2, 3}}, {10, 1, {4, 2, 3}}};
    for (size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        const CMacro& report = reports[i];
        ExpectLevelReportAround(report, expected[i].first, expected[i].count);
        const CQuorvixImage image = report.GetValue2().GetImage();
        ASSERT_EQ(image.GetWidth(), 128);
        ASSERT_EQ(image.GetHeight(), 1);
        const uint32_t channels[] = {10, 20, 30};
        for (size_t c = 0; c < 3; ++c) {
            // Channel 30, for example, is in pixel 7, shifted by 8 * 2 = 16 bits.
            const uint32_t packed = image.GetPixelXY(channels[c] / 4, 0).GetValue();
            EXPECT_EQ(static_cast<uint8_t>(packed >> (8 * (channels[c] % 4))), expected[i].levels[c])
                << "channel " << channels[c];
        }
    }
}

// Over many ticks of levels moving, held, written again unchanged and all
// changing at once, every report equals one made afresh from a copy of the
// levels taken at its tick, whether its reader lets it go at once, keeps
// every report to the end, or keeps every other one; and a tick with no
// level changed reports nothing.
TEST_F(UniverseTest, EveryLevelReportHoldsWhatACopyOfItsTickHolds)
{
    // The readers differ in whether earlier reports are still alive when the next tick makes its
    // own.
    enum class Reader
    {
        LetsGoAtOnce,
        KeepsAll,
        KeepsEveryOther,
    };
    struct Row
    {
        const char* name;
        Reader reader;
    };
    const Row rows[] = {
        {"lets go at once", Reader::LetsGoAtOnce},
        {"keeps all", Reader::KeepsAll},
        {"keeps every other", Reader::KeepsEveryOther},
    };
    // What a report has to hold: the range and a full copy of the levels, both taken at the tick
    // that produced it.
    struct Reference
    {
        int32_t first;
        int32_t count;
        std::array<uint8_t, kDmxChannelCount> levels;
    };
    const auto check = [](const CMacro& report, const Reference& reference) {
        EXPECT_EQ(report.GetObjectType(), EObjectType::Universe);
        EXPECT_EQ(report.GetCommand(), ECommand::Notify);
        ExpectLevelReportAround(report, reference.first, reference.count);
        EXPECT_EQ(report.GetValue().GetUnsigned(), CUniverse::kNotifyLevel);
        const CQuorvixImage image = report.GetValue2().GetImage();
        ASSERT_EQ(image.GetWidth(), 128);
        ASSERT_EQ(image.GetHeight(), 1);
        int wrong = 0;
        for (size_t channel = 0; channel < kDmxChannelCount; ++channel) {
            const uint32_t packed = image.GetPixelXY(static_cast<int32_t>(channel / 4), 0).GetValue();
            const auto level = static_cast<uint8_t>(packed >> (8 * (channel % 4)));
            // Every wrong channel is counted, but only the first three are printed, so a report
            // that is wrong throughout does not flood the log.
            if (level != reference.levels[channel] && ++wrong <= 3)
                ADD_FAILURE() << "channel " << channel << ": " << int{level} << " instead of "
                              << int{reference.levels[channel]};
        }
        EXPECT_EQ(wrong, 0);
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A bench for each row, so reports kept in one row have no influence on the next.
        ManagerBench own;
        CUniverse* levels = own.manager.Add(false);
        own.TakeBatches();
        own.TakeReports();
        // The test's own record of the levels. It is updated beside the universe and never read
        // back from it, so an error in the universe cannot hide.
        std::array<uint8_t, kDmxChannelCount> model{};
        std::vector<std::pair<CMacro, Reference>> kept;
        constexpr int kTicks = 160;
        for (int tick = 0; tick < kTicks; ++tick) {
            SCOPED_TRACE("tick " + std::to_string(tick));
            // The range starts out empty, with first at 512 and last at -1. As long as first is
            // greater than last, no level has changed in this tick.
            int32_t first = static_cast<int32_t>(kDmxChannelCount);
            int32_t last = -1;
            const auto write = [&](int32_t channel, uint8_t level) {
                levels->SetLevel(channel, level);
                uint8_t& stored = model[static_cast<size_t>(channel)];
                // Writing the value already held does not widen the range. On tick 0 channel 0 is
                // written with 0, so that report starts at channel 1 and has a count of 511.
                if (stored == level)
                    return;
                stored = level;
                first = std::min(first, channel);
                last = std::max(last, channel);
            };
            // The first matching branch wins, so the order matters. Tick 40 lies in the run where
            // every channel moves, but 40 % 9 is 4 and nothing is written. Tick 43 gives 7 and
            // repeats old values, while tick 41 does move every channel.
            if (tick % 9 == 4) {
                // Still: nothing written.
            } else if (tick % 9 == 7) {
                // Written again, unchanged.
                for (int32_t channel = 0; channel < 512; channel += 5)
                    write(channel, model[static_cast<size_t>(channel)]);
            } else if (tick % 13 == 0 || (tick >= 40 && tick < 52)) {
                // Every channel moving, alone and over runs of ticks.
                for (int32_t channel = 0; channel < 512; ++channel)
                    write(channel, static_cast<uint8_t>(channel * 7 + tick));
            } else if (tick >= 100 && tick < 112) {
                // The same channels moving tick after tick.
                for (int32_t channel = 200; channel < 212; ++channel)
                    write(channel, static_cast<uint8_t>(tick * 3 + channel));
            } else {
                // A moving head: a few channels somewhere along the universe.
                const int32_t start = (tick * 37) % 500;
                // start is at most 499 and the last of the four channels is start + 9, so the
                // writes stay within 508.
                for (int32_t channel = start; channel < start + 12; channel += 3)
                    write(channel, static_cast<uint8_t>(tick * 11 + channel));
            }
            own.manager.Tick();
            std::vector<CMacro> reports;
            for (CMacro& macro : own.TakeReports())
                if (macro.GetObjectType() == EObjectType::Universe && macro.GetCommand() == ECommand::Notify &&
                    macro.GetValue().GetUnsigned() == CUniverse::kNotifyLevel)
                    reports.push_back(std::move(macro));
            if (first > last) {
                EXPECT_TRUE(reports.empty());
                continue;
            }
            ASSERT_EQ(reports.size(), 1u);
            const Reference reference{first, last - first + 1, model};
            // The reader that keeps every other report keeps those of odd ticks. The remaining
            // ones are checked at once and then released.
            const bool keep = row.reader == Reader::KeepsAll || (row.reader == Reader::KeepsEveryOther && tick % 2);
            // Kept reports are checked only after all 160 ticks, when a later tick that had
            // written into an earlier report would show.
            if (keep)
                kept.emplace_back(std::move(reports.front()), reference);
            else
                check(reports.front(), reference);
        }
        // Guards against an empty pass: a row meant to keep reports has to have kept at least one,
        // or the loop below would check nothing.
        EXPECT_FALSE(row.reader != Reader::LetsGoAtOnce && kept.empty());
        for (size_t i = 0; i < kept.size(); ++i) {
            SCOPED_TRACE("kept report " + std::to_string(i));
            check(kept[i].first, kept[i].second);
        }
    }
}

// A level report carries the universe's place in the list as it stands at
// the tick, after universes were added in front of it, moved or removed.
TEST_F(UniverseTest, LevelReportsCarryTheUniversesPlaceAtTheirTick)
{
    struct Step
    {
        const char* name;
        std::function<void(CUniverseManager&)> change;
    };
    // The steps work on the same list one after the other: three universes at first, four once one
    // is added in front, and three again after the removal.
    const Step steps[] = {
        {"as added", [](CUniverseManager&) {}},
        {"one added in front", [](CUniverseManager& manager) { manager.AddAt(0, false); }},
        {"the last moved to the front", [](CUniverseManager& manager) { manager.Move(static_cast<int32_t>(manager.GetCount()) - 1, -3); }},
        {"the first removed", [](CUniverseManager& manager) { manager.RemoveAt(0); }},
    };
    bench.manager.Add(false);
    bench.manager.Add(false);
    bench.TakeReports();
    uint8_t level = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(bench.manager);
        // Drops what the change of the list itself has sent, so only the reports of the tick are
        // compared.
        bench.TakeReports();
        // A new value for each step makes every write a real change. With an old value a universe
        // could stay silent and be missing from the result.
        ++level;
        std::map<int32_t, int32_t> expected; // place -> first channel written
        for (int32_t position = 0; position < static_cast<int32_t>(bench.manager.GetCount()); ++position) {
            // The channel is ten times the place, so the range in a report tells which universe
            // sent it. The one at place 2 writes channel 20, and its report has to name place 2.
            bench.manager.GetUniverse(position)->SetLevel(position * 10, level);
            expected[position] = position * 10;
        }
        bench.manager.Tick();
        std::map<int32_t, int32_t> reported;
        for (const CMacro& macro : bench.TakeReports())
            if (macro.GetObjectType() == EObjectType::Universe && macro.GetCommand() == ECommand::Notify &&
                macro.GetValue().GetUnsigned() == CUniverse::kNotifyLevel)
                reported[macro.GetIndex0()] = macro.GetIndex1();
        EXPECT_EQ(reported, expected);
    }
}

// Packing into an image of any size leaves it 128 x 1 holding the levels.
TEST(UniversePackChannelsTest, PackingIntoAnImageGivesItTheLevelsWhateverItsSize)
{
    std::array<uint8_t, kDmxChannelCount> channels{};
    for (size_t c = 0; c < kDmxChannelCount; ++c)
        channels[c] = static_cast<uint8_t>((c * 31 + 7) % 256);
    const CQuorvixImage expected = CUniverse::PackChannels(channels);
    // The images are empty, already right, of another shape, without rows and too wide. The loop
    // variable is a copy, because packing changes the image it is given.
    for (CQuorvixImage into : {CQuorvixImage(), CQuorvixImage(128, 1), CQuorvixImage(3, 5), CQuorvixImage(128, 0),
                               CQuorvixImage(256, 1)}) {
        SCOPED_TRACE(std::to_string(into.GetWidth()) + " x " + std::to_string(into.GetHeight()));
        CUniverse::PackChannels(channels, into);
        ASSERT_EQ(into.GetWidth(), 128);
        ASSERT_EQ(into.GetHeight(), 1);
        EXPECT_TRUE(into.Equals(expected));
    }
}

TEST_F(UniverseTest, IncrementWrapsModulo256)
{
    struct Case
    {
        int32_t channel;
        uint8_t start;
        float amount;
        uint8_t expected;
    };
    // The amount is cut toward zero and the sum taken modulo 256: 250 + 10 = 260 gives 4, 100 +
    // 2.9 gives 102, 100 - 2.9 gives 98 and 1 + 511 = 512 gives 0. An amount as large as 1e20
    // leaves the level at 9.
    const Case cases[] = {
        {5, 250, 10.0f, 4}, {5, 0, -1.0f, 255}, {5, 100, 2.9f, 102},  {5, 100, -2.9f, 98},
        {5, 1, 511.0f, 0},  {5, 9, 1e20f, 9},   {511, 255, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.amount));
        universe->SetLevel(c.channel, c.start);
        Send(ECommand::Increment, CArgument::CArgumentOfFloat(c.amount), c.channel);
        EXPECT_EQ(universe->GetLevel(c.channel), c.expected);
    }
    // Without a channel index (-1) and past the end nothing is written.
    TickLevels();
    // The tick just before has reported the changes of the loop, so any report after these two
    // commands would be their doing.
    Send(ECommand::Increment, CArgument::CArgumentOfFloat(5.0f));
    Send(ECommand::Increment, CArgument::CArgumentOfFloat(5.0f), 512);
    EXPECT_TRUE(TickLevels().empty());
}

TEST_F(UniverseTest, GetValueAnswersWith512ChannelReports)
{
    universe->SetLevel(7, 77);
    Send(ECommand::GetValue, CArgument());
    const std::vector<CMacro> replies = bench.TakeBatches();
    // One reply for each channel, in channel order and also for those at 0. The channel is in
    // index 1 and the level in the value.
    ASSERT_EQ(replies.size(), 512u);
    for (int32_t channel = 0; channel < 512; ++channel) {
        EXPECT_EQ(replies[static_cast<size_t>(channel)].GetCommand(), ECommand::GetChannelOut);
        EXPECT_EQ(replies[static_cast<size_t>(channel)].GetIndex1(), channel);
    }
    EXPECT_EQ(replies[7].GetValue().GetUnsigned(), 77u);
    EXPECT_EQ(bench.parent.batches.size(), 0u);
}

TEST_F(UniverseTest, OccupancyCountsThePatchAndIsSentAsAnImage)
{
    // A range is the universe, the first address counted from 1, and the number of channels. {0,
    // 1, 10} covers channels 0 to 9 and {0, 5, 10} covers 4 to 13, so 4 to 9 count 2. {0, 510, 6}
    // is cut at channel 511. The range of universe 1 and the one at address 0 add nothing here.
    bench.patch.ranges = {{0, 1, 10}, {0, 5, 10}, {0, 510, 6}, {1, 1, 512}, {0, 0, 1}};
    universe->RefreshOccupancy();
    const std::vector<uint8_t> expected = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 0};
    for (size_t channel = 0; channel < expected.size(); ++channel)
        EXPECT_EQ(universe->GetOccupancy()[channel], expected[channel]) << channel;
    EXPECT_EQ(universe->GetOccupancy()[508], 0);
    EXPECT_EQ(universe->GetOccupancy()[509], 1);
    EXPECT_EQ(universe->GetOccupancy()[511], 1);
    std::vector<CMacro> reports = bench.TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].GetValue().GetUnsigned(), CUniverse::kNotifyOccupancy);
    EXPECT_EQ(reports[0].GetIndex0(), 0);

    // Counted again to the same: no report.
    universe->RefreshOccupancy();
    EXPECT_TRUE(bench.TakeReports().empty());

    // Counts stop at 255.
    bench.patch.ranges.assign(300, TestPatch::Range{0, 1, 4});
    bench.patch.ranges.push_back({0, 2, 1});
    bench.patch.ranges.push_back({0, 3, 1});
    bench.patch.ranges.push_back({0, 4, 1});
    universe->RefreshOccupancy();
    // Channel 0 is covered 300 times. A count that wrapped in its byte would show 300 - 256 = 44.
    EXPECT_EQ(universe->GetOccupancy()[0], 255);

    // All four ranges end at channel 3 and each starts one channel later, so channels 0 to 3 count
    // 1, 2, 3 and 4. The different values show which channel goes to which colour of pixel 0.
    bench.patch.ranges = {{0, 1, 4}, {0, 2, 3}, {0, 3, 2}, {0, 4, 1}};
    universe->RefreshOccupancy();
    Send(ECommand::ccGetImage, CArgument());
    const std::vector<CMacro> replies = bench.TakeBatches();
    ASSERT_EQ(replies.size(), 1u);
    const CQuorvixImage image = replies[0].GetValue().GetImage();
    ASSERT_EQ(image.GetWidth(), 128);
    ASSERT_EQ(image.GetHeight(), 1);
    const CColourRgba pixel = image.GetPixelXY(0, 0);
    EXPECT_EQ(pixel.GetRed(), 1);
    EXPECT_EQ(pixel.GetGreen(), 2);
    EXPECT_EQ(pixel.GetBlue(), 3);
    EXPECT_EQ(pixel.GetAlpha(), 4);
    EXPECT_EQ(pixel.GetValue(), 0x04030201u);
    EXPECT_EQ(image.GetPixelXY(1, 0).GetValue(), 0u);
}

// Each setter through its command: the report, the modified flag, the reply of its query.
TEST_F(UniverseTest, SettersReportAndMarkOnlyChanges)
{
    struct Case
    {
        const char* name;
        int32_t setCommand;
        CArgument value;
        int32_t reportCommand;
        // Looked at only when the report is a plain Notify; in the other rows the report's command
        // already says what changed.
        uint32_t reportNotification;
        int32_t queryCommand;
    };
    // Most rows report under the command that also queries the value, but the destination address
    // is reported as a notification. The subnet is given as 0x113 to show that only its low byte,
    // 0x13, is kept.
    const Case cases[] = {
        {"label", ECommand::SetLabel, CArgument::CArgumentOfString("Front"), ECommand::GetLabel, 0, ECommand::GetLabel},
        {"artnet", ECommand::ccSetEnableArtNet, CArgument::CArgumentOfBool(true), ECommand::ccGetEnableArtNet, 0,
         ECommand::ccGetEnableArtNet},
        {"sacn", CUniverse::kCommandSetSacnEnabled, CArgument::CArgumentOfBool(true), ECommand::ccGetEnabled, 0,
         ECommand::ccGetEnabled},
        {"sacn universe", CUniverse::kCommandSetSacnUniverse, CArgument::CArgumentOfUnsigned(300),
         CUniverse::kCommandGetSacnUniverse, 0, CUniverse::kCommandGetSacnUniverse},
        {"subnet", ECommand::ccSetSubnet, CArgument::CArgumentOfUnsigned(0x113), ECommand::ccGetSubnet, 0,
         ECommand::ccGetSubnet},
        {"master", ECommand::ccSetMaster, CArgument::CArgumentOfBool(false), ECommand::ccGetMaster, 0,
         ECommand::ccGetMaster},
        {"ip", ECommand::ccSetIp, CArgument::CArgumentOfIpAddress(Ip("2.0.0.1:99")), ECommand::Notify,
         CUniverse::kNotifyArtNetDestination, ECommand::ccGetIp},
        {"connection", ECommand::ccSetConnection, CArgument::CArgumentOfConnection(Connection("10.0.0.7:B")),
         ECommand::ccGetConnection, 0, ECommand::ccGetConnection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each command, so the flag checked afterwards was set by this command
        // alone.
        universe->SetModified(false);
        Send(c.setCommand, c.value);
        std::vector<CMacro> reports = bench.TakeReports();
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports[0].GetObjectType(), EObjectType::Universe);
        EXPECT_EQ(reports[0].GetIndex0(), 0);
        EXPECT_EQ(reports[0].GetCommand(), c.reportCommand);
        if (c.reportCommand == ECommand::Notify) {
            EXPECT_EQ(reports[0].GetValue().GetUnsigned(), c.reportNotification);
        }
        EXPECT_TRUE(universe->IsModified());

        // The same command again has to be recognised as no change. That holds for the subnet as
        // well, although 0x113 is not the value stored.
        universe->SetModified(false);
        Send(c.setCommand, c.value);
        EXPECT_TRUE(bench.TakeReports().empty());
        EXPECT_FALSE(universe->IsModified());

        Send(c.queryCommand, CArgument());
        const std::vector<CMacro> replies = bench.TakeBatches();
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].GetCommand(), c.queryCommand);
    }
    EXPECT_EQ(universe->GetLabel(), "Front");
    EXPECT_EQ(universe->GetArtNetSubnet(), 0x13);
    EXPECT_EQ(universe->GetSacnUniverse(), 300);
    EXPECT_EQ(universe->GetArtNetDestination().GetPort(), 99);
    EXPECT_EQ(universe->GetConnection().ToText(), "10.0.0.7:B");
    EXPECT_FALSE(universe->GetMaster());

    // An unknown command: no effect, no reply.
    Send(4242, CArgument::CArgumentOfUnsigned(1));
    EXPECT_TRUE(bench.TakeBatches().empty());
    EXPECT_TRUE(bench.TakeReports().empty());
}

TEST_F(UniverseTest, LabelsAreCutTo255BytesOnWholeCharacters)
{
    // 254 bytes, then a two-byte letter that would end at byte 256.
    std::string label(254, 'a');
    label += "\xC3\xA9" "tail";
    universe->SetLabel(label);
    EXPECT_EQ(universe->GetLabel(), std::string(254, 'a'));
    // 253 bytes and a two-byte letter make exactly 255, so the letter stays. In the case above it
    // would have needed byte 256 and was dropped whole, leaving 254.
    universe->SetLabel(std::string(253, 'b') + "\xC3\xA9");
    EXPECT_EQ(universe->GetLabel().size(), 255u);
}

// ---------------------------------------------------------------------------
// Controller hand-over

class UniverseControllerTest : public UniverseTest
{
protected:
    // Port letter B is port 1 in the recorded calls. No controller is known at this address yet,
    // and this connection leaves no report behind, which a test counting its reports relies on.
    UniverseControllerTest() { universe->SetConnection(Connection("10.0.0.7:B"), true); }
    TestController controller;
};

TEST_F(UniverseControllerTest, LevelsWaitForAControllerAndFollowOnlyChanges)
{
    // Without a controller the tick cannot pass the levels on, so they stay pending for the one
    // that appears later.
    bench.manager.Tick();
    EXPECT_TRUE(universe->IsHandOverPending());

    bench.finder.Connect("10.0.0.7", &controller);
    bench.manager.ResolveControllers();
    // Resolved and handed over on the next tick, the master flag first.
    EXPECT_TRUE(controller.calls.empty());
    bench.manager.Tick();
    // Each recorded call names the port first. After it comes the master flag, or for levels the
    // value on channel 0.
    EXPECT_EQ(controller.Take(), (std::vector<std::string>{"master 1 1", "levels 1 0"}));
    EXPECT_FALSE(universe->IsHandOverPending());

    bench.manager.Tick();
    EXPECT_TRUE(controller.Take().empty());
    universe->SetLevel(0, 42);
    universe->SetLevel(0, 43);
    bench.manager.Tick();
    // Two writes between ticks lead to one call with the later value, 43.
    EXPECT_EQ(controller.Take(), (std::vector<std::string>{"levels 1 43"}));
    // A change of master hands no levels over.
    universe->SetMaster(false);
    bench.manager.Tick();
    EXPECT_EQ(controller.Take(), (std::vector<std::string>{"master 1 0"}));
}

TEST_F(UniverseControllerTest, MasterWithoutControllerIsStoredAndSentOnceFound)
{
    universe->SetMaster(false);
    universe->SetMaster(true);
    universe->SetMaster(false);
    EXPECT_TRUE(universe->IsModified());
    // Each of the three switches is a change and reported as such, even with no controller there.
    // The controller found later gets only the final state, off.
    EXPECT_EQ(bench.TakeReports().size(), 3u);

    bench.finder.Connect("10.0.0.7", &controller);
    bench.manager.ResolveControllers();
    bench.manager.Tick();
    EXPECT_EQ(controller.Take(), (std::vector<std::string>{"master 1 0", "levels 1 0"}));
}

TEST_F(UniverseControllerTest, ConnectionChangesLetTheOldPortGo)
{
    TestController other;
    bench.finder.Connect("10.0.0.7", &controller);
    bench.finder.Connect("10.0.0.8", &other);
    // Resolved directly on the universe and without a tick. The calls this makes are dropped, so
    // the lists below start empty.
    universe->ResolveController();
    controller.Take();

    // The same address with another UDP port: no report, the flag is handed over again.
    CUniverseAddress same = Connection("10.0.0.7:B");
    same.AssignEndpoint(Ip("10.0.0.7:6454"));
    universe->SetConnection(same, false);
    EXPECT_TRUE(bench.TakeReports().empty());
    // The port is let go and taken again although it is the same one, so its flag goes off and
    // then on.
    EXPECT_EQ(controller.Take(), (std::vector<std::string>{"master 1 0", "master 1 1"}));

    universe->SetConnection(Connection("10.0.0.8:A"), false);
    // The old controller's port is switched off and the new one's, letter A and so port 0,
    // switched on. Otherwise the old port would keep a flag nobody clears any more.
    EXPECT_EQ(controller.Take(), (std::vector<std::string>{"master 1 0"}));
    EXPECT_EQ(other.Take(), (std::vector<std::string>{"master 0 1"}));
    EXPECT_EQ(universe->GetController(), &other);
    EXPECT_EQ(bench.TakeReports().size(), 1u);

    // A port letter the controller does not have is never driven.
    universe->SetConnection(Connection("10.0.0.8:H"), false);
    // Drops the calls made on leaving port A, so the check after the tick sees only what port H
    // would cause.
    other.Take();
    universe->SetLevel(0, 1);
    bench.manager.Tick();
    EXPECT_TRUE(other.Take().empty());

    // Deleting the universe clears the master flag of its port.
    universe->SetConnection(Connection("10.0.0.8:C"), false);
    other.Take();
    // This destroys the universe and leaves the fixture's pointer dangling, so from here on only
    // the controller is looked at.
    bench.manager.Clear();
    EXPECT_EQ(other.Take(), (std::vector<std::string>{"master 2 0"}));
}

TEST_F(UniverseControllerTest, AForgottenControllerIsNeverUsedAgain)
{
    bench.finder.Connect("10.0.0.7", &controller);
    universe->ResolveController();
    controller.Take();

    // Taken out of the finder first and forgotten second. In the other order a lookup in between
    // could find the controller again.
    bench.finder.Disconnect("10.0.0.7");
    bench.manager.ForgetController(&controller);
    universe->SetLevel(0, 5);
    bench.manager.Tick();
    // A change of master normally reaches the controller without waiting for the levels, so this
    // path has to have dropped the pointer too.
    universe->SetMaster(false);
    EXPECT_TRUE(controller.Take().empty());
    EXPECT_EQ(universe->GetController(), nullptr);
    EXPECT_TRUE(universe->IsHandOverPending());
}

// ---------------------------------------------------------------------------
// Show file

std::string WriteElement(const CUniverse& universe)
{
    // Stream printing leaves out line breaks and indents, so the element comes out as one line
    // that can be compared as a whole.
    TiXmlElement element("universe");
    universe.WriteXml(element);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.Str();
}

// The text needs a single root element, whose name is not checked here. A failed parse fails the
// test but returns only from this helper.
void ReadElement(CUniverse& universe, const std::string& text)
{
    TiXmlDocument document;
    ASSERT_TRUE(ParseXmlText(document, text, SXmlLimits{}, "test", ""));
    universe.ReadXml(*document.RootElement());
}

TEST_F(UniverseTest, WritesTheAttributesInOrderAndMasterOnlyWhenOff)
{
    EXPECT_EQ(WriteElement(*universe), "<universe label=\"universe01\" vessa=\"-\" artnet=\"false\" sacn=\"false\" "
                                       "sacn_universe=\"1\" ip=\"255.255.255.255\" sub=\"0\" />");
    universe->SetMaster(false);
    universe->SetConnection(Connection("10.0.0.7:B"), false);
    universe->SetArtNetEnabled(true);
    universe->SetSacnEnabled(true);
    universe->SetSacnUniverse(-3);
    // The port 99 is not written: the "ip" attribute holds the four octets only.
    universe->SetArtNetDestination(Ip("2.0.0.1:99"));
    universe->SetArtNetSubnet(19);
    EXPECT_EQ(WriteElement(*universe), "<universe label=\"universe01\" master=\"false\" vessa=\"10.0.0.7:B\" "
                                       "artnet=\"true\" sacn=\"true\" sacn_universe=\"-3\" ip=\"2.0.0.1\" sub=\"19\" />");
}

TEST_F(UniverseTest, ReadsEachAttributeAsTheFormSays)
{
    CUniverse* fresh = bench.manager.Add(false);
    bench.TakeReports();
    // An address in "artnet" switches Art-Net on and sets the destination in one go. A "sub" of
    // 300 does not fit a byte and the subnet stays 0, while " -7x" is read as -7, skipping the
    // blank and ignoring what follows the digits.
    ReadElement(*fresh, "<universe label=\"Front\" artnet=\"2.0.0.1\" sub=\"300\" sacn_universe=\" -7x\"/>");
    EXPECT_EQ(fresh->GetLabel(), "Front");
    EXPECT_TRUE(fresh->GetMaster());
    EXPECT_TRUE(fresh->GetArtNetEnabled());
    EXPECT_EQ(fresh->GetArtNetDestination().GetHostOrder(), Ip("2.0.0.1").GetHostOrder());
    EXPECT_EQ(fresh->GetArtNetDestination().GetPort(), 0);
    EXPECT_EQ(fresh->GetArtNetSubnet(), 0);
    EXPECT_EQ(fresh->GetSacnUniverse(), -7);
    // Reading reports nothing and marks nothing.
    EXPECT_TRUE(bench.TakeReports().empty());
    EXPECT_FALSE(fresh->IsModified());

    // Only the exact text "true" means on, so "yes" and "TRUE" both read as off. "connection" is
    // used here because there is no "vessa".
    ReadElement(*fresh, "<universe artnet=\"yes\" ip=\"10.1.2.3\" sub=\"19\" master=\"TRUE\" sacn=\"true\" "
                        "connection=\"10.0.0.9:C\"/>");
    EXPECT_FALSE(fresh->GetArtNetEnabled());
    EXPECT_EQ(fresh->GetArtNetDestination().GetHostOrder(), Ip("10.1.2.3").GetHostOrder());
    EXPECT_EQ(fresh->GetArtNetSubnet(), 19);
    EXPECT_FALSE(fresh->GetMaster());
    EXPECT_TRUE(fresh->GetSacnEnabled());
    EXPECT_EQ(fresh->GetConnection().ToText(), "10.0.0.9:C");

    // "vessa" wins over "connection"; an "ip" overrides the octets an "artnet" gave.
    ReadElement(*fresh, "<universe vessa=\"10.0.0.1:A\" connection=\"10.0.0.9:C\" artnet=\"2.0.0.1:80\" "
                        "ip=\"7.7.7.7\"/>");
    EXPECT_EQ(fresh->GetConnection().ToText(), "10.0.0.1:A");
    EXPECT_EQ(fresh->GetArtNetDestination().GetHostOrder(), Ip("7.7.7.7").GetHostOrder());
    // The port comes from "artnet", as "ip" replaces the octets and leaves the port alone.
    EXPECT_EQ(fresh->GetArtNetDestination().GetPort(), 80);
}

TEST_F(UniverseTest, BadNumbersKeepTheirValueWithALogLine)
{
    // Static, so the sink can reach it without capturing anything. It outlives the test and is
    // therefore cleared at the start.
    static std::vector<std::string> logged;
    logged.clear();
    SetLogSink([](const std::string& source, const std::string& text, int level) {
        logged.push_back(source + "|" + text + "|" + std::to_string(level));
    });
    universe->SetSacnUniverse(12);
    universe->SetArtNetSubnet(4);
    // Each element has two unusable numbers: words in place of digits here, and values out of
    // range in the next one.
    ReadElement(*universe, "<universe sacn_universe=\"many\" sub=\"x1\"/>");
    ReadElement(*universe, "<universe sacn_universe=\"99999999999\" sub=\"-1\"/>");
    // The sink is removed before the assertions, so one that ends the test early cannot leave it
    // installed for others.
    SetLogSink(nullptr);
    EXPECT_EQ(universe->GetSacnUniverse(), 12);
    EXPECT_EQ(universe->GetArtNetSubnet(), 4);
    // Four bad numbers but two log lines, so not each of them is logged. A line names the value
    // refused and the universe by its label.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "UniverseManager|Ignored the sACN universe \"many\" of universe01|1");
}

// Pixel i of the packed image holds channels 4i..4i+3 from its lowest byte
// up, whatever the levels.
TEST(UniversePackChannelsTest, EveryPixelHoldsItsFourChannelsLowestByteFirst)
{
    // Row 0 stays all zero. The others hold a rising count that starts over after 255, all 0xFF, a
    // scattered pattern, and a last row where only the two outermost channels are set.
    std::vector<std::array<uint8_t, kDmxChannelCount>> rows(5);
    for (size_t c = 0; c < kDmxChannelCount; ++c) {
        rows[1][c] = static_cast<uint8_t>(c);
        rows[2][c] = 0xFF;
        rows[3][c] = static_cast<uint8_t>((c * 167 + 13) % 251);
    }
    rows[4][0] = 1;
    // Channel 511 is the top byte of pixel 127, so 0x80 sets the highest bit of the packed value.
    rows[4][511] = 0x80;
    for (size_t row = 0; row < rows.size(); ++row) {
        const std::array<uint8_t, kDmxChannelCount>& channels = rows[row];
        const CQuorvixImage image = CUniverse::PackChannels(channels);
        ASSERT_EQ(image.GetWidth(), 128) << row;
        ASSERT_EQ(image.GetHeight(), 1) << row;
        for (uint32_t pixel = 0; pixel < 128; ++pixel) {
            // Each level is widened to 32 unsigned bits before the shift. A plain byte would
            // become a signed int, and 0x80 shifted by 24 would run into its sign.
            const uint32_t expected = uint32_t(channels[4 * pixel]) | (uint32_t(channels[4 * pixel + 1]) << 8) |
                                      (uint32_t(channels[4 * pixel + 2]) << 16) |
                                      (uint32_t(channels[4 * pixel + 3]) << 24);
            EXPECT_EQ(image.GetPixelXY(pixel, 0).GetValue(), expected) << row << ", pixel " << pixel;
        }
    }
}

TEST(UniverseDottedQuadTest, ReadsUpToFourOctets)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"10.1.2.3", "10.1.2.3"}, {"10.1.2.3:6454", "10.1.2.3"}, {"1:2:3:4:5", "1.2.3.4"},
        {"256.257.-1.3", "0.1.255.3"}, {"10.1.x.4", "10.1.0.0"}, {"", "0.0.0.0"}, {"7", "7.0.0.0"},
        {"10..2.3", "10.0.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from an address with every octet and the port set, so an octet left unwritten
        // would show as 9, and the port 77 has to survive.
        CIpAddress address = Ip("9.9.9.9:77");
        CUniverse::ParseDottedQuad(c.text, address);
        EXPECT_EQ(address.GetHostOrder(), Ip(c.expected).GetHostOrder());
        EXPECT_EQ(address.GetPort(), 77);
    }
}

} // namespace
