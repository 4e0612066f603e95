/*
 * Checks the sub, which holds the wheels of a model or a mode: which wheels it accepts, how they
 * are added, moved, removed, read, written and copied, and which channel values they leave idle.
 * Requests enter through the model, which passes them to the sub named in the address, while a
 * recording manufacturer collects reports and replies. Adding and copying obey a limit per part,
 * whereas reading XML may exceed it. Tests prepare their state with silent calls so that the
 * records show just the step under test.
 */
#include "engine/personality/PersSub.h"

#include "PersTestSupport.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersWheel.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>
#include <cmath>
#include <tinyxml.h>

using perstest::Reports;
using perstest::Request;
using perstest::TestManufacturer;
using Lines = std::vector<std::string>;

namespace
{
class PersSubTest : public ::testing::Test
{
protected:
    PersSubTest()
    {
        model = manufacturer.AddModel();
        // This empty sub takes index 0, so the tested one sits at index 1, the third number in its
        // address, and requests sent to the wrong sub would show.
        model->AddSub(EObjectType::PersModelSub, -1, true);
        sub = model->AddSub(EObjectType::PersModelSub, -1, true);
        mode = model->AddMode("Basic", -1, true);
        modeSub = mode->AddSub(EObjectType::PersModeSub, -1, true);
        manufacturer.ClearRecords();
    }
    // The fourth number, position, is where ccAddWheel inserts the new wheel.
    CMacro SubRequest(int32_t command, const CArgument& value = CArgument(), const CArgument& value2 = CArgument(),
                      int32_t position = -1)
    {
        return Request(EObjectType::PersModelSub, command, {3, 0, 1, position}, value, value2);
    }
    std::vector<int32_t> Parts(const CPersSub* holder) const
    {
        std::vector<int32_t> parts;
        for (int i = 0; i < holder->CountWheels(); ++i)
            parts.push_back(holder->GetWheel(i)->GetPart());
        return parts;
    }
    static CArgument U(uint32_t value) { return CArgument::CArgumentOfUnsigned(value); }
    static CArgument F(float value) { return CArgument::CArgumentOfFloat(value); }

    TestManufacturer manufacturer;
    CPersModel* model = nullptr;
    CPersSub* sub = nullptr;
    CPersMode* mode = nullptr;
    CPersSub* modeSub = nullptr;
};
} // namespace

TEST_F(PersSubTest, ANewSubIsEmpty)
{
    EXPECT_EQ(sub->GetCountChannel(), 0u);
    EXPECT_EQ(sub->CountWheels(), 0);
    // With no wheels, the request for initial info sends no batch at all, while a direct question
    // for the count is answered with 0.
    model->OnMacro(SubRequest(ECommand::ccGetInitialInfo));
    EXPECT_TRUE(manufacturer.batches.empty());
    model->OnMacro(SubRequest(ECommand::GetCountWheel));
    ASSERT_EQ(manufacturer.Replies().size(), 1u);
    EXPECT_EQ(manufacturer.Replies()[0].GetValue().GetUnsigned(), 0u);
    EXPECT_EQ(manufacturer.Replies()[0].GetIndex2(), 1);
}

TEST_F(PersSubTest, WheelLimitsByPart)
{
    struct Case
    {
        uint32_t part;
        int allowed;
    };
    // The limit is counted per part, and each case gets a new sub so that the wheels of one case
    // cannot affect the next.
    const Case cases[] = {{WheelPart::ColourFix, 3}, {WheelPart::Gobo, 3}, {WheelPart::Custom, 8},
                          {WheelPart::Dimmer, 1},    {WheelPart::Shutter, 1}, {30, 1}};
    for (const Case& c : cases)
    {
        CPersSub* holder = model->AddSub(EObjectType::PersModelSub, -1, true);
        for (int n = 0; n < c.allowed; ++n)
            EXPECT_NE(holder->AddWheel(c.part, -1, true), nullptr) << c.part;
        manufacturer.ClearRecords();
        // This one wheel too many is added without the silent flag, so a report or modified mark
        // left by the refused attempt would be caught.
        EXPECT_EQ(holder->AddWheel(c.part, -1, false), nullptr) << c.part;
        EXPECT_TRUE(manufacturer.notified.empty()) << c.part;
        EXPECT_FALSE(holder->IsModified()) << c.part;
    }
    CPersSub* parked = model->AddSub(EObjectType::PersModelSub, -1, true);
    // Parked wheels are not held to such a limit: twenty fit, where Custom stops at eight.
    for (int n = 0; n < 20; ++n)
        EXPECT_NE(parked->AddWheel(WheelPart::Parked, -1, true), nullptr);
}

