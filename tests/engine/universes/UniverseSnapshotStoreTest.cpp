/*
 * Checks the bookkeeping of the store through which finished universe levels pass from a publisher
 * to its readers. Each publication, whether whole, limited to named positions or made in place
 * through a callback, raises the serial by one and wakes the signals added. A reader keeps its own
 * snapshot, and the serial in it tells the store which positions have changed since that reader
 * last copied. To see what a copy really overwrites, the tests first stamp 0xEE into the reader's
 * snapshot and look where the stamp is gone. Everything here runs on one thread.
 */
#include "engine/universes/UniverseSnapshotStore.h"

#include "linux/WakeSignal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(UniverseSnapshotStoreTest, CopiesWhatWasPublishedWithRisingSerials)
{
    CUniverseSnapshotStore store;
    CUniverseSnapshot copy;
    // Before the first publication the store already answers, with serial 0 and no universes,
    // which a later publication can never be mistaken for because serials start at 1.
    store.Copy(copy);
    EXPECT_EQ(copy.serial, 0u);
    EXPECT_EQ(copy.count, 0u);
    EXPECT_FALSE(copy.universes[0].present);

    CUniverseSnapshot published;
    published.count = 2;
    published.universes[1].present = true;
    published.universes[1].artNetEnabled = true;
    published.universes[1].artNetSubnet = 0x13;
    published.universes[1].levels[511] = 200;
    store.Publish(published);
    // The same content again still counts: the serial numbers publications and not changes, hence
    // 2 below.
    store.Publish(published);

    store.Copy(copy);
    EXPECT_EQ(copy.serial, 2u);
    EXPECT_EQ(store.GetSerial(), 2u);
    EXPECT_EQ(copy.count, 2u);

    CUniverseOutput one;
    ASSERT_TRUE(store.CopyUniverse(1, one));
    EXPECT_TRUE(one.present);
    EXPECT_EQ(one.artNetSubnet, 0x13);
    EXPECT_EQ(one.levels[511], 200);

    // Set by hand so that the false below proves the refused call cleared the entry. The position
    // asked for is the first one past the end.
    one.present = true;
    EXPECT_FALSE(store.CopyUniverse(kSnapshotUniverseCount, one));
    EXPECT_FALSE(one.present);
}

TEST(UniverseSnapshotStoreTest, ACopyTakesOverOnlyThePositionsChangedSinceItsSerial)
{
    CUniverseSnapshotStore store;
    CUniverseSnapshot published;
    published.count = 3;
    for (size_t position = 0; position < 3; ++position)
        published.universes[position].present = true;
    CUniverseSnapshotStore::Positions all;
    all.set();
    store.Publish(published, all); // serial 1

    CUniverseSnapshot copy;
    store.CopyChanged(copy);
    EXPECT_EQ(copy.serial, 1u);
    EXPECT_EQ(copy.count, 3u);
    EXPECT_TRUE(copy.universes[2].present);

    // Marks in the copy show which positions are copied again.
    const auto mark = [&copy] {
        for (CUniverseOutput& output : copy.universes)
            output.levels[0] = 0xEE;
    };
    // A position counts as copied when its stamp is gone. This works because the levels published
    // on channel 0 are at most 69 and so never equal 0xEE.
    const auto copied = [&copy] {
        std::vector<size_t> positions;
        for (size_t position = 0; position < kSnapshotUniverseCount; ++position)
            if (copy.universes[position].levels[0] != 0xEE)
                positions.push_back(position);
        return positions;
    };
    // The positions the copy says it took over.
    const auto listed = [](const CUniverseSnapshotStore::Positions& positions) {
        std::vector<size_t> list;
        for (size_t position = 0; position < kSnapshotUniverseCount; ++position)
            if (positions[position])
                list.push_back(position);
        return list;
    };
    struct Step
    {
        const char* name;
        std::vector<size_t> changed;
        // When false, the publication is left uncopied and its positions have to turn up in the
        // next copy.
        bool copyAfter;
        std::vector<size_t> expected;
    };
    // The steps build on each other. Positions 0 and 69 are published without a copy, then
    // position 2 with one, so that copy has to bring 0, 2 and 69 together.
    const Step steps[] = {
        {"nothing changed", {}, true, {}},
        {"position 1", {1}, true, {1}},
        {"positions 0 and 69, not yet copied", {0, 69}, false, {}},
        {"then position 2: all three since the last copy", {2}, true, {0, 2, 69}},
        {"a count only", {}, true, {}},
    };
    for (const Step& step : steps) {
        CUniverseSnapshotStore::Positions changed;
        for (size_t position : step.changed) {
            changed.set(position);
            // Each position gets its own number as level, which is why position 69 is expected to
            // hold 69 at the end of the test.
            published.universes[position].levels[0] = static_cast<uint8_t>(position);
        }
        // The count changes in every step, so it has to reach the copy even when no position is
        // marked as changed.
        ++published.count;
        store.Publish(published, changed);
        if (!step.copyAfter)
            continue;
        mark();
        // The returned set is checked apart from the stamps: one is what the store says it copied,
        // the other what it did copy.
        const CUniverseSnapshotStore::Positions taken = store.CopyChanged(copy);
        EXPECT_EQ(copied(), step.expected) << step.name;
        EXPECT_EQ(listed(taken), step.expected) << step.name;
        EXPECT_EQ(copy.serial, store.GetSerial()) << step.name;
        EXPECT_EQ(copy.count, published.count) << step.name;
    }

    // A whole publication changes every position for the copies.
    store.Publish(published);
    mark();
    EXPECT_EQ(store.CopyChanged(copy).count(), kSnapshotUniverseCount);
    EXPECT_EQ(copied().size(), kSnapshotUniverseCount);
    // The copy before brought the serial up to date, so a second one straight after has nothing to
    // take.
    EXPECT_TRUE(store.CopyChanged(copy).none());

    // A copy that never came from this store (ahead of it) is replaced whole.
    CUniverseSnapshot foreign;
    // A serial ahead of the store cannot be used to find changes. The copy is therefore
    // overwritten in full, and the universe set at position 40 disappears.
    foreign.serial = store.GetSerial() + 5;
    foreign.universes[40].present = true;
    EXPECT_EQ(store.CopyChanged(foreign).count(), kSnapshotUniverseCount);
    EXPECT_EQ(foreign.serial, store.GetSerial());
    EXPECT_FALSE(foreign.universes[40].present);
    EXPECT_EQ(foreign.universes[69].levels[0], 69);
}

