/*
 * Checks the plain record of a universe's settings: its defaults, the texts made from its output
 * settings, and the two ways of copying it. A derived class opens the protected fields, so values
 * are written straight into them and read back through the getters. The copy made by
 * CBaseUniverseOfProxy is partial, while assignment carries the whole record.
 */
#include "engine/universes/BaseUniverse.h"

#include <gtest/gtest.h>

namespace {

// The engine universe and the proxy write the fields; a test writes them the same way.
class WritableUniverse : public CBaseUniverse
{
public:
    using CBaseUniverse::m_artNetDestination;
    using CBaseUniverse::m_artNetEnabled;
    using CBaseUniverse::m_artNetSubnet;
    using CBaseUniverse::m_connection;
    using CBaseUniverse::m_label;
    using CBaseUniverse::m_master;
    using CBaseUniverse::m_sacnEnabled;
    using CBaseUniverse::m_sacnUniverse;
    using CBaseUniverse::m_subnetValid;
};

TEST(BaseUniverseTest, DefaultsAndTexts)
{
    WritableUniverse universe;
    EXPECT_EQ(universe.GetLabel(), "");
    EXPECT_EQ(universe.GetConnection().ToText(), "-");
    EXPECT_EQ(universe.GetArtNetDestination().GetHostOrder(), 0xFFFFFFFFu);
    EXPECT_EQ(universe.GetArtNetDestination().GetPort(), 0);
    EXPECT_EQ(universe.GetSacnUniverse(), 1);
    EXPECT_TRUE(universe.GetMaster());
    EXPECT_FALSE(universe.GetSubnetValid());
    EXPECT_EQ(universe.GetArtNetText(), "Disabled");
    EXPECT_EQ(universe.GetSacnText(), "Disabled");

    universe.m_artNetDestination.Parse("2.0.0.1");
    // The sub-net byte is shown as two hex digits with a dot between them, so 0x13 reads 1.3. The
    // text stays "Disabled" until the enable flag is set, even with a destination present.
    universe.m_artNetSubnet = 0x13;
    EXPECT_EQ(universe.GetArtNetText(), "Disabled");
    universe.m_artNetEnabled = true;
    EXPECT_EQ(universe.GetArtNetText(), "2.0.0.1 @ 1.3");

    universe.m_sacnUniverse = 7;
    EXPECT_EQ(universe.GetSacnText(), "Disabled");
    universe.m_sacnEnabled = true;
    EXPECT_EQ(universe.GetSacnText(), "Universe 7");
}

TEST(BaseUniverseTest, ClipboardCopyTakesFiveFieldsOnly)
{
    // Each field gets a value other than its default, so a field left out of the copy can be told
    // from one taken over.
    WritableUniverse source;
    source.m_label = "Stage";
    source.m_connection.Parse("10.0.0.7:B");
    source.m_artNetDestination.Parse("2.0.0.9:6454");
    source.m_artNetSubnet = 5;
    source.m_artNetEnabled = true;
    source.m_sacnEnabled = true;
    source.m_sacnUniverse = 9;
    source.m_subnetValid = true;
    source.m_master = false;

    const CBaseUniverse record = CBaseUniverse::CBaseUniverseOfProxy(source);
    EXPECT_EQ(record.GetLabel(), "Stage");
    EXPECT_EQ(record.GetConnection().ToText(), "10.0.0.7:B");
    EXPECT_TRUE(IsSameIpAddress(record.GetArtNetDestination(), source.GetArtNetDestination()));
    EXPECT_EQ(record.GetArtNetSubnet(), 5);
    EXPECT_TRUE(record.GetArtNetEnabled());
    // The rest keeps the defaults of a fresh record.
    EXPECT_FALSE(record.GetSacnEnabled());
    EXPECT_EQ(record.GetSacnUniverse(), 1);
    EXPECT_FALSE(record.GetSubnetValid());
    EXPECT_TRUE(record.GetMaster());

    // The copy assignment copies everything.
    CBaseUniverse whole;
    // The two fields checked here, sACN enabled and master, are ones the partial copy above left
    // at their defaults.
    whole = source;
    EXPECT_TRUE(whole.GetSacnEnabled());
    EXPECT_FALSE(whole.GetMaster());
}

} // namespace