TEST_F(PersSubTest, AddWheelByCommandInsertsAtTheIndexAfterTheSub)
{
    // Position 99 is past the end, so the Shutter is appended. Position 0 puts the Gobo in front,
    // although it is added last.
    model->OnMacro(SubRequest(ECommand::ccAddWheel, U(WheelPart::Dimmer)));
    model->OnMacro(SubRequest(ECommand::ccAddWheel, U(WheelPart::Shutter), CArgument(), 99));
    model->OnMacro(SubRequest(ECommand::ccAddWheel, U(WheelPart::Gobo), CArgument(), 0));
    EXPECT_EQ(Parts(sub), (std::vector<int32_t>{WheelPart::Gobo, WheelPart::Dimmer, WheelPart::Shutter}));
    // The number after '=' is the wheel count after each insert, and the address names the sub,
    // not the new wheel.
    EXPECT_EQ(Reports(manufacturer), (Lines{"12/C8@3,0,1=1", "12/C8@3,0,1=2", "12/C8@3,0,1=3"}));
    // Three edits give one mark, because the model was already modified when the second one came.
    EXPECT_EQ(manufacturer.modelModified, 1);
    EXPECT_TRUE(sub->IsModified());
    EXPECT_EQ(sub->GetWheel(0)->GetObjectType(), EObjectType::PersModelSubWheel);

    // A mode's sub takes the position from index 4 and gives its wheels type 17.
    manufacturer.ClearRecords();
    model->OnMacro(Request(EObjectType::PersModeSub, ECommand::ccAddWheel, {3, 0, 0, 0, -1}, U(WheelPart::Zoom)));
    EXPECT_EQ(Reports(manufacturer), (Lines{"16/C8@3,0,0,0=1"}));
    EXPECT_EQ(modeSub->GetWheel(0)->GetObjectType(), EObjectType::PersModeSubWheel);

    // ccGetInitialInfo answers with the wheel count only when there are wheels.
    manufacturer.ClearRecords();
    model->OnMacro(SubRequest(ECommand::ccGetInitialInfo));
    ASSERT_EQ(manufacturer.Replies().size(), 1u);
    EXPECT_EQ(manufacturer.Replies()[0].GetCommand(), ECommand::GetCountWheel);
    EXPECT_EQ(manufacturer.Replies()[0].GetValue().GetUnsigned(), 3u);
}

