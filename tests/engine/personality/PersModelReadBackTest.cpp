/*
 * Reads two models from XML text, edits them, copies one, and compares the outcome with fixed
 * tables of digests, channel counts and list sizes. The fixture parses kModels into models, and
 * ExpectModel checks a model against its row in kRead, kEdited or kCopied, including the links
 * from modes and subs back to their owners. The edits depend on each other's order, because later
 * steps use the indexes that earlier ones leave behind. Changing a text in kModels or an edit step
 * means that the matching rows must change too.
 */
#include "engine/personality/PersModel.h"

#include "engine/personality/PersLabel.h"
#include "engine/personality/PersWheel.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/digest/DigestBuilder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

// Models read from their elements, edited and copied afterwards, against
// the digests, channel counts and written texts the same steps gave before
// the modes were made compact (each mode's own block of fields, its own
// label string and its own vectors): every value below was computed by that
// form and is kept here as it was.
namespace
{
// The two models share the labels "Standard" and "" on purpose, so that a change to one model's
// mode can be shown not to reach the other. The first one also holds a repeated label in other
// case, quotes, a long label and a matrix width out of range.
const char* const kModels[] = {
R"(<model label="Wash &quot;Zoom&quot;" class="Dimmer" matrix_width="4" matrix_mapping="cwtl">
<part attribute="Dimmer"><range function="Control" offset="0">0,255</range></part>
<sub><part attribute="Colour RGB"><range function="Red" offset="1">0,255</range><range function="Green" offset="2">0,255</range><range function="Blue" offset="3">0,255</range></part></sub>
<mode label="Standard" />
<mode label="" />
<mode label="A label longer than fifteen bytes, with &quot;quotes&quot;" />
<mode label="Matrix" matrix_width="8" matrix_mapping="hlvt">
<sub><part attribute="Colour RGB"><range function="Red" offset="0">0,255</range><range function="Green" offset="1">0,255</range><range function="Blue" offset="2">0,255</range></part></sub>
<sub><part attribute="Colour RGB"><range function="Red" offset="3">0,255</range><range function="Green" offset="4">0,255</range><range function="Blue" offset="5">0,255</range></part></sub>
</mode>
<mode label="Own wheels">
<part attribute="Dimmer"><range function="Control" offset="0">0,255</range></part>
<part attribute="Colour RGB"><range function="Red" offset="1">0,255</range><range function="Green" offset="2">0,255</range><range function="Blue" offset="3">0,255</range></part>
</mode>
<mode label="Wide" matrix_width="600" />
<mode label="STANDARD" />
</model>)",
R"(<model label="Second">
<mode label="Standard" />
<mode label="Mode 1" matrix_mapping="cwbl" />
<mode label="" />
</model>)",
};

struct ModeRow
{
    const char* label;
    // Depends on the mode's content and not on its model: "Standard" has the same digest in both
    // models of kRead.
    const char* digest;
    // One more than the highest offset used by the mode's wheels and subs: "Matrix" goes up to
    // offset 5 and has 6 channels.
    uint32_t channels;
    int subs;
    int wheels;
    uint32_t width;
    // 9 where the element names no mapping; "hlvt" is read as 0 and "cwbl" as 8.
    uint32_t mapping;
};

struct ModelRow
{
    const char* digest;
    // The digest of the text the model writes, as one string.
    const char* written;
    // Counts the model's own wheels and subs, not its modes: the first model has 4, although its
    // mode "Matrix" has 6.
    uint32_t channels;
    int modes;
    std::vector<ModeRow> modeRows;
};

// Takes the digest of the printed XML, so a change in the order of attributes or in spacing shows
// up as well as a changed value.
std::string WrittenDigest(const CPersModel& model)
{
    TiXmlElement written("model");
    model.WriteXml(&written);
    TiXmlPrinter printer;
    written.Accept(&printer);
    CDigestBuilder builder;
    builder.AddString(printer.CStr());
    return builder.GetDigest().ToText();
}

