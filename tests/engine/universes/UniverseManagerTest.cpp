/*
 * Exercises the universe manager without an engine, by direct calls and by macros handed to
 * OnMacro, while a bench gathers its reports and reply batches. Taking the reports also empties
 * them, so a test clears them before the step it measures. The early tests cover labels,
 * positions, sub-net validity, channel addressing and the modified flags. The later ones follow
 * Tick, which publishes the universes into a snapshot store that senders copy from in whole or by
 * changes. The last destroys a manager and checks what it announces.
 */
#include "UniverseTestSupport.h"

#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/text/XmlLoading.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

using namespace universetest;

namespace {

// Lists the labels by position, so one comparison covers the count, the names and the order.
std::vector<std::string> Labels(const CUniverseManager& manager)
{
    std::vector<std::string> labels;
    for (uint32_t position = 0; position < manager.GetCount(); ++position)
        labels.push_back(manager.GetUniverse(static_cast<int32_t>(position))->GetLabel());
    return labels;
}

// The counts of the GetCount reports among the reports.
std::vector<uint32_t> CountReports(const std::vector<CMacro>& reports)
{
    std::vector<uint32_t> counts;
    for (const CMacro& macro : reports)
        if (macro.GetObjectType() == EObjectType::UniverseManager && macro.GetCommand() == ECommand::GetCount)
            counts.push_back(macro.GetValue().GetUnsigned());
    return counts;
}

// The default index0 of -1 names no position: an Add then appends, while an Add with a position
// inserts there.
CMacro ManagerMacro(int32_t command, const CArgument& value = CArgument(), int32_t index0 = -1)
{
    CMacro macro(EObjectType::UniverseManager, command);
    macro.SetIndex0(index0);
    macro.SetValue(value);
    return macro;
}

class UniverseManagerTest : public ::testing::Test
{
protected:
    // Drops the reports and batches of the setup, but leaves the manager marked as modified. A
    // test that looks at that flag has to reset it first.
    void AddSome(int count)
    {
        for (int i = 0; i < count; ++i)
            bench.manager.Add(false);
        bench.TakeReports();
        bench.TakeBatches();
    }

