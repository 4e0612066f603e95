// The maker's data file: blocks of MAC addresses, the issued serial
// numbers and the MAC each serial number was given; lines that do not parse
// are logged and skipped, and without a rule of a kind every check passes.
// The shipped file is read as well.
#include "engine/vessa/VessaMakerData.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

namespace {

// Uses EXPECT because gtest's ASSERT cannot stand in a function that returns a value; a bad text
// therefore fails the test while the function still returns.
CVessaMakerData::Mac Mac(const char* text)
{
    CVessaMakerData::Mac mac{};
    EXPECT_TRUE(CVessaMakerData::ParseMac(text, mac)) << text;
    return mac;
}

TEST(VessaMakerDataTest, MacTextsParseInEitherCaseAndNothingElse)
{
    CVessaMakerData::Mac mac{};
    EXPECT_TRUE(CVessaMakerData::ParseMac("00:50:c2:0A:ff:01", mac));
    EXPECT_EQ(mac, (CVessaMakerData::Mac{0x00, 0x50, 0xC2, 0x0A, 0xFF, 0x01}));
    for (const char* bad : {"", "00:50:C2:0A:FF", "00:50:C2:0A:FF:01:02", "00-50-C2-0A-FF-01", "00:50:C2:0A:FG:01",
                            " 0:50:C2:0A:FF:01"}) {
        // Filled with recognisable bytes, so that a parser which stores bytes before it meets the
        // bad one is caught: a failed parse must leave the caller's value as it was.
        CVessaMakerData::Mac kept{1, 2, 3, 4, 5, 6};
        EXPECT_FALSE(CVessaMakerData::ParseMac(bad, kept)) << bad;
        EXPECT_EQ(kept, (CVessaMakerData::Mac{1, 2, 3, 4, 5, 6})) << bad;
    }
}

TEST(VessaMakerDataTest, RulesDecideBlocksSerialsAndTheirCorrespondence)
{
    CVessaMakerData data;
    data.Parse("# comment\n"
               "mac-block 00:50:C2:00:00:00 00:50:C2:0F:FF:FF\n"
               "mac-block 70:B3:D5:A0:00:00 70:B3:D5:AF:FF:FF  # second block\n"
               "serials 100 899999\n"
               "serial-mac 100 899999 00:50:C2:00:00:64\n"
               "serial-mac 100 200\n"                    // too few words
               "serials 9 1\n"                           // backwards
               "mac-block 00:50:C2:00:00:00 zz\n"        // no MAC
               "serial-mac 1 2 FF:FF:FF:FF:FF:FF\n"      // runs past the last MAC
               "colour red\n",
               "test");
    struct Case
    {
        const char* mac;
        std::uint32_t serial;
        bool inBlocks;
        bool issued;
        bool consistent;
    };
    // The serial-mac rule counts up from its first MAC. Serial 505 lies 405 past 100, and 0x64 +
    // 405 = 505 = 0x1F9, hence 00:50:C2:00:01:F9. Serials 99 and 900000 lie just outside the rule,
    // so the MACs given with them count as consistent. Block ends are included: 0F:FF:FF is in the
    // first block and 10:00:00 is not.
    const Case cases[] = {
        {"00:50:C2:00:00:64", 100, true, true, true},
        {"00:50:C2:00:01:F9", 505, true, true, true},
        {"00:50:C2:00:00:05", 505, true, true, false},
        {"00:50:C2:0F:FF:FF", 100, true, true, false},
        {"00:50:C2:10:00:00", 100, false, true, false},
        {"70:B3:D5:A0:00:00", 99, true, false, true},
        {"70:B3:D5:B0:00:00", 900000, false, false, true},
        {"00:50:C1:FF:FF:FF", 899999, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mac);
        EXPECT_EQ(data.IsMacInBlocks(Mac(c.mac)), c.inBlocks);
        EXPECT_EQ(data.IsSerialIssued(c.serial), c.issued);
        EXPECT_EQ(data.IsMacConsistent(c.serial, Mac(c.mac)), c.consistent);
    }
}

TEST(VessaMakerDataTest, WithoutRulesEveryCheckPassesAndAMissingFileKnowsNothing)
{
    CVessaMakerData data;
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_TRUE(data.IsMacInBlocks(Mac("12:34:56:78:9A:BC")));
    EXPECT_TRUE(data.IsSerialIssued(0));
    EXPECT_TRUE(data.IsMacConsistent(7, Mac("12:34:56:78:9A:BC")));
    // One rule of one kind is enough for the data to count as not empty.
    data.Parse("serials 1 2\n", "test");
    EXPECT_FALSE(data.IsEmpty());
    // A failed load also drops what was there before: the serials rule parsed above is gone
    // afterwards.
    EXPECT_FALSE(data.Load("/nonexistent/maker.txt"));
    EXPECT_TRUE(data.IsEmpty());
}

TEST(VessaMakerDataTest, TheShippedFileHoldsEveryKindOfRule)
{
    CVessaMakerData data;
    ASSERT_TRUE(data.Load(std::string(STAGORIN_SOURCE_DIR) + "/resources/vessa/" + CVessaMakerData::kFileName));
    // A check without a rule of its kind passes, so each false result below shows that the shipped
    // file holds such a rule: a block, an issued range and a serial's MAC.
    EXPECT_FALSE(data.IsMacInBlocks(Mac("12:34:56:78:9A:BC")));
    EXPECT_FALSE(data.IsSerialIssued(0));
    EXPECT_TRUE(data.IsMacConsistent(505, Mac("00:50:C2:00:01:F9")));
    // One above the MAC of serial 505, so the match has to be exact and not merely near.
    EXPECT_FALSE(data.IsMacConsistent(505, Mac("00:50:C2:00:01:FA")));
}

} // namespace