// A failed ASSERT leaves this function but not the calling test, so the step's name in the trace
// tells which comparison failed.
void ExpectModel(CPersModel& model, const ModelRow& row, const std::string& step)
{
    SCOPED_TRACE(step);
    EXPECT_EQ(model.GetDigest().ToText(), row.digest);
    EXPECT_EQ(WrittenDigest(model), row.written);
    EXPECT_EQ(model.GetCountChannel(), row.channels);
    // Both sizes have to agree before the loop uses the mode's index on modeRows.
    ASSERT_EQ(model.GetCountMode(), row.modes);
    ASSERT_EQ(row.modeRows.size(), static_cast<size_t>(row.modes));
    for (int i = 0; i < model.GetCountMode(); ++i)
    {
        const ModeRow& expected = row.modeRows[static_cast<size_t>(i)];
        CPersMode* mode = model.GetMode(i);
        SCOPED_TRACE("mode " + std::to_string(i) + " \"" + expected.label + "\"");
        EXPECT_EQ(mode->GetLabel(), expected.label);
        EXPECT_EQ(mode->GetDigest().ToText(), expected.digest);
        EXPECT_EQ(mode->GetCountChannel(), expected.channels);
        EXPECT_EQ(mode->GetCountSub(), expected.subs);
        EXPECT_EQ(mode->CountWheels(), expected.wheels);
        EXPECT_EQ(mode->GetMatrixWidth(), expected.width);
        EXPECT_EQ(mode->GetMatrixMapping(), expected.mapping);
        // A mode names its model both as model and as parent but has no owner mode; a sub names
        // the mode that holds it as its owner.
        EXPECT_EQ(mode->GetModel(), &model);
        EXPECT_EQ(mode->GetParentModel(), &model);
        EXPECT_EQ(mode->GetOwnerMode(), nullptr);
        EXPECT_EQ(model.GetModeIndex(mode), i);
        // Removing subs must leave the rest numbered without gaps, so the index is checked against
        // the position.
        for (int s = 0; s < mode->GetCountSub(); ++s)
        {
            EXPECT_EQ(mode->GetSub(s)->GetOwnerMode(), mode);
            EXPECT_EQ(mode->GetSub(s)->GetModel(), &model);
            EXPECT_EQ(mode->GetSub(s)->GetIndex(), s);
        }
    }
}

// Row for row the result of reading kModels. The first text has seven modes but six are expected:
// "STANDARD" repeats "Standard" in other case and is dropped. The width 600 becomes 1, and the
// double quotes in a label become single ones.
const ModelRow kRead[] = {
    {"1EBCF231681546A316DF7E032393659A2201399E", "6E0B7AD753F96A88E9AF1BD60C023259D2E760E0", 4, 6,
     {
         {"Standard", "48EC2CBDE55BC3198D9D7D048B2CE13FAFF3D635", 0, 0, 0, 0, 9},
         {"", "2D0C8AF807EF45AC17CAFB2973D866BA8F38CAA9", 0, 0, 0, 0, 9},
         {"A label longer than fifteen bytes, with 'quotes'", "F07416594629941B3BE979E31FECD8C8F0732EE5", 0, 0, 0, 0, 9},
         {"Matrix", "28AC3B905EA06F080F184FC4100F076DFBBFD867", 6, 2, 0, 8, 0},
         {"Own wheels", "006DD66BA7F85C661A6804A9E14C5860F05DBABD", 4, 0, 2, 0, 9},
         {"Wide", "F1C772F29F39EE81264FA7DC5A8D4520A823941E", 0, 0, 0, 1, 9},
     }},
    {"2CDBCA466FEECD03CCFB2161C7AB9C2657194434", "7B9D2D9DA385F76BD65575F810CE2F1CFE378CDD", 0, 3,
     {
         {"Standard", "48EC2CBDE55BC3198D9D7D048B2CE13FAFF3D635", 0, 0, 0, 0, 9},
         {"Mode 1", "E23CF521235ACE95A5FD0CB7A3F00FC96D7AE9AB", 0, 0, 0, 0, 8},
         {"", "2D0C8AF807EF45AC17CAFB2973D866BA8F38CAA9", 0, 0, 0, 0, 9},
     }},
};