    ManagerBench bench;
    // Refers into the bench, so it has to be declared after it.
    CUniverseManager& manager = bench.manager;
};

TEST_F(UniverseManagerTest, NewUniversesTakeTheFirstFreeLabel)
{
    AddSome(3);
    EXPECT_EQ(Labels(manager), (std::vector<std::string>{"universe01", "universe02", "universe03"}));
    // The label is matched without regard to case, so this removes universe02.
    manager.OnMacro(ManagerMacro(ECommand::Remove, CArgument::CArgumentOfString("UNIVERSE02")));
    EXPECT_EQ(CountReports(bench.TakeReports()), (std::vector<uint32_t>{2}));
    // The freed label is used again, but the new universe goes to the end of the list and not into
    // the gap.
    manager.Add(false);
    EXPECT_EQ(Labels(manager), (std::vector<std::string>{"universe01", "universe03", "universe02"}));

    // A label that differs only in case still counts as taken. The next free one is therefore
    // universe03, just removed, and not universe01.
    manager.GetUniverse(0)->SetLabel("UNIVERSE01");
    manager.OnMacro(ManagerMacro(ECommand::Remove, CArgument::CArgumentOfString("universe03")));
    manager.Add(false);
    EXPECT_EQ(Labels(manager), (std::vector<std::string>{"UNIVERSE01", "universe02", "universe03"}));
    EXPECT_EQ(manager.FindByLabel("Universe02"), manager.GetUniverse(1));
    // The whole label has to match; the beginning of one is not enough.
    EXPECT_EQ(manager.FindByLabel("universe0"), nullptr);

    // A label nobody has removes nothing.
    bench.TakeReports();
    manager.OnMacro(ManagerMacro(ECommand::Remove, CArgument::CArgumentOfString("nobody")));
    EXPECT_TRUE(bench.TakeReports().empty());
    EXPECT_EQ(manager.GetCount(), 3u);
}

TEST_F(UniverseManagerTest, SeventyUniversesAtMost)
{
    AddSome(70);
    EXPECT_EQ(manager.GetUniverse(69)->GetLabel(), "universe70");
    // With all seventy labels taken, NextFreeLabel still returns the last one, so its result alone
    // does not prove that a label is free. The limit is kept by Add, which returns null here.
    EXPECT_EQ(manager.NextFreeLabel(), "universe70");
    EXPECT_EQ(manager.Add(false), nullptr);
    // The same refusal through a macro is silent: no report goes out and the count stays.
    manager.OnMacro(ManagerMacro(ECommand::Add));
    EXPECT_TRUE(bench.TakeReports().empty());
    EXPECT_EQ(manager.GetCount(), 70u);
    EXPECT_EQ(manager.GetUniverse(70), nullptr);
    EXPECT_EQ(manager.GetUniverse(-1), nullptr);
}

TEST_F(UniverseManagerTest, MovesStepOnePlaceAtATimeAndStopAtTheEnds)
{
    struct Case
    {
        int32_t position;
        // A float whose fraction is dropped toward zero: -1.9 moves one place toward the front and
        // 0.5 moves nothing.
        float places;
        std::vector<std::string> expected;
        // Covers both the count report and the modified flag, which are set by a real move and
        // left alone otherwise.
        bool reported;
    };
    // The cases build on each other, each starting from the order the one before left. A move past
    // the end stops there, so 5 places from position 0 end at position 2. A distance of -512 is
    // ignored although there is room to move, while -511 from position 1 reaches the front.
    // Position 3 does not exist in a list of three.
    const Case cases[] = {
        {0, 5.0f, {"universe02", "universe03", "universe01"}, true},
        {2, 1.0f, {"universe02", "universe03", "universe01"}, false},
        {2, 512.0f, {"universe02", "universe03", "universe01"}, false},
        {2, -512.0f, {"universe02", "universe03", "universe01"}, false},
        {2, -1.9f, {"universe02", "universe01", "universe03"}, true},
        {0, 0.5f, {"universe02", "universe01", "universe03"}, false},
        {1, -511.0f, {"universe01", "universe02", "universe03"}, true},
        {3, -1.0f, {"universe01", "universe02", "universe03"}, false},
    };
    AddSome(3);
    // Adding the three universes marked the manager as modified, which would hide whether the
    // first case did.
    manager.SetModified(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " by " + std::to_string(c.places));
        manager.OnMacro(ManagerMacro(ECommand::Move, CArgument::CArgumentOfFloat(c.places), c.position));
        EXPECT_EQ(Labels(manager), c.expected);
        EXPECT_EQ(CountReports(bench.TakeReports()), c.reported ? std::vector<uint32_t>{3} : std::vector<uint32_t>{});
        EXPECT_EQ(manager.IsModified(), c.reported);
        // Resets the flag so that the next case shows its own effect and not that of this one.
        manager.SetModified(false);
    }
}

TEST_F(UniverseManagerTest, SubnetValidityFollowsEveryChange)
{
    AddSome(2);
    // Both universes start with the same sub-net value, and a value used twice makes each of its
    // users invalid.
    EXPECT_FALSE(manager.GetUniverse(0)->GetSubnetValid());
    EXPECT_FALSE(manager.GetUniverse(1)->GetSubnetValid());

    // Changing one universe settles the clash for both, so the untouched universe 0 turns valid as
    // well.
    manager.GetUniverse(1)->SetArtNetSubnet(1);
    EXPECT_TRUE(manager.GetUniverse(0)->GetSubnetValid());
    EXPECT_TRUE(manager.GetUniverse(1)->GetSubnetValid());
    std::vector<int32_t> validReports;
    for (const CMacro& macro : bench.TakeReports())
        if (macro.GetCommand() == ECommand::ccGetValidSubnet)
            validReports.push_back(macro.GetIndex0());
    // Both universes report their new validity with their position as index0, in list order,
    // although only universe 1 was changed.
    EXPECT_EQ(validReports, (std::vector<int32_t>{0, 1}));

    // A third with sub-universe 0 collides with the first; removing it frees it again.
    manager.Add(false);
    EXPECT_FALSE(manager.GetUniverse(0)->GetSubnetValid());
    EXPECT_FALSE(manager.GetUniverse(2)->GetSubnetValid());
    EXPECT_TRUE(manager.GetUniverse(1)->GetSubnetValid());
    manager.RemoveAt(2);
    EXPECT_TRUE(manager.GetUniverse(0)->GetSubnetValid());
}

