/*
 * Exercises CPersModel from outside: a test manufacturer makes the models, which are filled by
 * direct calls or from XML and then asked for their labels, class, matrix shape, digest or written
 * form. The same manufacturer records what comes up from below, as notifications, batches and a
 * count of modified marks. Tests that need some setup before the change they judge clear those
 * records in between, so the order of the calls matters. Copies are checked by comparing digests,
 * which makes the digest tests the base on which the copy tests stand.
 */
#include "engine/personality/PersModel.h"

#include "PersTestSupport.h"
#include "engine/personality/PersChange.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/time/DateAndTime.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using perstest::Reports;
using perstest::Request;
using perstest::TestManufacturer;
using Lines = std::vector<std::string>;

namespace
{
class PersModelTest : public ::testing::Test
{
protected:
    // Adding the model may leave records of its own, so they are cleared here and the counts in a
    // test start at zero.
    PersModelTest()
    {
        model = manufacturer.AddModel();
        manufacturer.ClearRecords();
    }
    // A model read from the attributes and children given.
    CPersModel* Read(const std::string& xml)
    {
        // The document is gone when this returns, so the tests see only what the model took out of
        // it. The text must be well formed with one root element, because RootElement gives null
        // when nothing was parsed.
        TiXmlDocument document;
        document.Parse(xml.c_str());
        CPersModel* read = manufacturer.AddModel();
        read->ReadXml(document.RootElement());
        return read;
    }
    Lines ModeLabels(const CPersModel* holder) const
    {
        Lines labels;
        for (int i = 0; i < holder->GetCountMode(); ++i)
            labels.push_back(holder->GetMode(i)->GetLabel());
        return labels;
    }

    TestManufacturer manufacturer;
    // Made by the manufacturer above and not deleted here; it is valid once the constructor has
    // run.
    CPersModel* model = nullptr;
};
} // namespace

TEST_F(PersModelTest, ModeLabelsAreMadeUniqueIgnoringCase)
{
    // The comparison ignores case but the new label keeps its own. "Basic" clashes with "basic"
    // and becomes "Basic - Copy"; the next "Basic" finds that taken too and gets "(2)"; "BASIC"
    // then clashes with both copies and ends at "(3)".
    model->AddMode("basic", -1, true);
    EXPECT_EQ(model->AddMode("Basic", -1, true)->GetLabel(), "Basic - Copy");
    EXPECT_EQ(model->AddMode("Basic", -1, true)->GetLabel(), "Basic - Copy (2)");
    EXPECT_EQ(model->AddMode("BASIC", -1, true)->GetLabel(), "BASIC - Copy (3)");
    CPersModel* other = manufacturer.AddModel();
    other->AddMode("01", -1, true);
    other->AddMode("03", -1, true);
    // An empty label asks for a number of two digits, the lowest one free. With "01" and "03"
    // taken the first call gets "02" and the second "04". Position -1 appends while 0 inserts in
    // front, hence the order checked at the end.
    EXPECT_EQ(other->AddMode("", -1, true)->GetLabel(), "02");
    EXPECT_EQ(other->AddMode("", 0, true)->GetLabel(), "04");
    EXPECT_EQ(ModeLabels(other), (Lines{"04", "01", "03", "02"}));
}

