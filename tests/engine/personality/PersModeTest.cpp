/*
 * Drives a mode with edit, query, move and XML calls and checks what it keeps, reports, answers
 * and writes. Most commands go in as macros to the model, which finds the mode by its index; other
 * steps call the mode directly. The manufacturer object records the notifications, replies and
 * batches that come back, and the tests compare those records. Records pile up until ClearRecords
 * is called, so a test clears them between its setup and the step it measures.
 */
#include "engine/personality/PersMode.h"

#include "PersTestSupport.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersWheel.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <vector>

using perstest::Reports;
using perstest::Request;
using perstest::TestManufacturer;
using Lines = std::vector<std::string>;

namespace
{
// Gives each test a model with two modes. The one under test sits at index 1, so a request that
// wrongly went to the first mode would leave it unchanged and the expectation would fail.
class PersModeTest : public ::testing::Test
{
protected:
    // Clearing comes last because building the model and its modes may leave records of its own,
    // which would otherwise count as results of the test.
    PersModeTest()
    {
        model = manufacturer.AddModel();
        model->AddMode("Other", -1, true);
        mode = model->AddMode("Basic", -1, true);
        manufacturer.ClearRecords();
    }
    // Addresses the mode by position, not by pointer: the 1 is the mode's index in the model, so
    // whichever mode stands there when the macro arrives receives it. index3 reaches one level
    // deeper; AddSub takes it as the place to insert at, and -1 names no place.
    CMacro ModeRequest(int32_t command, const CArgument& value = CArgument(), const CArgument& value2 = CArgument(),
                       int32_t index3 = -1)
    {
        return Request(EObjectType::PersMode, command, {3, 0, 1, index3}, value, value2);
    }
    std::vector<uint32_t> ReplyValues() const
    {
        // Takes the first value of the recorded replies as unsigned, in the order they came, so it
        // suits only commands that answer with a number.
        std::vector<uint32_t> values;
        for (const CMacro& reply : manufacturer.Replies())
            values.push_back(reply.GetValue().GetUnsigned());
        return values;
    }
    static CArgument U(uint32_t value) { return CArgument::CArgumentOfUnsigned(value); }
    static CArgument F(float value) { return CArgument::CArgumentOfFloat(value); }

    TestManufacturer manufacturer;
    // Both pointers are borrowed: the model comes from the manufacturer and the mode from the
    // model, and the fixture deletes neither.
    CPersModel* model = nullptr;
    CPersMode* mode = nullptr;
};
} // namespace