TEST_F(UniverseManagerTest, ChannelsAreAddressedByFixtureAddress)
{
    AddSome(2);
    manager.SetChannel(CFixtureAddress(1, 10), 3, 99);
    // Channels in an address count from 1 and levels from 0: channel 10 with offset 3 is level 10
    // - 1 + 3 = 12. Channel 13 with offset 0 names the same level.
    EXPECT_EQ(manager.GetUniverse(1)->GetLevel(12), 99);
    EXPECT_EQ(manager.GetChannel(CFixtureAddress(1, 10), 3), 99);
    EXPECT_EQ(manager.GetChannel(CFixtureAddress(1, 13), 0), 99);
    // Only the low 16 bits of the offset count.
    EXPECT_EQ(manager.GetChannel(CFixtureAddress(1, 10), 0x10003), 99);

    // Beyond the list, before channel 1 and past channel 512 nothing happens.
    manager.SetChannel(CFixtureAddress(2, 1), 0, 50);
    // Reading beyond the list gives 0 instead of failing.
    EXPECT_EQ(manager.GetChannel(CFixtureAddress(2, 1), 0), 0);
    manager.SetChannel(CFixtureAddress(0, 0), 0, 50);
    // Channel 512 with offset 1 would be level 512, one past the last. It must not spill over into
    // another level.
    manager.SetChannel(CFixtureAddress(0, 512), 1, 50);
    manager.SetChannel(CFixtureAddress(0, 600), 0, 50);
    // Looks through the whole universe, because a write that wrapped round or was clamped could
    // land on a level other than the one aimed at.
    for (int32_t channel = 0; channel < 512; ++channel)
        EXPECT_EQ(manager.GetUniverse(0)->GetLevel(channel), 0) << channel;
    // The same address with offset 0 is the last valid level, 511, which pins the limit from the
    // inside.
    manager.SetChannel(CFixtureAddress(0, 512), 0, 50);
    EXPECT_EQ(manager.GetUniverse(0)->GetLevel(511), 50);
}

// Several channels handed over at once land as the same writes one by one
// would: in order (the last of two at one channel stays), the offset's low 16
// bits counting, nothing before channel 1, past 512 or beyond the list, and
// an offset below 0 left out as a fixture leaves it out.
TEST_F(UniverseManagerTest, ChannelsWrittenTogetherLandAsWrittenOneByOne)
{
    AddSome(2);
    // A second manager receives the same writes one at a time and serves as the reference for the
    // first.
    ManagerBench single;
    for (int i = 0; i < 2; ++i)
        single.manager.Add(false);
    struct Case
    {
        CFixtureAddress address;
        std::vector<CUnitOwner::SChannel> channels;
    };
    // The cases share the two universes and run in order. At channel 510 the offsets 1 and 2 reach
    // levels 510 and 511, and offset 3 is dropped. At channel 0 offset 0 is dropped and offset 1
    // lands on level 0, replacing the 10 of the first case with 31. The last case hands over a
    // count of zero, for which the data pointer must not be read.
    const std::vector<Case> cases = {
        {CFixtureAddress(0, 1), {{0, 10}, {1, 11}, {2, 12}, {3, 13}}},
        {CFixtureAddress(0, 1), {{5, 1}, {5, 2}}},
        {CFixtureAddress(1, 10), {{0x10003, 99}, {-1, 7}, {4, 8}}},
        {CFixtureAddress(1, 510), {{1, 20}, {2, 21}, {3, 22}}},
        {CFixtureAddress(0, 0), {{0, 30}, {1, 31}}},
        {CFixtureAddress(2, 1), {{0, 40}}},
        {CFixtureAddress(0, 100), {}},
    };
    for (const Case& test : cases) {
        manager.SetChannels(test.address, test.channels.data(), test.channels.size());
        for (const CUnitOwner::SChannel& channel : test.channels)
            if (channel.offset >= 0)
                single.manager.SetChannel(test.address, static_cast<uint32_t>(channel.offset), channel.value);
    }
    for (int32_t universe = 0; universe < 2; ++universe)
        EXPECT_EQ(manager.GetUniverse(universe)->GetLevels(), single.manager.GetUniverse(universe)->GetLevels())
            << universe;
    // Fixed values as well, because two managers that are wrong in the same way would still agree
    // with each other.
    EXPECT_EQ(manager.GetUniverse(0)->GetLevel(5), 2);
    EXPECT_EQ(manager.GetUniverse(1)->GetLevel(12), 99);
    EXPECT_EQ(manager.GetUniverse(1)->GetLevel(511), 21);
    EXPECT_EQ(manager.GetUniverse(0)->GetLevel(0), 31);
}