TEST_F(PersModelTest, AddRemoveAndMoveModesNotifyTheListOnce)
{
    // Passing false as the last argument makes the addition report itself; the calls passing true
    // only set the scene.
    model->AddMode("A", -1, false);
    EXPECT_EQ(Reports(manufacturer), Lines{});
    // The model's notifications go out as batches.
    ASSERT_EQ(manufacturer.batches.size(), 1u);
    EXPECT_EQ(manufacturer.batches[0].Get(0).GetValue().GetUnsigned(), ENotification::NOTIFY_LIST_MODE);
    // The indices are the model's address: manufacturer first, then the model's position, 0 for
    // the first model added. The list that changed is named by the value, not by an index.
    EXPECT_EQ(manufacturer.batches[0].Get(0).GetIndex0(), 3);
    EXPECT_EQ(manufacturer.batches[0].Get(0).GetIndex1(), 0);
    EXPECT_EQ(manufacturer.modelModified, 1);

    model->AddMode("B", -1, true);
    CPersMode* c = model->AddMode("C", -1, true);
    manufacturer.ClearRecords();
    // The mode C is already last of three, and 3 lies past the end, so the move comes to nothing
    // and must not be reported.
    model->MoveMode(c, 3);
    EXPECT_TRUE(manufacturer.batches.empty());
    // Position 5 is also past the end, but A stands first, so it really moves to the last place
    // and one batch goes out.
    model->MoveMode(model->GetMode(0), 5);
    EXPECT_EQ(ModeLabels(model), (Lines{"B", "C", "A"}));
    EXPECT_EQ(manufacturer.batches.size(), 1u);
    // 512 is not pulled back to the end as 5 was: C now stands in the middle, so that would have
    // moved it and sent a second batch. A null mode is ignored in the same way.
    model->MoveMode(c, 512);
    model->MoveMode(nullptr, 1);
    EXPECT_EQ(manufacturer.batches.size(), 1u);

    manufacturer.ClearRecords();
    // The manufacturer is told to forget the removed mode. The second call finds it no longer in
    // the list, so no further batch follows.
    model->RemoveMode(c, false);
    EXPECT_EQ(manufacturer.forgotten, (std::vector<CEnginePart*>{c}));
    EXPECT_EQ(ModeLabels(model), (Lines{"B", "A"}));
    model->RemoveMode(c, false);
    EXPECT_EQ(manufacturer.batches.size(), 1u);
}

TEST_F(PersModelTest, DetectClassFirstMatchWins)
{
    // Each row holds a whole model and the class number it must give. Many rows carry a second
    // feature that alone would give another class, so it is the order of the tests inside
    // DetectClass that is pinned down.
    struct Case
    {
        const char* name;
        const char* xml;
        uint32_t expected;
    };
    // The rows follow the order of the decision. Subs are looked at first; if they settle nothing,
    // the search goes on at fog and skips barrel, which otherwise comes before fog. Position comes
    // next: a small pan (300) or a small tilt (150) gives 0 even with a gobo present, and with
    // both large a gobo decides between 1 and 8. Then follow fog, colour, strobe and dimmer. A
    // colour wheel on the model itself counts when empty, but one in a mode needs a slot. 18 means
    // that nothing matched.
    const Case cases[] = {
        {"sub with colour mix", R"(<model><sub><part attribute="Colour RGB"/></sub><part attribute="Fog"/></model>)", 9},
        {"sub with dimmer", R"(<model><sub><part attribute="Dimmer"/></sub></model>)", 5},
        {"sub with shutter", R"(<model><sub><part attribute="Shutter"/></sub></model>)", 15},
        {"sub without those goes on at fog", R"(<model><sub><part attribute="Zoom"/></sub><part attribute="Fog"/><part attribute="Barrel"/></model>)", 4},
        {"barrel", R"(<model><part attribute="Barrel"/><part attribute="Fog"/></model>)", 12},
        {"position, small pan", R"(<model angle_pan="300" angle_tilt="270"><part attribute="Position"/></model>)", 0},
        {"position in a mode, small tilt", R"(<model angle_pan="540" angle_tilt="150"><mode label="m"><part attribute="Position"/></mode><part attribute="Gobo"/></model>)", 0},
        {"yoke spot", R"(<model angle_pan="540" angle_tilt="270"><part attribute="Position"/><mode label="m"><part attribute="Gobo"/></mode></model>)", 1},
        {"yoke wash", R"(<model angle_pan="540" angle_tilt="270"><part attribute="Position"/></model>)", 8},
        {"fog", R"(<model><part attribute="Fog"/><part attribute="Dimmer"/></model>)", 4},
        {"led in a mode", R"(<model><mode label="m"><part attribute="Colour RGB"><range function="Green" offset="0">0,255</range></part></mode><part attribute="Colour"/></model>)", 14},
        {"led", R"(<model><part attribute="Colour RGB"><range function="Blue" offset="0">0,255</range></part></model>)", 14},
        {"cmy", R"(<model><part attribute="Colour RGB"><range function="Cyan" offset="0">0,255</range></part></model>)", 2},
        {"colour wheel", R"(<model><part attribute="Colour"/><part attribute="Strobe"/></model>)", 2},
        {"cmy in a mode", R"(<model><mode label="m"><part attribute="Colour CMY"><range function="Cyan" offset="0">0,255</range></part></mode></model>)", 2},
        {"colour slot in a mode", R"(<model><mode label="m"><part attribute="Colour"><slot/></part></mode></model>)", 2},
        {"empty colour wheel in a mode", R"(<model><mode label="m"><part attribute="Colour"/></mode></model>)", 18},
        {"strobe", R"(<model><part attribute="Shutter"><range function="Linear" offset="0">0,255</range></part><part attribute="Dimmer"/></model>)", 3},
        {"dimmer", R"(<model><part attribute="Dimmer"/><part attribute="Zoom"/></model>)", 5},
        // The Shutter wheel serves "Strobe linear" too, so a model of its own
        // with one is a strobe before it could be a switchpack.
        {"shutter", R"(<model><part attribute="Shutter"/><part attribute="Dimmer"/></model>)", 3},
        {"nothing", R"(<model><part attribute="Zoom"/></model>)", 18},
        {"stored class wins", R"(<model class="Fan"><part attribute="Dimmer"/></model>)", 11},
    };
    // Comparing with GetClass rather than DetectClass lets the last row pass through the stored
    // class, which overrides the wheels. The name is printed on failure because the numbers alone
    // would not tell the rows apart.
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.xml)->GetClass(), c.expected) << c.name;
}