// Runs a table of commands, each on a new mode, and checks three effects together: the reports
// sent, the mode's modified mark and the model's. A command that is refused or changes nothing
// must leave all three untouched.
TEST_F(PersModeTest, EditCommandsReportAndMarkTheModel)
{
    struct Case
    {
        const char* name;
        // Can be built before the mode it will reach exists, since it carries only indices.
        CMacro request;
        Lines reports;
        bool modified;
    };
    // The expectations rest on the state of a new mode: no subs, no wheels, width 0 and mapping 9.
    // That is why removing index 0 is out of range, and why width 0 and mapping 9 count as no
    // change. AddSub treats a count of 0 as 1, and a count of 4 gives four separate reports.
    // Widths are accepted up to 512 and mappings up to 9.
    const Case cases[] = {
        {"label", ModeRequest(ECommand::SetLabel, CArgument::CArgumentOfString("Extended")), {"7/N@3,0,1=1100"}, true},
        {"same label", ModeRequest(ECommand::SetLabel, CArgument::CArgumentOfString("Basic")), {}, false},
        {"one sub for 0", ModeRequest(ECommand::AddSub, U(0)), {"7/N@3,0,1=145"}, true},
        {"one sub for 1", ModeRequest(ECommand::AddSub, U(1)), {"7/N@3,0,1=145"}, true},
        {"four subs", ModeRequest(ECommand::AddSub, U(4)), Lines(4, "7/N@3,0,1=145"), true},
        {"remove out of range", ModeRequest(ECommand::ccRemoveSub, U(0)), {}, false},
        {"wheel", ModeRequest(ECommand::ccAddWheel, U(WheelPart::Dimmer)), {"7/C8@3,0,1=1"}, true},
        {"wheel out of range", ModeRequest(ECommand::ccRemoveWheel, U(0)), {}, false},
        {"mapping", ModeRequest(ECommand::ccSetMatrixMapping, U(5)), {"7/N@3,0,1=181"}, true},
        {"mapping 9", ModeRequest(ECommand::ccSetMatrixMapping, U(9)), {}, false},
        {"mapping 10 refused", ModeRequest(ECommand::ccSetMatrixMapping, U(10)), {}, false},
        {"width", ModeRequest(ECommand::ccSetMatrixWidth, U(8)), {"7/N@3,0,1=182"}, true},
        {"same width", ModeRequest(ECommand::ccSetMatrixWidth, U(0)), {}, false},
        {"width 512", ModeRequest(ECommand::ccSetMatrixWidth, U(512)), {"7/N@3,0,1=182"}, true},
        {"width 513 refused", ModeRequest(ECommand::ccSetMatrixWidth, U(513)), {}, false},
        {"unknown command", ModeRequest(ECommand::ccGetPart), {}, false},
    };
    for (const Case& c : cases)
    {
        // Inserting at index 1 pushes "Basic" to index 2, so the requests, all addressed to index
        // 1, reach the new mode.
        CPersMode* fresh = model->AddMode("Case", 1, true);
        ASSERT_EQ(model->GetModeIndex(fresh), 1);
        // The new mode is called "Case", so it must first take the requested label for the request
        // to be no change.
        if (std::string(c.name) == "same label")
            fresh->SetLabel("Basic", true);
        // Marks and records left by the setup are dropped here, just before the request, so that
        // what follows comes from the request alone.
        model->SetModified(false);
        manufacturer.ClearRecords();
        model->OnMacro(c.request);
        EXPECT_EQ(Reports(manufacturer), c.reports) << c.name;
        EXPECT_EQ(fresh->IsModified(), c.modified) << c.name;
        // One request marks the model once, however many reports it causes: four subs still give
        // 1.
        EXPECT_EQ(manufacturer.modelModified, c.modified ? 1 : 0) << c.name;
        EXPECT_TRUE(manufacturer.batches.empty()) << c.name;
        // Brings "Basic" back to index 1 and keeps modes from piling up between cases.
        model->RemoveMode(fresh, true);
    }
}

// The limit of 512 applies to one request, not to the mode's total. Asking for 100000 adds 512
// subs, and a further request for one still succeeds. As that one goes in at index 0, the sub that
// was last moves from 511 to 512.
TEST_F(PersModeTest, AddSubIsBoundedAndInsertsAtIndex3)
{
    model->OnMacro(ModeRequest(ECommand::AddSub, U(100000)));
    EXPECT_EQ(mode->GetCountSub(), 512);
    CPersSub* last = mode->GetSub(511);
    model->OnMacro(ModeRequest(ECommand::AddSub, U(1), CArgument(), 0));
    EXPECT_EQ(mode->IndexOfSub(last), 512);
    EXPECT_EQ(mode->GetSub(0)->GetObjectType(), EObjectType::PersModeSub);
}

