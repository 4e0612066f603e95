#include "engine/universes/UniverseSnapshotStore.h"

#include <gtest/gtest.h>

namespace {

TEST(UniverseSnapshotStoreTest, CopiesWhatWasPublishedWithRisingSerials)
{
    CUniverseSnapshotStore store;
    CUniverseSnapshot copy;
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

    one.present = true;
    EXPECT_FALSE(store.CopyUniverse(kSnapshotUniverseCount, one));
    EXPECT_FALSE(one.present);
}

} // namespace