TEST_F(UniverseManagerTest, CommandsCountClearAddRemoveByPosition)
{
    AddSome(3);
    manager.OnMacro(ManagerMacro(ECommand::GetCount));
    // The answer to GetCount arrives as a reply batch, not among the reports.
    std::vector<CMacro> replies = bench.TakeBatches();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].GetValue().GetUnsigned(), 3u);

    // The undo of an add names the added universe by its position.
    manager.GetUniverse(1)->SetLabel("Middle");
    // The type of the argument decides what Remove looks for: an unsigned number is a position, a
    // string is a label.
    manager.OnMacro(ManagerMacro(ECommand::Remove, CArgument::CArgumentOfUnsigned(1)));
    EXPECT_EQ(Labels(manager), (std::vector<std::string>{"universe01", "universe03"}));
    // A position beyond the list removes nothing.
    manager.OnMacro(ManagerMacro(ECommand::Remove, CArgument::CArgumentOfUnsigned(7)));
    EXPECT_EQ(manager.GetCount(), 2u);

    // The undo of a removal adds at the old position.
    manager.OnMacro(ManagerMacro(ECommand::Add, CArgument(), 1));
    // The restored universe gets the first free label, universe02, and not its old label Middle,
    // so undoing a removal takes more than this Add.
    EXPECT_EQ(Labels(manager), (std::vector<std::string>{"universe01", "universe02", "universe03"}));
    // Position 40 is past the end, so the universe is appended at position 3.
    manager.OnMacro(ManagerMacro(ECommand::Add, CArgument(), 40));
    EXPECT_EQ(manager.GetUniverse(3)->GetLabel(), "universe04");

    bench.TakeReports();
    manager.SetModified(false);
    // Clear empties the list and reports a count of 0, yet leaves the modified flag off, unlike
    // the moves and ordinary adds.
    manager.OnMacro(ManagerMacro(ECommand::Clear));
    EXPECT_EQ(manager.GetCount(), 0u);
    EXPECT_FALSE(manager.IsModified());
    EXPECT_EQ(CountReports(bench.TakeReports()), (std::vector<uint32_t>{0}));
}

TEST_F(UniverseManagerTest, ModifiedFlagsOfListAndUniverses)
{
    // With true the universe is added without marking the manager as modified; with false it is
    // marked.
    manager.Add(true);
    EXPECT_FALSE(manager.IsModified());
    manager.Add(false);
    EXPECT_TRUE(manager.IsModified());
    manager.SetModified(false);
    // The manager also counts as modified when one of its universes is. SetModified(false) has to
    // clear the flags of the universes too, or the manager would still read as modified.
    manager.GetUniverse(0)->SetLabel("Changed");
    EXPECT_TRUE(manager.IsModified());
    manager.SetModified(false);
    EXPECT_FALSE(manager.GetUniverse(0)->IsModified());
    EXPECT_FALSE(manager.IsModified());
    // Two universes already meet the minimum, so none is added.
    manager.EnsureMinimum();
    EXPECT_EQ(manager.GetCount(), 2u);
}