// The initial information always has the label, and the counts of subs and wheels are added when
// there are some: one reply for the empty mode, three for the filled one.
TEST_F(PersModeTest, GettersAndInitialInformation)
{
    model->OnMacro(ModeRequest(ECommand::ccGetInitialInfo));
    ASSERT_EQ(manufacturer.Replies().size(), 1u);
    EXPECT_EQ(manufacturer.Replies()[0].GetCommand(), ECommand::GetLabel);
    EXPECT_EQ(manufacturer.Replies()[0].GetValue().GetString(), "Basic");

    mode->AddSub(EObjectType::PersModeSub, -1, true);
    mode->AddSub(EObjectType::PersModeSub, -1, true);
    mode->AddWheel(WheelPart::Dimmer, -1, true);
    mode->SetMatrixMapping(4, true);
    manufacturer.ClearRecords();
    model->OnMacro(ModeRequest(ECommand::ccGetInitialInfo));
    const std::vector<CMacro> replies = manufacturer.Replies();
    // The three replies travel as one batch, in a fixed order: label, subs, wheels.
    ASSERT_EQ(manufacturer.batches.size(), 1u);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[1].GetCommand(), ECommand::GetCountSub);
    EXPECT_EQ(replies[1].GetValue().GetUnsigned(), 2u);
    EXPECT_EQ(replies[2].GetCommand(), ECommand::GetCountWheel);
    EXPECT_EQ(replies[2].GetValue().GetUnsigned(), 1u);

    manufacturer.ClearRecords();
    // The answers are expected in the order asked: 1 wheel, 2 subs, mapping 4 and width 0.
    for (int32_t command : {ECommand::GetCountWheel, ECommand::GetCountSub, ECommand::ccGetMatrixMapping,
                            ECommand::ccGetMatrixWidth})
        model->OnMacro(ModeRequest(command));
    EXPECT_EQ(ReplyValues(), (std::vector<uint32_t>{1, 2, 4, 0}));
    manufacturer.ClearRecords();
    // One reply carries both settings, the mapping in its first value and the width in its second.
    model->OnMacro(ModeRequest(ECommand::ccGetMatrix));
    EXPECT_EQ(manufacturer.Replies().at(0).GetValue().GetUnsigned(), 4u);
    EXPECT_EQ(manufacturer.Replies().at(0).GetValue2().GetUnsigned(), 0u);
}

// The command carries floats: the number of places first, then the wheel's index. Converting NaN,
// infinity or a value too large for the integer type is undefined in C++, so the range has to be
// checked before the conversion.
TEST_F(PersModeTest, MoveWheelRefusesCountsThatAreNoNumbersOrTooLarge)
{
    for (uint32_t part : {WheelPart::Dimmer, WheelPart::Shutter, WheelPart::Zoom})
        mode->AddWheel(part, -1, true);
    // 0.5 is less than one whole place, so it moves nothing either.
    for (float places : {std::nanf(""), INFINITY, -INFINITY, 512.0f, -600.0f, 1e10f, 0.5f})
    {
        manufacturer.ClearRecords();
        model->OnMacro(ModeRequest(ECommand::ccMoveWheel, F(places), F(0)));
        EXPECT_TRUE(manufacturer.notified.empty()) << places;
    }
    // Three wheels have the indices 0 to 2, which makes 3 the first one past the end.
    for (float index : {std::nanf(""), INFINITY, -1.0f, 3.0f, 1e10f})
    {
        manufacturer.ClearRecords();
        model->OnMacro(ModeRequest(ECommand::ccMoveWheel, F(1), F(index)));
        EXPECT_TRUE(manufacturer.notified.empty()) << index;
    }
    // A valid move shows that the silence above came from the refused values and not from a
    // command that does nothing: Dimmer goes from index 0 to 1.
    model->OnMacro(ModeRequest(ECommand::ccMoveWheel, F(1), F(0)));
    EXPECT_EQ(mode->GetWheel(1)->GetPart(), static_cast<int32_t>(WheelPart::Dimmer));
}

// Offsets count from 0, so the sub's wheel at offset 3 needs 4 channels and the mode's own wheel
// at offset 9 needs 10. The mode takes the larger, 10, not the sum of 14. Asking the model about a
// null mode gives 0.
TEST_F(PersModeTest, ChannelCountIsTheLargestOfSubsAndOwnWheels)
{
    CPersSub* sub = mode->AddSub(EObjectType::PersModeSub, -1, true);
    sub->AddWheel(WheelPart::Dimmer, -1, true)->AddRange(CChannelFunction(8, 3, 0, 255), true);
    mode->AddWheel(WheelPart::Zoom, -1, true)->AddRange(CChannelFunction(8, 9, 0, 255), true);
    EXPECT_EQ(mode->GetCountChannel(), 10u);
    EXPECT_EQ(model->GetCountChannel(mode), 10u);
    EXPECT_EQ(model->GetCountChannel(nullptr), 0u);
}