TEST_F(PersModelTest, FixtureLabelWord)
{
    struct Case
    {
        const char* xml;
        const char* word;
    };
    // The alias wins over the class. Without one the word comes from the class, often its first
    // word in lower case, as "Yoke spot" gives "yoke", but some classes have a word of their own,
    // such as "spot" for Conventional. A model that stores no class uses the derived one, which is
    // why a lone Dimmer wheel gives "dimmer".
    const Case cases[] = {
        {R"(<model alias="mover" class="Scanner"/>)", "mover"},
        {R"(<model class="Scanner"/>)", "scanner"},
        {R"(<model class="Yoke spot"/>)", "yoke"},
        {R"(<model class="Yoke wash"/>)", "yoke"},
        {R"(<model class="Conventional"/>)", "spot"},
        {R"(<model class="Led"/>)", "fixture"},
        {R"(<model class="Switchpack"/>)", "switch"},
        {R"(<model><part attribute="Dimmer"/></model>)", "dimmer"},
        {R"(<model/>)", "fixture"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.xml)->GetFixtureLabel(), c.word) << c.xml;
}

TEST_F(PersModelTest, ReadingLogsBadClassesMappingsAndDuplicateModes)
{
    perstest::LogCapture log;
    // Every bad value here falls back without stopping the read: the class to 18, the mapping to 9
    // and the width of 600 to 1. A label written as empty is kept once, and after that a mode with
    // no label attribute counts as its duplicate instead of being numbered. The unknown child
    // element adds nothing to the log.
    CPersModel* read = Read(R"(<model label="Spot" class="Moving head" matrix_mapping="nowhere" matrix_width="600">
        <mode label="Standard"/><mode label="STANDARD"/><mode label=""/><mode label=""/><mode/>
        <junk/></model>)");
    EXPECT_EQ(read->GetStoredClass(), 18u);
    EXPECT_EQ(read->GetMatrixMapping(nullptr), 9u);
    EXPECT_EQ(read->GetMatrixWidth(), 1u);
    EXPECT_EQ(ModeLabels(read), (Lines{"Standard", ""}));
    EXPECT_EQ(log.Get(), (Lines{"Model|ERROR: Invalide class \"Moving head\".|1",
                                "Model|ERROR: Invalide matrix mapping \"nowhere\".|1",
                                "Model|ERROR: Mode \"STANDARD\" already exists.|1",
                                "Model|ERROR: Mode \"\" already exists.|1",
                                "Model|ERROR: Mode \"\" already exists.|1"}));
    // Class names match in any letter case. For the width, 512 is the largest value shown to be
    // accepted, and a negative one reads as 1 just like one that is too large.
    EXPECT_EQ(Read(R"(<model class="colour"/>)")->GetStoredClass(), 2u);
    EXPECT_EQ(Read(R"(<model matrix_width="-3"/>)")->GetMatrixWidth(), 1u);
    EXPECT_EQ(Read(R"(<model matrix_width="512"/>)")->GetMatrixWidth(), 512u);
}