TEST_F(UniverseManagerTest, RemovingOrMovingCountsTheOccupancyAgain)
{
    AddSome(2);
    // The patched range belongs to position 1 of the list, not to a particular universe object.
    bench.patch.ranges = {{1, 1, 2}};
    manager.RefreshOccupancy(-1);
    EXPECT_EQ(manager.GetUniverse(1)->GetOccupancy()[0], 1);
    EXPECT_EQ(manager.GetUniverse(0)->GetOccupancy()[0], 0);
    // The fixture's address still names position 1; the universe now there has it.
    manager.Move(0, 1);
    // RefreshOccupancy is not called after the move, so Move itself has to count again. The
    // universe that was occupied now sits at position 0 and shows 0.
    EXPECT_EQ(manager.GetUniverse(1)->GetOccupancy()[0], 1);
    EXPECT_EQ(manager.GetUniverse(0)->GetOccupancy()[0], 0);
    // The remaining universe slides to position 0, and the one added next takes position 1 and
    // with it the patched range.
    manager.RemoveAt(0);
    manager.Add(false);
    manager.RefreshOccupancy(1);
    EXPECT_EQ(manager.GetUniverse(0)->GetOccupancy()[0], 0);
    EXPECT_EQ(manager.GetUniverse(1)->GetOccupancy()[0], 1);
}

TEST_F(UniverseManagerTest, TheTickPublishesTheSnapshot)
{
    AddSome(3);
    // One store is fetched before the first tick and used for the rest of the test, so Tick has to
    // publish into this same store.
    const auto store = manager.GetSnapshotStore();
    manager.GetUniverse(1)->SetLevel(0, 10);
    manager.GetUniverse(1)->SetArtNetEnabled(true);
    manager.GetUniverse(1)->SetArtNetSubnet(0x21);
    manager.GetUniverse(1)->SetArtNetDestination(Ip("127.0.0.1:6454"));
    manager.GetUniverse(2)->SetSacnEnabled(true);
    manager.GetUniverse(2)->SetSacnUniverse(300);
    // The setters alone are not expected to reach the store; the tick gathers all these changes
    // into one snapshot, with serial 1.
    manager.Tick();

    CUniverseSnapshot snapshot;
    store->Copy(snapshot);
    EXPECT_EQ(snapshot.serial, 1u);
    EXPECT_EQ(snapshot.count, 3u);
    EXPECT_TRUE(snapshot.universes[0].present);
    EXPECT_FALSE(snapshot.universes[3].present);
    const CUniverseOutput& second = snapshot.universes[1];
    EXPECT_EQ(second.levels[0], 10);
    EXPECT_TRUE(second.artNetEnabled);
    EXPECT_EQ(second.artNetSubnet, 0x21);
    EXPECT_TRUE(IsSameIpAddress(second.artNetDestination, Ip("127.0.0.1:6454")));
    EXPECT_TRUE(snapshot.universes[2].sacnEnabled);
    EXPECT_EQ(snapshot.universes[2].sacnUniverse, 300);

    // A removed universe leaves its position; the universes behind move up.
    manager.RemoveAt(1);
    manager.Tick();
    store->Copy(snapshot);
    EXPECT_EQ(snapshot.serial, 2u);
    EXPECT_EQ(snapshot.count, 2u);
    // The position given up at the end is wiped, levels included, so a sender does not go on with
    // old data there. The sACN universe has moved from position 2 to 1.
    EXPECT_FALSE(snapshot.universes[2].present);
    EXPECT_EQ(snapshot.universes[2].levels[0], 0);
    EXPECT_TRUE(snapshot.universes[1].sacnEnabled);
}

// Address and port of the destination are compared separately, so going from port 6454 to 6455
// counts as a difference.
bool SameOutput(const CUniverseOutput& a, const CUniverseOutput& b)
{
    return a.present == b.present && a.artNetEnabled == b.artNetEnabled && a.sacnEnabled == b.sacnEnabled &&
           a.artNetSubnet == b.artNetSubnet && a.sacnUniverse == b.sacnUniverse &&
           a.artNetDestination.GetHostOrder() == b.artNetDestination.GetHostOrder() &&
           a.artNetDestination.GetPort() == b.artNetDestination.GetPort() && a.levels == b.levels;
}