// The digest depends on what the mode holds now, not on the edits that led there: putting mapping
// back to 9 or width back to 0 restores the first digest exactly.
TEST_F(PersModeTest, DigestCoversLabelWidthMappingSubsAndWheelsNotTheChannelCount)
{
    const CDigest start = mode->GetDigest();
    mode->SetMatrixMapping(3, true);
    const CDigest mapped = mode->GetDigest();
    EXPECT_FALSE(mapped.Equals(start));
    mode->SetMatrixMapping(9, true);
    EXPECT_TRUE(mode->GetDigest().Equals(start));
    model->OnMacro(ModeRequest(ECommand::ccSetMatrixWidth, U(4)));
    EXPECT_FALSE(mode->GetDigest().Equals(start));
    model->OnMacro(ModeRequest(ECommand::ccSetMatrixWidth, U(0)));
    EXPECT_TRUE(mode->GetDigest().Equals(start));
    CPersWheel* wheel = mode->AddWheel(WheelPart::Zoom, -1, false);
    const CDigest withWheel = mode->GetDigest();
    EXPECT_FALSE(withWheel.Equals(start));
    wheel->AddRange(CChannelFunction(8, 0, 0, 255), false);
    const CDigest withRange = mode->GetDigest();
    EXPECT_FALSE(withRange.Equals(withWheel));
    // This edit goes straight to the range, with no call on the wheel or the mode, and the mode's
    // digest must still follow it.
    wheel->GetRange(0)->SetOffset(7);
    EXPECT_FALSE(mode->GetDigest().Equals(withRange));
}

// Bad attributes never stop the reading; they fall back to a usable value. An unknown or empty
// mapping becomes 9 and is logged, while a bad width is replaced without a log line.
TEST_F(PersModeTest, ReadingMatrixAttributes)
{
    perstest::LogCapture log;
    struct Case
    {
        const char* attributes;
        uint32_t width;
        uint32_t mapping;
        Lines log;
    };
    // A width that is a number outside the range becomes 1, as with 600 and -3, but text that is
    // no number leaves 0, the same as a missing attribute.
    const Case cases[] = {
        {R"(matrix_width="600")", 1, 9, {}},
        {R"(matrix_width="-3")", 1, 9, {}},
        {R"(matrix_width="512")", 512, 9, {}},
        {R"(matrix_width="wide")", 0, 9, {}},
        {R"(matrix_mapping="HLVT")", 0, 0, {}},
        {R"(matrix_mapping="zigzag")", 0, 9, {"Model|ERROR: Invalide matrix mapping \"zigzag\".|1"}},
        {R"(matrix_mapping="")", 0, 9, {"Model|ERROR: Invalide matrix mapping \"\".|1"}},
    };
    for (const Case& c : cases)
    {
        TiXmlDocument document;
        document.Parse((std::string("<mode label=\"M\" ") + c.attributes + "/>").c_str());
        CPersMode* read = model->AddMode("Read", -1, true);
        // The capture runs across all cases, so only the lines added after this point belong to
        // the current one.
        const size_t before = log.Get().size();
        read->ReadXml(document.RootElement());
        EXPECT_EQ(read->GetMatrixWidth(), c.width) << c.attributes;
        EXPECT_EQ(read->GetMatrixMapping(), c.mapping) << c.attributes;
        const Lines all = log.Get();
        EXPECT_EQ(Lines(all.begin() + static_cast<long>(before), all.end()), c.log) << c.attributes;
        model->RemoveMode(read, true);
    }
}

// Width 0 and mapping 9 mean "not set" and are left out of the XML, so an untouched mode writes
// just its label.
TEST_F(PersModeTest, WritingAttributesOnlyWhenSet)
{
    mode->AddWheel(WheelPart::Dimmer, -1, true);
    TiXmlElement plain("mode");
    mode->WriteXml(&plain);
    // No second attribute follows the first, which proves that the label stands alone.
    EXPECT_EQ(plain.FirstAttribute()->Next(), nullptr);
    EXPECT_STREQ(plain.Attribute("label"), "Basic");
    ASSERT_NE(plain.FirstChildElement("part"), nullptr);

    mode->SetMatrixMapping(5, true);
    model->OnMacro(ModeRequest(ECommand::ccSetMatrixWidth, U(8)));
    mode->AddSub(EObjectType::PersModeSub, -1, true);
    TiXmlElement matrix("mode");
    mode->WriteXml(&matrix);
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = matrix.FirstAttribute(); a; a = a->Next())
        names.push_back(std::string(a->Name()) + "=" + a->Value());
    // The mapping is written as a word, not as its number: 5 becomes cwtl. The attribute order is
    // checked as well.
    EXPECT_EQ(names, (Lines{"label=Basic", "matrix_width=8", "matrix_mapping=cwtl"}));
    // Parts before subs.
    EXPECT_STREQ(matrix.FirstChildElement()->Value(), "part");
    EXPECT_STREQ(matrix.FirstChildElement()->NextSiblingElement()->Value(), "sub");
}