TEST_F(PersSubTest, RemoveAndMoveWheelByCommand)
{
    // Dimmer is part 1, Shutter 2 and Zoom 5, so the cases below start from {1, 2, 5}.
    for (uint32_t part : {WheelPart::Dimmer, WheelPart::Shutter, WheelPart::Zoom})
        sub->AddWheel(part, -1, true);
    CPersWheel* first = sub->GetWheel(0);

    struct Case
    {
        int32_t command;
        CArgument value;
        CArgument value2;
        std::vector<int32_t> parts;
        Lines reports;
    };
    // ccMoveWheel takes an offset first and the wheel's index second, both cut to whole numbers.
    // Offset 5.9 with index 0.7 moves wheel 0 by 5, stopping at the end: {1, 2, 5} becomes {2, 5,
    // 1}. Offset -1.9 with index 2 moves the last wheel one place towards the front: {2, 1, 5}.
    // Offset 0, offset 1 on the last wheel, the indexes 7 and -1, offset 512 and NaN leave the
    // order alone and report nothing.
    const Case cases[] = {
        {ECommand::ccRemoveWheel, U(3), CArgument(), {1, 2, 5}, {}},
        {ECommand::ccMoveWheel, F(0), F(0), {1, 2, 5}, {}},
        {ECommand::ccMoveWheel, F(512), F(0), {1, 2, 5}, {}},
        {ECommand::ccMoveWheel, F(1), F(2), {1, 2, 5}, {}},
        {ECommand::ccMoveWheel, F(1), F(7), {1, 2, 5}, {}},
        {ECommand::ccMoveWheel, F(1), F(-1), {1, 2, 5}, {}},
        {ECommand::ccMoveWheel, F(std::nanf("")), F(0), {1, 2, 5}, {}},
        {ECommand::ccMoveWheel, F(5.9f), F(0.7f), {2, 5, 1}, {"12/C8@3,0,1=3"}},
        {ECommand::ccMoveWheel, F(-1.9f), F(2), {2, 1, 5}, {"12/C8@3,0,1=3"}},
        {ECommand::ccRemoveWheel, U(2), CArgument(), {2, 1}, {"12/C8@3,0,1=2"}},
    };
    // The cases share one sub, so each starts from the order the one before it left; keep their
    // sequence. Converting NaN to an integer is undefined in C++, so it has to be caught before
    // the cut.
    for (const Case& c : cases)
    {
        manufacturer.ClearRecords();
        model->OnMacro(SubRequest(c.command, c.value, c.value2));
        EXPECT_EQ(Parts(sub), c.parts) << c.command << " " << c.value.GetFloat();
        EXPECT_EQ(Reports(manufacturer), c.reports) << c.command << " " << c.value.GetFloat();
    }
    EXPECT_NE(first, nullptr);
    // The removed wheel was announced before it went.
    EXPECT_EQ(manufacturer.forgotten.size(), 1u);
}

TEST_F(PersSubTest, RemovingOutOfRangeLeavesTheSubUnmodified)
{
    sub->AddWheel(WheelPart::Dimmer, -1, true);
    // With a single wheel, index 1 is the first that does not exist. A refused removal must look
    // as if nothing had been asked.
    model->OnMacro(SubRequest(ECommand::ccRemoveWheel, U(1)));
    EXPECT_FALSE(sub->IsModified());
    EXPECT_TRUE(manufacturer.notified.empty());
}

TEST_F(PersSubTest, ChannelCountFollowsTheWheelsAndMarksTheOwnerStale)
{
    CPersWheel* dimmer = sub->AddWheel(WheelPart::Dimmer, -1, true);
    CPersWheel* shutter = sub->AddWheel(WheelPart::Shutter, -1, true);
    // The channel count is the highest offset plus one. The Dimmer at offset 0 needs 1 channel,
    // and the Shutter at offset 5 raises the count to 6.
    dimmer->AddRange(CChannelFunction(16, 0, 0, 255), true);
    shutter->AddRange(CChannelFunction(6, 5, 0, 10), true);
    EXPECT_EQ(sub->GetCountChannel(), 6u);
    EXPECT_EQ(model->GetCountChannel(nullptr), 6u);

    sub->RemoveWheel(shutter, false);
    // The counts were also read before the removal, so a figure kept from then would show up here
    // as 6.
    EXPECT_EQ(sub->GetCountChannel(), 1u);
    EXPECT_EQ(model->GetCountChannel(nullptr), 1u);

    // An offset edited on an existing range reaches the counts at once.
    dimmer->GetRange(0)->SetOffset(9);
    // Offset 9 gives 10 channels. The edit is made on the range itself, so it has to reach both
    // the sub and the model above it.
    EXPECT_EQ(sub->GetCountChannel(), 10u);
    EXPECT_EQ(model->GetCountChannel(nullptr), 10u);
}