// The positions where the copy differs from the whole snapshot, or "count"
// and "serial".
std::vector<std::string> Differences(const CUniverseSnapshot& copy, const CUniverseSnapshot& whole)
{
    std::vector<std::string> differences;
    if (copy.count != whole.count)
        differences.push_back("count");
    if (copy.serial != whole.serial)
        differences.push_back("serial");
    // Runs over all positions of the snapshot and not just up to count, so leftovers behind the
    // last universe are found too.
    for (size_t position = 0; position < kSnapshotUniverseCount; ++position)
        if (!SameOutput(copy.universes[position], whole.universes[position]))
            differences.push_back(std::to_string(position));
    return differences;
}

TEST_F(UniverseManagerTest, SendersThatTakeOnlyTheChangesSeeEveryChange)
{
    AddSome(4);
    const auto store = manager.GetSnapshotStore();
    // Looks the universe up anew at each use, because the steps move and remove universes and a
    // kept pointer could name the wrong one or one that is gone.
    const auto u = [this](int32_t position) { return manager.GetUniverse(position); };
    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    // The steps run in order on one manager and change a single kind of thing at a time where
    // possible, so a failure names the change that was missed. The later steps shift whole
    // universes between positions, shrink the list to one and fill it to seventy.
    const Step steps[] = {
        {"first levels", [&] { u(0)->SetLevel(0, 1); u(3)->SetLevel(511, 2); }},
        {"nothing", [] {}},
        {"one level", [&] { u(2)->SetLevel(7, 99); }},
        {"Art-Net on", [&] { u(1)->SetArtNetEnabled(true); }},
        {"sub-net", [&] { u(1)->SetArtNetSubnet(0x12); }},
        {"destination", [&] { u(1)->SetArtNetDestination(Ip("127.0.0.1:6454")); }},
        {"destination port only", [&] { u(1)->SetArtNetDestination(Ip("127.0.0.1:6455")); }},
        {"sACN on and number", [&] { u(2)->SetSacnEnabled(true); u(2)->SetSacnUniverse(7); }},
        {"nothing again", [] {}},
        {"a level back to zero", [&] { u(0)->SetLevel(0, 0); }},
        {"universe added", [&] { manager.Add(false); }},
        {"second universe removed", [&] { manager.RemoveAt(1); }},
        {"first moved back", [&] { manager.Move(0, 2); }},
        {"all removed but one", [&] { while (manager.GetCount() > 1) manager.RemoveAt(1); }},
        {"seventy", [&] { while (manager.GetCount() < 70) manager.Add(false); u(69)->SetLevel(3, 3); }},
    };
    CUniverseSnapshot everyTick;
    // This copy skips two ticks out of three. At tick 6, for example, it has to catch up on
    // Art-Net on, sub-net and destination in one go.
    CUniverseSnapshot everyThirdTick;
    CUniverseSnapshot whole;
    int tick = 0;
    for (const Step& step : steps) {
        step.change();
        manager.Tick();
        // A sender that looks after every tick takes over the positions
        // that changed, and only those.
        CUniverseSnapshot before = everyTick;
        // The full copy is the truth against which both partial copies are measured.
        store->Copy(whole);
        const CUniverseSnapshotStore::Positions taken = store->CopyChanged(everyTick);
        EXPECT_EQ(Differences(everyTick, whole), std::vector<std::string>{}) << step.name;
        // Count and serial are evened out first, so that Differences names nothing but positions
        // and can be compared with the list of those taken.
        before.count = whole.count;
        before.serial = whole.serial;
        std::vector<std::string> takenNames;
        for (size_t position = 0; position < kSnapshotUniverseCount; ++position)
            if (taken[position])
                takenNames.push_back(std::to_string(position));
        // Both lists run upward by position. Their equality shows that no changed position was
        // missed and that no unchanged one was copied.
        EXPECT_EQ(takenNames, Differences(before, whole)) << step.name;
        if (++tick % 3 == 0) {
            store->CopyChanged(everyThirdTick);
            EXPECT_EQ(Differences(everyThirdTick, whole), std::vector<std::string>{}) << step.name;
        }
    }

    // At rest nothing is copied: a mark in the sender's copy stays until its
    // universe changes, which brings the whole position over.
    everyTick.universes[0].levels[100] = 0xAB;
    manager.Tick();
    store->CopyChanged(everyTick);
    // The sender's serial matches the store's after an idle tick as well, although no position was
    // copied.
    EXPECT_EQ(everyTick.serial, store->GetSerial());
    EXPECT_EQ(everyTick.universes[0].levels[100], 0xAB);
    // A different level is changed, so the mark at level 100 can disappear only if the whole
    // position is copied.
    u(0)->SetLevel(5, 6);
    manager.Tick();
    store->CopyChanged(everyTick);
    EXPECT_EQ(everyTick.universes[0].levels[100], 0);
    EXPECT_EQ(everyTick.universes[0].levels[5], 6);
}