TEST_F(PersModelTest, ModesWithoutLabelAreNumberedAroundTheLabelsTaken)
{
    perstest::LogCapture log;
    // A numbered mode takes the first number free at its turn; a later label
    // that a number took is a duplicate, in any letter case.
    CPersModel* read = Read(R"(<model label="Wash"><mode/><mode label="02"/><mode/><mode label="01"/>
        <mode label="std"/><mode label="STD"/><mode/></model>)");
    // Traced in order: the first mode takes 01, "02" is free, the next unnamed mode finds both
    // taken and becomes 03, "01" is then refused, and after "std" the last one takes 04.
    EXPECT_EQ(ModeLabels(read), (Lines{"01", "02", "03", "std", "04"}));
    EXPECT_EQ(log.Get(), (Lines{"Model|ERROR: Mode \"01\" already exists.|1",
                                "Model|ERROR: Mode \"STD\" already exists.|1"}));
}

TEST_F(PersModelTest, ReadingIsQuiet)
{
    // Each child of changelogs is read as a change whatever its tag, so the element named
    // "anything" counts as the second. The rest of the text puts ranges, subs and modes below the
    // model, so that a mark or notice from any level would show.
    CPersModel* read = Read(R"(<model label="Q"><changelogs><change username="a" notes="b" date="2012-03-05" time="12-30-05-12"/><anything username="c"/></changelogs>
        <part attribute="Dimmer"><range function="Linear" offset="0">0,255</range></part>
        <sub><part attribute="Zoom"/></sub><mode label="m"><part attribute="Focus"/></mode></model>)");
    EXPECT_EQ(read->GetCountChange(), 2);
    EXPECT_EQ(read->GetChange(1)->GetUsername(), "c");
    EXPECT_TRUE(manufacturer.notified.empty());
    EXPECT_TRUE(manufacturer.batches.empty());
    // Loading is not an edit: a mark left here would make a model that was merely opened look
    // changed.
    EXPECT_EQ(manufacturer.modelModified, 0);
    EXPECT_FALSE(read->IsModified());
    EXPECT_EQ(manufacturer.invalidations, 0);
}

TEST_F(PersModelTest, WritingOrderAndDefaultsLeftOut)
{
    TiXmlElement plain("model");
    model->WriteXml(&plain);
    // A model with nothing set writes exactly one attribute, while the changelogs element is
    // written even though it is empty.
    EXPECT_EQ(plain.FirstAttribute()->Next(), nullptr);
    ASSERT_NE(plain.FirstChildElement("changelogs"), nullptr);

    // The children stand in another order than the one expected after writing, so the test shows
    // that the writer uses its own fixed order and does not repeat the one it read.
    CPersModel* full = Read(R"(<model label="Full" alias="a" class="Led" angle_pan="540.4" angle_tilt="541.5"
        matrix_width="4" matrix_mapping="cwtl"><mode label="m"/><sub/><part attribute="Dimmer"/>
        <changelogs><change/></changelogs></model>)");
    TiXmlElement element("model");
    full->WriteXml(&element);
    Lines names;
    for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next())
        names.push_back(std::string(a->Name()) + "=" + a->Value());
    // Angles are written as whole degrees, rounded to the nearest: 540.4 gives 540 and 541.5 gives
    // 542.
    EXPECT_EQ(names, (Lines{"label=Full", "class=Led", "alias=a", "angle_pan=540", "angle_tilt=542",
                            "matrix_width=4", "matrix_mapping=cwtl"}));
    Lines children;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        children.push_back(child->Value());
    EXPECT_EQ(children, (Lines{"changelogs", "part", "sub", "mode"}));

    // Reading it back gives the whole degrees written.
    CPersModel* again = manufacturer.AddModel();
    again->ReadXml(&element);
    EXPECT_FLOAT_EQ(again->GetAnglePan(), 540.0f);
    EXPECT_FLOAT_EQ(again->GetAngleTilt(), 542.0f);
}