// The modes without edits keep their digests from kRead. "Standard" has 510 subs and a wheel but
// no channels, as the added wheels have no ranges. "Own wheels" still has 4 channels after losing
// its wheel at offset 0, because its highest offset is still 3.
const ModelRow kEdited[] = {
    {"68B3F73E043626365A9091612CE6777DC970DE61", "A8A9835E2A7F02349518F97CA68110B04166B322", 4, 6,
     {
         {"New", "88641DDD1936A8AABA337AA2B97848715D35FFB5", 0, 0, 0, 0, 9},
         {"", "2D0C8AF807EF45AC17CAFB2973D866BA8F38CAA9", 0, 0, 0, 0, 9},
         {"Standard", "603FF896BF8CAF78FC1FD57FD8AD1B4871B1773A", 0, 510, 1, 0, 9},
         {"A label longer than fifteen bytes, with 'quotes'", "F07416594629941B3BE979E31FECD8C8F0732EE5", 0, 0, 0, 0, 9},
         {"Own wheels", "9B018A50ABE19841D365453BC0EB9B5937960A89", 4, 0, 1, 0, 9},
         {"Wide", "F1C772F29F39EE81264FA7DC5A8D4520A823941E", 0, 0, 0, 1, 9},
     }},
    {"91D57F869FB984473423D3FFC265F9653A8111E9", "B6ED0AD619B0DDB51BD55BE7286CAD8454ED6FA4", 0, 3,
     {
         {"Renamed 'one'", "DFC134AC9F28D6B52F5BC0DB73618EAAFD30E1C7", 0, 0, 0, 0, 9},
         {"Mode 1", "E23CF521235ACE95A5FD0CB7A3F00FC96D7AE9AB", 0, 0, 0, 0, 8},
         {"", "2D0C8AF807EF45AC17CAFB2973D866BA8F38CAA9", 0, 0, 0, 0, 9},
     }},
};

// The mode rows equal those of the edited first model, but the model's own digest and written text
// differ from it, so a copy cannot be checked by comparing its digest with the source's.
const ModelRow kCopied =     {"F8591E352DA9AF0162CC8F11ABC8CA07935BFCAE", "DB23EDB5ACE3525377E3E418D13185ADCD723BF5", 4, 6,
     {
         {"New", "88641DDD1936A8AABA337AA2B97848715D35FFB5", 0, 0, 0, 0, 9},
         {"", "2D0C8AF807EF45AC17CAFB2973D866BA8F38CAA9", 0, 0, 0, 0, 9},
         {"Standard", "603FF896BF8CAF78FC1FD57FD8AD1B4871B1773A", 0, 510, 1, 0, 9},
         {"A label longer than fifteen bytes, with 'quotes'", "F07416594629941B3BE979E31FECD8C8F0732EE5", 0, 0, 0, 0, 9},
         {"Own wheels", "9B018A50ABE19841D365453BC0EB9B5937960A89", 4, 0, 1, 0, 9},
         {"Wide", "F1C772F29F39EE81264FA7DC5A8D4520A823941E", 0, 0, 0, 1, 9},
     }};

class PersModelReadBack : public ::testing::Test
{
protected:
    PersModelReadBack()
    {
        for (const char* text : kModels)
        {
            TiXmlDocument document;
            document.Parse(text);
            // The model is built without any surroundings, from three null pointers. It is held by
            // pointer because its modes and subs refer back to its address, which must not change
            // when the vector grows.
            models.push_back(std::make_unique<CPersModel>(nullptr, nullptr, nullptr));
            models.back()->ReadXml(document.RootElement());
        }
    }

    std::vector<std::unique_ptr<CPersModel>> models;
};
} // namespace