TEST_F(PersSubTest, DigestIsTheWheelDigestsInOrder)
{
    // python3: hashlib.sha1(b"").hexdigest()
    EXPECT_EQ(sub->GetDigest().ToText(), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    model->OnMacro(SubRequest(ECommand::ccDigest));
    EXPECT_EQ(manufacturer.Replies().at(0).GetValue().GetKind(), ArgumentKind::Digest);
}

TEST_F(PersSubTest, ReadingPartElements)
{
    // The part name may stand in "attribute" or "type" and in any case, and Strobe is read as
    // Shutter. Unknown names, a part without a name and elements other than part are skipped. Four
    // Gobo elements give four wheels, one more than AddWheel allows.
    const char* xml = R"(<sub>
        <part attribute="Dimmer"><range function="Linear" offset="0">0,255</range></part>
        <part attribute="Dimmer"><range function="Linear" offset="1">0,255</range><range function="Red" offset="2">0,255</range></part>
        <part attribute="Gobo"/><part attribute="Gobo"/><part attribute="Gobo"/><part attribute="Gobo"/>
        <part type="Strobe"/>
        <part type="PARKED"/>
        <part attribute="parked"/>
        <part attribute="Nothing"/>
        <part type="Nothing"/>
        <part/>
        <other attribute="Zoom"/>
    </sub>)";
    TiXmlDocument document;
    document.Parse(xml);
    sub->ReadXml(document.RootElement());
    EXPECT_EQ(Parts(sub), (std::vector<int32_t>{WheelPart::Dimmer, WheelPart::Gobo, WheelPart::Gobo, WheelPart::Gobo,
                                                WheelPart::Gobo, WheelPart::Shutter, WheelPart::Parked,
                                                WheelPart::Parked}));
    // Both "Dimmer" elements fill one wheel, within the per-function limit:
    // the second "Linear" is dropped.
    EXPECT_EQ(sub->GetWheel(0)->GetCountRange(), 2);
    EXPECT_TRUE(manufacturer.notified.empty());
    EXPECT_FALSE(sub->IsModified());

    // Written back with "attribute" only, and read again the same.
    TiXmlElement written("sub");
    sub->WriteXml(&written);
    CPersSub* copy = model->AddSub(EObjectType::PersModelSub, -1, true);
    copy->ReadXml(&written);
    EXPECT_EQ(Parts(copy), Parts(sub));
    EXPECT_TRUE(copy->GetDigest().Equals(sub->GetDigest()));
    for (const TiXmlElement* part = written.FirstChildElement(); part; part = part->NextSiblingElement())
    {
        EXPECT_EQ(part->Attribute("type"), nullptr);
        EXPECT_NE(part->Attribute("attribute"), nullptr);
    }
}

TEST_F(PersSubTest, LinkingSubtractsSharedChannelsBothWays)
{
    const char* xml = R"(<sub>
        <part attribute="Shutter"><range function="Closed" offset="0">0,9</range></part>
        <part attribute="Lamp"><range function="On" offset="0">200,209</range></part>
    </sub>)";
    TiXmlDocument document;
    document.Parse(xml);
    sub->ReadXml(document.RootElement());
    CPersWheel* shutter = sub->FindWheelByPart(WheelPart::Shutter, 0);
    CPersWheel* lamp = sub->FindWheelByPart(WheelPart::Lamp, 0);
    ASSERT_NE(shutter, nullptr);
    ASSERT_NE(lamp, nullptr);
    auto spans = [](CPersWheel* wheel) {
        std::vector<std::pair<int, int>> list;
        for (int i = 0; i < wheel->GetCountIdle(); ++i)
            list.emplace_back(wheel->GetIdle(i).GetMin(), wheel->GetIdle(i).GetMax());
        return list;
    };
    // Both wheels use offset 0. The shutter occupies 0 to 9 and the lamp 200 to 209, which leaves
    // 10 to 199 and 210 to 255 idle for either wheel.
    EXPECT_EQ(spans(lamp), (std::vector<std::pair<int, int>>{{10, 199}, {210, 255}}));
    EXPECT_EQ(spans(shutter), (std::vector<std::pair<int, int>>{{10, 199}, {210, 255}}));
}