// The levels a position took are compared again only after a level of its
// universe changed: a change after ticks of rest, a level set and set back
// within one tick, and universes moved, removed and added over positions
// that held others all publish what a fresh copy of every universe holds.
TEST_F(UniverseManagerTest, ThePublishedLevelsFollowEveryUniverseAtOnceAfterRest)
{
    AddSome(4);
    const auto store = manager.GetSnapshotStore();
    const auto u = [this](int32_t position) { return manager.GetUniverse(position); };
    // Gives each universe a different level, 10 to 13, so that universes in the wrong places show
    // up in the comparison.
    for (int32_t position = 0; position < 4; ++position)
        u(position)->SetLevel(position, static_cast<uint8_t>(10 + position));
    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    // Each step aims at a way for published levels to go stale. Level 100 goes from 7 to 8 and
    // back within one tick; after the swap, position 1 holds the former first universe, which then
    // gets 55. Removing and adding the last one puts an empty universe where level 3 was 33, and
    // moving to the front and back ends in the order it began with.
    const Step steps[] = {
        {"rest", [] {}},
        {"rest again", [] {}},
        {"one level after rest", [&] { u(2)->SetLevel(100, 7); }},
        {"set and set back", [&] { u(2)->SetLevel(100, 8); u(2)->SetLevel(100, 7); }},
        {"first two swap places", [&] { manager.Move(0, 1); }},
        {"rest after the swap", [] {}},
        {"a level of the moved universe", [&] { u(1)->SetLevel(0, 55); }},
        {"second removed", [&] { manager.RemoveAt(1); }},
        {"added at the end", [&] { manager.Add(false); }},
        {"the new one's levels", [&] { u(3)->SetLevel(3, 33); }},
        {"last removed and added", [&] { manager.RemoveAt(3); manager.Add(false); }},
        {"moved to the front and back", [&] { manager.Move(2, -2); manager.Move(0, 2); }},
        {"moved to the front", [&] { manager.Move(3, -3); }},
        {"a level at the front", [&] { u(0)->SetLevel(511, 1); }},
    };
    for (const Step& step : steps) {
        step.change();
        manager.Tick();
        CUniverseSnapshot snapshot;
        store->Copy(snapshot);
        for (size_t position = 0; position < kSnapshotUniverseCount; ++position) {
            // Positions past the count are compared with a default output, so they have to be
            // published as empty.
            CUniverseOutput fresh;
            if (position < manager.GetCount())
                manager.GetUniverse(static_cast<int32_t>(position))->FillOutput(fresh);
            EXPECT_TRUE(SameOutput(snapshot.universes[position], fresh)) << step.name << ", position " << position;
        }
    }
}

TEST_F(UniverseManagerTest, ReleaseIsAnnouncedBeforeTheListGoes)
{
    // Declared outside the block, so it outlives the manager and can still receive what the
    // destructor sends.
    enginetest::RecordingParent parent;
    {
        CUniverseManager doomed(&parent);
        doomed.Add(false);
        // Drops what the Add sent, so the first reply seen below comes from the destruction.
        parent.Clear();
    }
    const std::vector<CMacro> sent = parent.Replies();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].GetObjectType(), EObjectType::UniverseManager);
    EXPECT_EQ(sent[0].GetCommand(), ECommand::Notify);
    EXPECT_EQ(sent[0].GetValue().GetUnsigned(), static_cast<uint32_t>(NOTIFY_RELEASE));
    // The emptied list is reported too, with a count of 0.
    EXPECT_EQ(CountReports(parent.notified), (std::vector<uint32_t>{0}));
}

} // namespace