TEST_F(PersModelReadBack, EveryModeReadsBackWithTheDigestsAndTextsOfBefore)
{
    for (size_t m = 0; m < models.size(); ++m)
        ExpectModel(*models[m], kRead[m], "model " + std::to_string(m) + " read");
    // The manager's helpers see the read model's own lists as before.
    EXPECT_EQ(models[0]->CountWheels(), 1);
    EXPECT_EQ(models[0]->GetCountSub(), 1);
    // For its own subs the model itself takes the place of the owner mode.
    EXPECT_EQ(models[0]->GetSub(0)->GetOwnerMode(), models[0].get());
    EXPECT_EQ(models[0]->GetParentModel(), nullptr);
    EXPECT_EQ(models[0]->GetOwnerMode(), nullptr);
}

// Renaming a mode whose label another model's mode shares, adding, removing
// and moving modes, 512 subs added to a mode that had none and two taken
// out again, wheels added and removed, and a copy of the edited model.
TEST_F(PersModelReadBack, EditsAfterTheReadGiveTheDigestsAndTextsOfBefore)
{
    CPersModel& first = *models[0];
    CPersModel& second = *models[1];
    second.GetMode(0)->SetLabel("Renamed \"one\"", true);
    EXPECT_EQ(first.GetMode(0)->GetLabel(), "Standard");
    // "New" goes in at index 1 and pushes "Matrix" from index 3 to 4, where the next line removes
    // it. Moving "Standard" from index 0 to 2 then gives the order New, empty label, Standard, the
    // long label, Own wheels, Wide.
    first.AddMode("New", 1, true);
    first.RemoveMode(first.GetMode(4), true);
    first.MoveMode(first.GetMode(0), 2);
    CPersMode* standard = first.FindMode("Standard");
    ASSERT_NE(standard, nullptr);
    for (int i = 0; i < 512; ++i)
        standard->AddSub(EObjectType::PersModeSub, -1, true);
    EXPECT_EQ(standard->GetCountSub(), 512);
    // Taking out the first sub shifts the others down by one, and the last index is worked out
    // after that, leaving 510 of 512.
    standard->RemoveSub(standard->GetSub(0), true);
    standard->RemoveSub(standard->GetSub(standard->GetCountSub() - 1), true);
    // Read before the wheel at index 0 is removed below; after that this colour wheel is itself at
    // index 0.
    const int part = first.FindMode("Own wheels")->GetWheel(1)->GetPart();
    standard->GetSub(5)->AddWheel(static_cast<uint32_t>(part), -1, true);
    standard->AddWheel(static_cast<uint32_t>(part), 0, true);
    CPersMode* own = first.FindMode("Own wheels");
    own->RemoveWheel(own->GetWheel(0), true);

    // Both models are checked after the edits, so that a change meant for one cannot slip into the
    // other unseen.
    ExpectModel(first, kEdited[0], "first model edited");
    ExpectModel(second, kEdited[1], "second model edited");
    CPersModel copy(nullptr, nullptr, nullptr);
    copy.Assign(first);
    ExpectModel(copy, kCopied, "copy of the first");
    // The copied sub has to name the copy's mode as its owner, not the mode it was copied from.
    EXPECT_EQ(copy.GetMode(2)->GetSub(5)->GetOwnerMode(), copy.GetMode(2));
}

// A model whose every mode and sub went is as one that never had any: its
// lists hold nothing and take the same digest.
TEST_F(PersModelReadBack, AModelEmptiedOfItsModesIsAsANewModel)
{
    CPersModel& second = *models[1];
    while (second.GetCountMode() > 0)
        second.RemoveMode(second.GetMode(second.GetCountMode() - 1), true);
    CPersModel fresh(nullptr, nullptr, nullptr);
    TiXmlDocument document;
    // The label has to be the same as that of the emptied model, since it goes into both the
    // digest and the written text.
    document.Parse(R"(<model label="Second" />)");
    fresh.ReadXml(document.RootElement());
    EXPECT_EQ(second.GetDigest().ToText(), fresh.GetDigest().ToText());
    EXPECT_EQ(WrittenDigest(second), WrittenDigest(fresh));
    // An index outside the list gives a null pointer, also for an empty list and for a negative
    // index.
    EXPECT_EQ(second.GetMode(0), nullptr);
    EXPECT_EQ(second.GetMode(-1), nullptr);
}