TEST_F(PersSubTest, CopyingKeepsWithinTheLimits)
{
    const char* xml = R"(<sub><part attribute="Colour"/><part attribute="Colour"/><part attribute="Colour"/>
        <part attribute="Colour"/><part attribute="Dimmer"/></sub>)";
    TiXmlDocument document;
    document.Parse(xml);
    sub->ReadXml(document.RootElement());
    EXPECT_EQ(sub->GetCountWheel(WheelPart::ColourFix), 4);
    CPersSub* copy = model->AddSub(EObjectType::PersModelSub, -1, true);
    manufacturer.ClearRecords();
    copy->Assign(*sub);
    // Reading let in four colour wheels, but Assign keeps to three. The fourth is dropped and the
    // Dimmer moves up from index 4 to 3.
    EXPECT_EQ(Parts(copy), (std::vector<int32_t>{8, 8, 8, 1}));
    // Each copied wheel brings a count report from the sub and then one with the wheel's own
    // address, and a report from the sub closes the list. The dropped wheel leaves no gap in the
    // counts 1 to 4.
    EXPECT_EQ(Reports(manufacturer), (Lines{"12/C8@3,0,2=1", "13/N@3,0,2,0=0", "12/C8@3,0,2=2", "13/N@3,0,2,1=0",
                                            "12/C8@3,0,2=3", "13/N@3,0,2,2=0", "12/C8@3,0,2=4",
                                            "13/N@3,0,2,3=0", "12/N@3,0,2=0"}));
}

TEST_F(PersSubTest, LinkRowsTakeTheRowWheelsValuesOutOfTheListedWheels)
{
    // The row's wheel has a range 0..9 on channel 0, the other wheel 100..109
    // on the same channel; linked, the other wheel offers none of 0..9 as idle.
    struct Case
    {
        const char* row;
        const char* other;
        bool linked;
    };
    // Links have a direction, so the order of a pair matters: the Gobo row takes in Shutter but
    // the Shutter row leaves out Gobo, and Fog takes in Dimmer but not the reverse.
    const Case cases[] = {
        {"Shutter", "Lamp", true},        {"Shutter", "Fan", true},        {"Shutter", "Gobo", false},
        {"Gobo", "Shutter", true},        {"Gobo", "Macro", true},         {"Gobo", "Fan", false},
        {"Prism", "Display", true},       {"Prism", "Gobo", false},        {"Dimmer", "LAD", true},
        {"Dimmer", "Fog", false},         {"Fog", "Dimmer", true},         {"Reset", "Fog", true},
        {"Lamp", "Reset", true},          {"Stand alone", "Fan", true},    {"Macro", "Fan", false},
        {"Macro", "LAD", true},           {"Fan", "Macro", false},         {"Zoom", "Dimmer", false},
    };
    for (const Case& c : cases)
    {
        const std::string xml = std::string("<sub><part attribute=\"") + c.row +
                                "\"><range function=\"On\" offset=\"0\">0,9</range></part><part attribute=\"" +
                                c.other + "\"><range function=\"On\" offset=\"0\">100,109</range></part></sub>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        CPersSub* holder = model->AddSub(EObjectType::PersModelSub, -1, true);
        holder->ReadXml(document.RootElement());
        // The row's wheel is written first, so the listed one is wheel 1. It must exist before its
        // idle values can be read.
        ASSERT_EQ(holder->CountWheels(), 2) << c.row << " " << c.other;
        CPersWheel* other = holder->GetWheel(1);
        // The value 5 stands for the row's range 0 to 9. It lies outside the other wheel's own 100
        // to 109, so its absence from the idle values points to the link.
        bool offersRowValue = false;
        for (int i = 0; i < other->GetCountIdle(); ++i)
            offersRowValue = offersRowValue || other->GetIdle(i).Contains(5);
        EXPECT_EQ(offersRowValue, !c.linked) << c.row << " " << c.other;
    }

    // The second and third gobo wheels have rows of their own.
    TiXmlDocument document;
    document.Parse(R"(<sub><part attribute="Gobo"/><part attribute="Gobo"><range function="On" offset="0">0,9</range></part>
        <part attribute="Shutter"><range function="Closed" offset="0">100,109</range></part></sub>)");
    CPersSub* holder = model->AddSub(EObjectType::PersModelSub, -1, true);
    holder->ReadXml(document.RootElement());
    // The first Gobo wheel has no ranges, so it is the second one's 0 to 9 that must be missing
    // from the shutter's idle values.
    CPersWheel* shutter = holder->FindWheelByPart(WheelPart::Shutter, 0);
    for (int i = 0; i < shutter->GetCountIdle(); ++i)
        EXPECT_FALSE(shutter->GetIdle(i).Contains(5));
}