// Digests are taken over the fields joined without separators, so a change in their order or
// number format changes the result. In the first text 18 is the class, 180.000000 the pan and
// 90.000000 the tilt; the unset label and alias add nothing.
TEST_F(PersModelTest, DigestRecipesMatchTextsFedByHand)
{
    // References from python3 hashlib over the texts named.
    // b"18180.00000090.000000": label, alias, class, pan and tilt.
    EXPECT_EQ(model->GetDigest().ToText(), "DC594EBCE8B84E6E0E23C44F1C514176CF707BD1");
    // In the text below, 9 is the mapping and 0 the stored width, although a model asked for the
    // width of such a mode answers 1.
    CPersMode* mode = model->AddMode("Basic", -1, true);
    // b"90Basic": mapping, width, label.
    EXPECT_EQ(mode->GetDigest().ToText(), "EF9EDE31AEE0699C457B429604C13DECAEDAD4D8");
    // The model with its label and the mode's digest as five decimal words.
    model->SetLabel("X", true);
    // The digest was already asked for before the mode and the label were added, so this also
    // fails if an old result is kept.
    EXPECT_EQ(model->GetDigest().ToText(), "BAAE915443D70F9122B6EF15F7F216A9B307194D");
    // b"15.000000": a Dimmer wheel's part, label and time.
    CPersWheel* dimmer = model->AddWheel(WheelPart::Dimmer, -1, true);
    // The text splits into part 1, no label and a time of 5.000000.
    EXPECT_EQ(dimmer->GetDigest().ToText(), "640619CE0FC37816B4642227DB1173D5547DA10D");
    // A Zoom wheel with one range: the range's digest of b"002558" fed as words.
    CPersWheel* zoom = mode->AddWheel(WheelPart::Zoom, -1, true);
    // The arguments are function 8, offset 0, minimum 0 and maximum 255. The digest takes offset,
    // minimum, maximum and then function: 0, 0, 255, 8 joined to 002558.
    zoom->AddRange(CChannelFunction(8, 0, 0, 255), true);
    EXPECT_EQ(zoom->GetDigest().ToText(), "321C8420208E30E2B16252EEE851A1926B49FAF4");
}

TEST_F(PersModelTest, MatrixWidthAndMappingWithAMode)
{
    CPersMode* mode = model->AddMode("m", -1, true);
    CPersModel* stranger = manufacturer.AddModel();
    CPersMode* foreign = stranger->AddMode("f", -1, true);
    // A mode of another model gets a mapping of its own, so that the answer 9 below proves the
    // mode was not consulted rather than merely being unset.
    foreign->SetMatrixMapping(3, true);
    EXPECT_EQ(model->GetMatrixWidth(mode), 1u);
    model->AddSub(EObjectType::PersModelSub, -1, true);
    model->AddSub(EObjectType::PersModelSub, -1, true);
    mode->AddSub(EObjectType::PersModeSub, -1, true);
    // No width was set anywhere, yet the answer rises from 1 to 2 once there are subs, so an unset
    // width depends on them.
    EXPECT_EQ(model->GetMatrixWidth(mode), 2u);
    // The model's two subs come first and those of the mode follow: index 2 is the mode's sub 0. A
    // mode that is not the model's own adds nothing, so the count stays at 2 and index 2 is null.
    EXPECT_EQ(model->GetCountSub(mode), 3);
    EXPECT_EQ(model->GetCountSub(foreign), 2);
    EXPECT_EQ(model->GetSub(mode, 2), mode->GetSub(0));
    EXPECT_EQ(model->GetSub(foreign, 2), nullptr);
    EXPECT_EQ(model->GetMatrixMapping(foreign), 9u);
    EXPECT_EQ(model->GetMatrixMapping(mode), 9u);
}

TEST_F(PersModelTest, CopyingAModel)
{
    CPersModel* source = Read(R"(<model label="S" alias="al" class="Led" angle_pan="400">
        <changelogs><change username="u" notes="n" date="2012-03-05" time="12-30-05-00"/></changelogs>
        <part attribute="Dimmer"><range function="Linear" offset="0">0,255</range></part>
        <sub><part attribute="Zoom"/></sub><mode label="m"><sub/><part attribute="Focus"/></mode></model>)");
    // Assign keeps the target's label, so it is set to something else first to make that visible.
    model->SetLabel("Copy", true);
    manufacturer.ClearRecords();
    model->Assign(*source);
    EXPECT_EQ(model->GetLabel(), "Copy");
    EXPECT_EQ(model->GetAlias(), "al");
    EXPECT_EQ(model->GetStoredClass(), 14u);
    EXPECT_EQ(ModeLabels(model), (Lines{"m"}));
    EXPECT_EQ(model->GetCountChange(), 1);
    EXPECT_EQ(model->GetChange(0)->GetDate().ToText(), "2012-03-05");
    // The copied change is marked as modified although the source was only read.
    EXPECT_TRUE(model->GetChange(0)->IsModified());
    // The label is part of the digest, so the two must agree on it before the digests can be
    // compared.
    model->SetLabel("S", true);
    EXPECT_TRUE(model->GetDigest().Equals(source->GetDigest()));
}