// Both ways of publishing raise every signal added, once each; one added
// twice is raised once, one removed no more.
TEST(UniverseSnapshotStoreTest, EveryPublicationRaisesTheFrameSignalsAdded)
{
    CUniverseSnapshotStore store;
    CWakeSignal first;
    CWakeSignal second;
    CUniverseSnapshot snapshot;
    snapshot.count = 1;
    store.Publish(snapshot);
    EXPECT_FALSE(first.Take());

    store.AddFrameSignal(&first);
    // Added twice, yet the single removal further down has to be enough to silence it.
    store.AddFrameSignal(&first);
    store.AddFrameSignal(&second);
    // A null signal is left out, so the publications that follow have nothing to trip over.
    store.AddFrameSignal(nullptr);
    store.Publish(snapshot);
    EXPECT_TRUE(first.Take());
    EXPECT_TRUE(second.Take());
    // Nothing changed is still a frame.
    store.Publish(snapshot, CUniverseSnapshotStore::Positions());
    EXPECT_TRUE(first.Take());
    EXPECT_TRUE(second.Take());

    // Nor does publishing in place with nothing to change skip one.
    store.PublishInPlace(1, [](size_t, CUniverseOutput&) { return false; });
    EXPECT_TRUE(first.Take());
    EXPECT_TRUE(second.Take());

    store.RemoveFrameSignal(&first);
    store.RemoveFrameSignal(&first);
    store.Publish(snapshot, CUniverseSnapshotStore::Positions().set(0));
    EXPECT_FALSE(first.Take());
    EXPECT_TRUE(second.Take());
    // Five publications in all: one before any signal was added, two whole or empty ones, one in
    // place and the last after the removal.
    EXPECT_EQ(store.GetSerial(), 5u);
}

// Publishing in place hands the fill every position's entry as last
// published, whichever way; the positions it reports changed, and only
// those, are taken over by a copy, and the count and serial move on.
TEST(UniverseSnapshotStoreTest, PublishingInPlaceUpdatesThePublishedEntries)
{
    CUniverseSnapshotStore store;
    CUniverseSnapshot published;
    published.count = 2;
    published.universes[0].present = true;
    published.universes[1].present = true;
    published.universes[1].levels[7] = 70;
    store.Publish(published);
    CUniverseSnapshot copy;
    store.CopyChanged(copy);

    std::vector<size_t> seen;
    bool sawPublished = true;
    // The callback's return value decides what counts as changed. It writes 2 and 3 into positions
    // 1 and 2 and returns true for those two only.
    store.PublishInPlace(3, [&](size_t position, CUniverseOutput& entry) {
        seen.push_back(position);
        // Expected on entry is what Publish stored: positions 0 and 1 present, and 70 on channel 7
        // of position 1 alone.
        sawPublished = sawPublished && entry.present == (position < 2) && entry.levels[7] == (position == 1 ? 70 : 0);
        if (position == 1 || position == 2) {
            entry.present = true;
            entry.levels[7] = static_cast<uint8_t>(position + 1);
            return true;
        }
        return false;
    });
    // The callback runs for every position of the snapshot, also for those beyond the count of 3
    // passed in.
    EXPECT_EQ(seen.size(), kSnapshotUniverseCount);
    EXPECT_TRUE(sawPublished);
    EXPECT_EQ(store.GetSerial(), 2u);

    for (CUniverseOutput& output : copy.universes)
        output.levels[0] = 0xEE;
    const CUniverseSnapshotStore::Positions taken = store.CopyChanged(copy);
    EXPECT_EQ(taken, CUniverseSnapshotStore::Positions().set(1).set(2));
    EXPECT_EQ(copy.count, 3u);
    EXPECT_EQ(copy.serial, 2u);
    EXPECT_EQ(copy.universes[0].levels[0], 0xEE) << "an unchanged position is not copied";
    EXPECT_EQ(copy.universes[1].levels[7], 2);
    EXPECT_EQ(copy.universes[2].levels[7], 3);
    EXPECT_TRUE(copy.universes[2].present);

    // A later in-place publication starts from those entries.
    store.PublishInPlace(3, [&](size_t position, CUniverseOutput& entry) {
        // The comma expression stores 30 and yields true, but only if position 2 still holds the 3
        // written in place before. Had that been lost, nothing would be reported as changed and
        // the copy below would be empty.
        return position == 2 && entry.levels[7] == 3 && (entry.levels[7] = 30, true);
    });
    EXPECT_EQ(store.CopyChanged(copy), CUniverseSnapshotStore::Positions().set(2));
    EXPECT_EQ(copy.universes[2].levels[7], 30);
}

} // namespace
