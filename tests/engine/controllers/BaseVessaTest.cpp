/*
 * Checks what a controller answers from its model number alone and what it works out from the
 * state it holds. Port counts, names, recording sizes and section masks come from lookups that
 * need no connection, and most are static. Input and output texts, the firmware gate and the
 * master check depend on fields, which a small subclass sets directly before the question is
 * asked. Model numbers run from 0 to 14, and the tests also fix what comes back for numbers, names
 * and counts that have no entry.
 */
#include "engine/controllers/BaseVessa.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A controller whose fields the test sets as the replies would.
class CProbeVessa : public CBaseVessa
{
public:
    using CBaseVessa::CBaseVessa;
    // Ports count from 0 and are not checked here, so a test has to stay within the controller's
    // own array.
    void SetInput(std::size_t port, std::uint16_t value) { m_inputValues[port] = value; }
    void SetMode(std::size_t port, char mode) { m_portModes[port] = mode; }
    void SetOutputs(std::uint32_t mask) { m_outputMask = mask; }
    void SetFirmware(const CVersionNumber& version) { m_versionFirmware = version; }
    void SetMaster(const CIpAddress& address) { m_master = address; }
};

// The mode text has eight places: a D for each input port and blanks for the remainder. Model 0
// with four inputs gives "DDDD" and four blanks, model 6 with none gives blanks only.
TEST(BaseVessaTest, NewControllerDefaults)
{
    const CBaseVessa brendix(0);
    EXPECT_EQ(brendix.GetPortModes(), "DDDD    ");
    EXPECT_EQ(brendix.GetRecorderMemoryCount(), 16u);
    EXPECT_EQ(brendix.GetTimecode().ToText(), "00:00:00:00");
    EXPECT_EQ(brendix.GetVersionFirmware(), CVersionNumber());
    EXPECT_EQ(brendix.GetSerial(), 0u);
    EXPECT_FALSE(brendix.GetAnswered());
    EXPECT_EQ(CBaseVessa(6).GetPortModes(), "        ");
    EXPECT_EQ(CBaseVessa(1).GetPortModes(), "DDDDDDDD");
    EXPECT_EQ(CBaseVessa(8).GetPortModes(), "DD      ");
}