TEST_F(PersModelTest, ACopyKeepsEveryModeLabelAsItIs)
{
    // Copying must not go through the rule that makes labels unique: that would turn a second "a"
    // into "a - Copy" and an empty label into a number, and the digests would no longer match.
    const struct
    {
        const char* modes;
        const char* renameSecondTo;
        Lines labels;
    } cases[] = {
        {R"(<mode label=""/>)", nullptr, {""}},
        {R"(<mode label="a"/><mode label=""/>)", nullptr, {"a", ""}},
        {R"(<mode/>)", nullptr, {"01"}},
        {R"(<mode label="a"/><mode label="b"/>)", "a", {"a", "a"}},
        {R"(<mode label="a"/><mode label="b"/>)", "", {"a", ""}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.modes);
        CPersModel* source = Read(std::string("<model label=\"S\">") + c.modes + "</model>");
        // Renaming a mode does not check the other labels, which makes it the way to get two equal
        // ones here; the reader would have dropped the second.
        if (c.renameSecondTo)
            source->GetMode(1)->SetLabel(c.renameSecondTo, true);
        CPersModel* copy = manufacturer.AddModel();
        copy->SetLabel("S", true);
        copy->Assign(*source);
        EXPECT_EQ(ModeLabels(copy), c.labels);
        EXPECT_TRUE(copy->GetDigest().Equals(source->GetDigest()));
    }
}

TEST_F(PersModelTest, DoubleQuotesInTheModelLabelBecomeApostrophes)
{
    perstest::LogCapture log;
    // TinyXML turns the entity into a real quote before the model sees the label. Labels stand
    // between double quotes in the text form of a personality reference, where a quote inside one
    // would end it early.
    CPersModel* read = Read(R"(<model label="12&quot; Par"/>)");
    EXPECT_EQ(read->GetLabel(), "12' Par");
    EXPECT_EQ(log.Get(), (Lines{"Model|ERROR: Double quotes in the label of model 12' Par read as apostrophes.|1"}));
    model->SetLabel("A \"B\"", true);
    EXPECT_EQ(model->GetLabel(), "A 'B'");
}

TEST_F(PersModelTest, ModifiedMarksTravelUpOnceAndClearingRunsDown)
{
    CPersMode* mode = model->AddMode("m", -1, true);
    // The range sits four levels below the model: wheel, sub, mode, model. Its mark has to pass
    // through each of them.
    CPersWheel* wheel = mode->AddSub(EObjectType::PersModeSub, -1, true)->AddWheel(WheelPart::Zoom, -1, true);
    CPersRange* range = wheel->AddRange(CChannelFunction(8, 0, 0, 255), true);
    range->SetMin(3);
    range->SetMax(4);
    // Only the first edit travels up; the second finds the range already marked.
    EXPECT_EQ(manufacturer.modelModified, 1);
    EXPECT_TRUE(model->IsModified());
    model->SetModified(false);
    EXPECT_FALSE(model->IsModified());
    // Clearing must reach the range as well. If its mark stayed, the next edit would stop there
    // and the count would not rise to 2.
    EXPECT_FALSE(range->IsModified());
    range->SetMin(5);
    EXPECT_EQ(manufacturer.modelModified, 2);
}

TEST_F(PersModelTest, AModelIgnoresCommandsItDoesNotKnow)
{
    // Both requests carry the model's own address, 3 and 0, so it is the command that makes them
    // go unanswered, not a wrong target.
    model->OnMacro(Request(EObjectType::PersModel, 469, {3, 0}));
    model->OnMacro(Request(EObjectType::PersModel, ECommand::CommandUnset, {3, 0}));
    EXPECT_TRUE(manufacturer.batches.empty());
    EXPECT_TRUE(manufacturer.notified.empty());
}