// Subs and parts are mixed in the text, yet each kind keeps its own order: the subs hold Zoom then
// Focus, the mode's own wheels are Dimmer then Iris, and the unknown element is skipped. Reading
// must not notify or mark anything as modified, or merely loading would look like an edit.
TEST_F(PersModeTest, ReadingIsQuietAndKeepsEachKindInOrder)
{
    TiXmlDocument document;
    document.Parse(R"(<mode label="Read"><sub><part attribute="Zoom"/></sub><part attribute="Dimmer"/>
        <sub><part attribute="Focus"/></sub><part attribute="Iris"/><junk/></mode>)");
    CPersMode* read = model->AddMode("X", -1, true);
    manufacturer.ClearRecords();
    read->ReadXml(document.RootElement());
    EXPECT_EQ(read->GetLabel(), "Read");
    ASSERT_EQ(read->GetCountSub(), 2);
    EXPECT_EQ(read->GetSub(1)->GetWheel(0)->GetPart(), static_cast<int32_t>(WheelPart::Focus));
    ASSERT_EQ(read->CountWheels(), 2);
    EXPECT_EQ(read->GetWheel(1)->GetPart(), static_cast<int32_t>(WheelPart::Iris));
    EXPECT_TRUE(manufacturer.notified.empty());
    EXPECT_TRUE(manufacturer.batches.empty());
    EXPECT_FALSE(read->IsModified());
    EXPECT_EQ(manufacturer.modelModified, 0);
}

// Labels are cleaned on both ways in, by command and by XML, but only reading logs it. The parser
// has already turned the entity into a plain double quote when ReadXml sees it.
TEST_F(PersModeTest, DoubleQuotesInALabelBecomeApostrophes)
{
    perstest::LogCapture log;
    model->OnMacro(ModeRequest(ECommand::SetLabel, CArgument::CArgumentOfString("16\" wide")));
    EXPECT_EQ(mode->GetLabel(), "16' wide");
    TiXmlDocument document;
    document.Parse(R"(<mode label="8&quot; cells"/>)");
    mode->ReadXml(document.RootElement());
    EXPECT_EQ(mode->GetLabel(), "8' cells");
    // The single line covers both changes, so the command added none, and it quotes the label as
    // it reads after the replacement.
    EXPECT_EQ(log.Get(), (Lines{"Model|ERROR: Double quotes in the label of mode 8' cells read as apostrophes.|1"}));
}

TEST_F(PersModeTest, RemovingASubAnnouncesIt)
{
    CPersSub* sub = mode->AddSub(EObjectType::PersModeSub, -1, true);
    model->OnMacro(ModeRequest(ECommand::ccRemoveSub, U(0)));
    // The removed sub is compared only as an address, so the check does not depend on the sub
    // outliving the request.
    EXPECT_EQ(manufacturer.forgotten, (std::vector<CEnginePart*>{sub}));
    EXPECT_EQ(mode->GetCountSub(), 0);
}