TEST(BaseVessaTest, PortCountsPerModel)
{
    // The columns are input, DMX and output ports; the row index is the model number.
    const std::uint32_t expected[15][3] = {{4, 2, 0}, {8, 0, 8}, {6, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                           {0, 0, 0}, {0, 4, 0}, {4, 2, 0}, {2, 0, 0}, {8, 1, 8},
                                           {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (std::int32_t model = 0; model < 15; ++model) {
        const CBaseVessa controller(model);
        EXPECT_EQ(controller.GetInputPortCount(), expected[model][0]) << model;
        EXPECT_EQ(controller.GetDmxPortCount(), expected[model][1]) << model;
        EXPECT_EQ(controller.GetOutputPortCount(), expected[model][2]) << model;
    }
    // Numbers outside the table, negative or too large, have to answer 0 ports.
    EXPECT_EQ(CBaseVessa(-1).GetInputPortCount(), 0u);
    EXPECT_EQ(CBaseVessa(99).GetDmxPortCount(), 0u);
}

struct NameCase
{
    std::int32_t model;
    std::int32_t variant;
    const char* id;
    const char* display;
    const char* defaultName;
};

// The three lookups fall back independently of each other. Model 3 with variant 1 has an empty id
// but the display name Brevo, while model 6 with variant 1 keeps its id and shows "-" for both
// names.
TEST(BaseVessaTest, NamesByModelAndVariant)
{
    const NameCase cases[] = {
        {0, 0, "brendix1", "Brendix1", "MyBrendix"},      {0, 1, "sollen1", "Sollen", "MySollen"},
        {0, 2, "sollen1_brulvet", "Sollen", "MySollen"},  {1, 1, "jarvik", "Jarvik", "MyJarvik"},
        {1, 2, "jarvik_brulvet", "Jarvik", "MyJarvik"},   {2, 1, "vandro", "Brevo", "MyBrevo"},
        {3, 0, "keltor", "Keltor", "MyKeltor"},           {3, 1, "", "Brevo", "MyBrevo"},
        {4, 1, "glimra1", "Glimra1", "MyGlimra1"},        {4, 2, "", "Glimra1", "MyGlimra1"},
        {5, 0, "wexo", "Wexo-2", "MyWexo-2"},             {6, 0, "tessor", "Tessor", "MyTessor"},
        {6, 1, "tessor", "-", "-"},                       {7, 0, "brendix2", "Brendix2", "MyBrendix"},
        {7, 2, "sollen2", "SOLLEN 2", "MySollen"},        {8, 0, "horvane", "Horvane", "MyHorvane"},
        {9, 0, "pindle2", "Pindle2", "MyPindle"},         {10, 0, "pindle2tester", "Pindle2Tester", "-"},
        {12, 0, "brendix2tester", "Brendix2Tester", "-"}, {13, 0, "plintheapp", "PlintheStation", "PlintheStation"},
        {13, 3, "plintheapp", "-", "-"},                  {14, 0, "", "-", "-"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(CBaseVessa::GetModelId(c.model, c.variant), c.id) << c.model << "/" << c.variant;
        EXPECT_EQ(CBaseVessa::GetDisplayName(c.model, c.variant), c.display) << c.model << "/" << c.variant;
        EXPECT_EQ(CBaseVessa::GetDefaultName(c.model, c.variant), c.defaultName) << c.model << "/" << c.variant;
    }
}

// The second number can change the name of one and the same model: 0 is Brendix1 with 14 but
// Sollen with 10. Model 13 gives an empty text and model 14 a "-", so callers have to expect both.
TEST(BaseVessaTest, EditionModelNames)
{
    EXPECT_EQ(CBaseVessa::GetEditionModelName(0, 14), "Brendix1");
    EXPECT_EQ(CBaseVessa::GetEditionModelName(0, 10), "Sollen");
    EXPECT_EQ(CBaseVessa::GetEditionModelName(3, 11), "Sarvel");
    EXPECT_EQ(CBaseVessa::GetEditionModelName(7, 15), "Sollen2");
    EXPECT_EQ(CBaseVessa::GetEditionModelName(7, 2), "Brendix2");
    EXPECT_EQ(CBaseVessa::GetEditionModelName(6, 10), "Tessor");
    EXPECT_EQ(CBaseVessa::GetEditionModelName(13, 0), "");
    EXPECT_EQ(CBaseVessa::GetEditionModelName(13, 15), "");
    EXPECT_EQ(CBaseVessa::GetEditionModelName(14, 0), "-");
    EXPECT_EQ(CBaseVessa::GetEditionModelName(14, 10), "-");
}

// Upper and lower case make no difference, and an unknown or empty name gives 14. The way back
// from a name is not complete: "SOLLEN 2" is found as 7, but the edition name "Sollen2" is not.
TEST(BaseVessaTest, ModelOfName)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"tessortester", 11}, {"TESSORTESTER", 11}, {"Glimra-2", 5}, {"glimra-1", 4}, {"Sollen", 0},
        {"Ravlet", 4},        {"Murlo6", 2},        {"SOLLEN 2", 7}, {"pindle2", 9}, {"Horvane", 8},
        // Names the log texts give that the lookup does not know.
        {"Sarvel", 14},       {"Sollen2", 14},      {"Brendix2Tester", 14},
        {"fixture", 14},      {"", 14},
    };
    for (const auto& [name, model] : cases)
        EXPECT_EQ(CBaseVessa::ModelOfName(name), model) << name;
}

// Gives one character per input port. A digital port shows 1 for any value other than 0 tried
// here. An analogue port shows 0 up to 255, F above 65280 and a digit from 1 to 9 between; the
// edges in the table fit steps of 7225, as 256 + 7225 = 7481 is the first 2.
TEST(BaseVessaTest, InputTextOfAnalogueAndDigitalPorts)
{
    const std::pair<std::uint16_t, char> analogue[] = {
        {0, '0'},     {255, '0'},   {256, '1'},   {7480, '1'},  {7481, '2'},  {32768, '5'},
        {65279, '9'}, {65280, '9'}, {65281, 'F'}, {65535, 'F'},
    };
    for (const auto& [value, shown] : analogue) {
        CProbeVessa controller(0);
        controller.SetMode(1, 'A');
        controller.SetInput(1, value);
        controller.SetInput(2, 7);
        // Port 0 was never set, port 1 is the analogue one, port 2 holds 7 and shows as 1, and
        // port 3 is unset. The std::string is needed because adding a char to a literal would move
        // the pointer.
        EXPECT_EQ(controller.GetInputText(), std::string("0") + shown + "10") << value;
    }
    EXPECT_EQ(CProbeVessa(6).GetInputText(), "");
    EXPECT_EQ(CProbeVessa(9).GetInputText(), "00000000");
}

TEST(BaseVessaTest, OutputText)
{
    CProbeVessa pindle(1);
    // Nine bits are in use but the model has eight outputs: the text shows only the low eight,
    // while IsOutputOn still finds bit 8.
    pindle.SetOutputs(0x1A5);
    EXPECT_EQ(pindle.GetOutputText(), "10100101");
    EXPECT_TRUE(pindle.IsOutputOn(8));
    // A 32-bit mask has no bit 40, and shifting that far would be undefined, so the answer has to
    // be a plain false.
    EXPECT_FALSE(pindle.IsOutputOn(40));
    CProbeVessa tessor(6);
    tessor.SetOutputs(0xFF);
    EXPECT_EQ(tessor.GetOutputText(), "");
}

TEST(BaseVessaTest, RecordingSize)
{
    struct Case
    {
        std::uint32_t count;
        std::int32_t model;
        std::uint32_t bytes;
    };
    const Case cases[] = {
        {16, 0, 256 * 1024},       {1, 0, 4 * 1024 * 1024}, {3, 0, 0},  {32, 0, 0},
        {16, 6, 1536 * 1024},      {16, 7, 1536 * 1024},    {3, 6, 24 * 1024 * 1024},
        {12, 7, 6 * 1024 * 1024},  {128, 6, 196608},        {129, 6, 0}, {0, 6, 0}, {0, 0, 0},
        {16, 1, 0},                {16, 9, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBaseVessa::GetRecordingSize(c.count, c.model), c.bytes) << c.count << " of model " << c.model;
}

TEST(BaseVessaTest, SectionMask)
{
    // With all five sections wanted no bit is cleared, and all 32 bits set read as -1 in a signed
    // number.
    EXPECT_EQ(CBaseVessa::MakeSectionMask(true, true, true, true, true), -1);
    const std::int32_t mask = CBaseVessa::MakeSectionMask(true, false, true, false, false);
    // Sections 1, 3 and 4 are off, which clears 2 + 8 + 16 = 0x1A from 0xFFFFFFFF and leaves
    // 0xFFFFFFE5.
    EXPECT_EQ(static_cast<std::uint32_t>(mask), 0xFFFFFFE5u);
    EXPECT_TRUE(CBaseVessa::HasSection(mask, 0));
    EXPECT_FALSE(CBaseVessa::HasSection(mask, 1));
    EXPECT_TRUE(CBaseVessa::HasSection(mask, 2));
    EXPECT_FALSE(CBaseVessa::HasSection(mask, 4));
    // Bits above the five sections stay set, so such a section counts as present.
    EXPECT_TRUE(CBaseVessa::HasSection(mask, 31));
}

TEST(BaseVessaTest, FeatureGatesAndMaster)
{
    CProbeVessa brendix(0);
    // The version just below the limit: the middle part decides, and a high last part does not
    // make up for it.
    brendix.SetFirmware(CVersionNumber(1, 70, 9));
    EXPECT_FALSE(brendix.HasMinimumFirmware());
    brendix.SetFirmware(CVersionNumber(1, 71, 0));
    EXPECT_TRUE(brendix.HasMinimumFirmware());
    EXPECT_FALSE(CProbeVessa(3).HasMinimumFirmware());
    EXPECT_TRUE(brendix.HasSourceKind(3));
    EXPECT_FALSE(brendix.HasSourceKind(9));
    EXPECT_TRUE(CBaseVessa(2).HasTaskFeature(14));
    EXPECT_FALSE(CBaseVessa(3).HasTaskFeature(15));

    CIpAddress here, there;
    ASSERT_TRUE(here.Parse("10.77.0.1"));
    ASSERT_TRUE(there.Parse("10.77.0.2:5"));
    brendix.SetMaster(there);
    EXPECT_FALSE(brendix.IsMasterLocal({here}));
    // Same host as the local address but with a port, which must not count in the comparison.
    ASSERT_TRUE(there.Parse("10.77.0.1:99"));
    brendix.SetMaster(there);
    EXPECT_TRUE(brendix.IsMasterLocal({here}));
    EXPECT_TRUE(CBaseVessa(4).UsesDigest());
    EXPECT_FALSE(CBaseVessa(3).UsesDigest());
    EXPECT_TRUE(CBaseVessa(13).IsLaterModel());
    // 14 is also the answer for an unknown name, and it does not count as a later model although
    // its number is higher than 13.
    EXPECT_FALSE(CBaseVessa(14).IsLaterModel());
}

} // namespace