// A mode's modified marks, channel count, matrix mapping and width share one
// word with what the mode is: each holds every value it may take, at its
// limits too, beside any of the others, and the mapping, width and label
// are written and read back as they were. A sub of the mode keeps marks and
// a count of its own.
TEST_F(PersModeTest, PackedFieldsHoldTheirWholeRangeApartAndReadBackTheSame)
{
    struct Case
    {
        uint32_t mapping;
        uint32_t width;
        int32_t lastOffset; // -1 for no wheel
        bool modified;
    };
    // The loop varies all fields together: mapping 9, for example, comes with width 504, a wheel
    // at offset 511 and the modified mark set. The three cases added after it put several fields
    // at or next to their limits at once; 511 fills nine bits, and 512 needs a tenth.
    std::vector<Case> cases;
    for (uint32_t mapping = 0; mapping <= 9; ++mapping)
        cases.push_back({mapping, mapping * 56, mapping % 2 ? 511 : -1, mapping % 3 == 0});
    cases.push_back({9, 512, 511, true});
    cases.push_back({0, 1, 0, false});
    cases.push_back({8, 511, 255, true});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mapping << " " << c.width << " " << c.lastOffset << " " << c.modified);
        CPersMode* packed = model->AddMode("Packed \xC3\xA9 \"1\"", -1, true);
        CPersSub* sub = packed->AddSub(EObjectType::PersModeSub, -1, true);
        sub->AddWheel(WheelPart::Dimmer, -1, true)->AddRange(CChannelFunction(8, 2, 0, 255), true);
        packed->SetMatrixMapping(c.mapping, true);
        packed->SetMatrixWidth(c.width);
        if (c.lastOffset >= 0)
            packed->AddWheel(WheelPart::Zoom, -1, true)->AddRange(CChannelFunction(8, c.lastOffset, 0, 255), true);
        // The order matters. The sub is marked after the mode is cleared, and the last call then
        // decides both: false clears the sub along with the mode, true leaves the sub's own mark
        // standing.
        packed->SetModified(false);
        sub->SetModified(true);
        packed->SetModified(c.modified);

        // The sub's wheel at offset 2 always needs 3 channels, so that is the least. No wheel (-1)
        // and offset 0 both give 3, offset 255 gives 256 and offset 511 gives 512.
        const uint32_t count = std::max(3u, static_cast<uint32_t>(c.lastOffset + 1));
        EXPECT_EQ(packed->GetMatrixMapping(), c.mapping);
        EXPECT_EQ(packed->GetMatrixWidth(), c.width);
        EXPECT_EQ(packed->GetCountChannel(), count);
        EXPECT_EQ(packed->IsModified(), c.modified);
        EXPECT_EQ(packed->GetOwnerMode(), nullptr);
        EXPECT_EQ(packed->GetParentModel(), model);
        EXPECT_EQ(sub->GetOwnerMode(), packed);
        EXPECT_EQ(sub->GetCountChannel(), 3u);
        EXPECT_EQ(sub->IsModified(), c.modified) << "a cleared mode clears its subs";
        // AddMode replaces double quotes too, and the bytes outside ASCII stay as they were.
        EXPECT_EQ(packed->GetLabel(), "Packed \xC3\xA9 '1'");

        // Values past a field's range are refused, not cut.
        packed->SetMatrixMapping(10 + c.mapping % 6, true);
        // The refused mappings run from 10 to 15 and the refused widths from 513 to 961. They
        // would still fit in four and ten bits, so cutting a value to that many bits would not
        // catch them; the setter has to compare with the limit.
        packed->SetMatrixWidth(513 + c.width % 500);
        EXPECT_EQ(packed->GetMatrixMapping(), c.mapping);
        EXPECT_EQ(packed->GetMatrixWidth(), c.width);

        TiXmlElement element("mode");
        packed->WriteXml(&element);
        CPersMode* read = model->AddMode("Read", -1, true);
        read->ReadXml(&element);
        EXPECT_EQ(read->GetLabel(), packed->GetLabel());
        EXPECT_EQ(read->GetMatrixMapping(), c.mapping);
        EXPECT_EQ(read->GetMatrixWidth(), c.width);
        EXPECT_EQ(read->GetCountChannel(), count);
        EXPECT_EQ(read->GetCountSub(), 1);
        EXPECT_FALSE(read->IsModified()) << "reading is quiet";
        // The modified mark takes no part in the digest: the two are equal even where the written
        // mode is marked and the one read from it is not.
        EXPECT_TRUE(read->GetDigest().Equals(packed->GetDigest()));
        model->RemoveMode(read, true);
        model->RemoveMode(packed, true);
    }
}
