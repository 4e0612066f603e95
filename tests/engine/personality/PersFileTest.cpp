// Whole personality files: the "personalities" and "manufacturer" skeleton
// put together here around the models' own writers and readers.
#include "engine/personality/PersModel.h"

#include "../libraries/LibraryTestSupport.h"
#include "PersLibraries.h"
#include "PersTestSupport.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/libraries/LibraryHost.h"
#include "engine/personality/PersChange.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersSlotColour.h"
#include "engine/personality/PersWheel.h"
#include "engine/personality/PersonalityXml.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/text/XmlLoading.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <set>
#include <sstream>

using perstest::TestManufacturer;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

namespace
{
// A file that holds every element kind, with the attributes a writer leaves
// out when they hold their defaults given here and there.
const char* const kRichModels = R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>
<personalities>
  <manufacturer label="Acme" revision="4">
    <model label="Spot 575" class="Yoke spot" alias="spot" angle_pan="540" angle_tilt="270" matrix_width="3" matrix_mapping="hlvt">
      <changelogs>
        <change username="anne" notes="first &amp; &quot;best&quot;" date="2012-03-05" time="12-30-05-12" />
        <change username="bob" notes="" date="2013-XX-01" time="08-00-00-00" />
      </changelogs>
      <part attribute="Position"><range function="Pan" offset="0">0,255</range><range function="Tilt" offset="1">0,255</range></part>
      <part attribute="Shutter"><range function="Closed" offset="2">0,9</range><range function="Linear" offset="2">10,200</range></part>
      <part attribute="Lamp" time="2.5"><range function="On" offset="2">250,255</range></part>
      <part attribute="Colour">
        <slot><colour>Red</colour><colour>0x00FF00</colour><range function="On" offset="3">0,20</range></slot>
        <slot><colour>Sea</colour><range function="On" offset="3">21,40</range></slot>
        <range function="Scroll" offset="3">41,255</range>
      </part>
      <part attribute="Gobo">
        <slot><gobo>GB_OPEN</gobo><range function="On" offset="4">0,9</range></slot>
        <slot><gobo>GB_STAR</gobo><range function="On" offset="4">10,19</range></slot>
        <range function="Rotate CW" offset="5">0,255</range>
      </part>
      <part attribute="Prism"><slot><prism>1</prism><range function="On" offset="6">0,9</range></slot><slot><prism>3</prism><range function="On" offset="6">10,255</range></slot></part>
      <part attribute="Custom" label="Blower"><range function="Linear" offset="7">0,255</range></part>
      <sub><part attribute="Dimmer"><range function="Linear" offset="8">0,255</range></part></sub>
      <mode label="Standard"><part attribute="Zoom"><range function="Linear" offset="9">0,255</range></part>
        <sub><part attribute="Colour RGB"><range function="Red" offset="10">0,255</range></part></sub></mode>
      <mode label="Compact" matrix_width="2" matrix_mapping="cwtl"/>
    </model>
    <model label="Par"><part attribute="Dimmer"><range function="Linear" offset="0">0,255</range></part></model>
  </manufacturer>
</personalities>
)";

// The feature file names a "part" element may carry.
const std::set<std::string> kPartNames = {
    "Position", "Dimmer", "Shutter", "Iris",  "Focus",  "Zoom",  "Frost",       "Colour RGB",
    "Colour",   "Ctc",    "Gobo",    "Prism", "Lamp",   "Reset", "Fog",         "Fan",
    "LAD",      "Stand alone", "Display", "Barrel", "Macro", "Frame", "Custom", "Parked"};

// The base class supplies the colour and gobo libraries that models need to resolve the names in
// their slots. The folder is for the test that hands a file to xmllint.
class PersFileTest : public ::testing::Test, protected perstest::TestLibraries
{
protected:
    PersFileTest() : TestLibraries("persfile") {}

    // Reads every model of the first "manufacturer" of the text.
    std::vector<CPersModel*> ReadText(TestManufacturer& owner, const std::string& text)
    {
        TiXmlDocument document;
        // A fatal assertion can't be used in a function that returns a value, so a text that fails
        // to parse is reported here and the function goes on.
        EXPECT_TRUE(ParseXmlText(document, text, SXmlLimits{}, "test", ""));
        std::vector<CPersModel*> models;
        const TiXmlElement* root = document.RootElement();
        // A missing root or manufacturer leads to an empty result instead of a null access, so
        // callers check the number of models before they use one.
        const TiXmlElement* manufacturer = root ? root->FirstChildElement(PersXml::kManufacturer) : nullptr;
        // Takes the child elements whatever their name, so the text must hold nothing but models
        // under the manufacturer.
        for (const TiXmlElement* element = manufacturer ? manufacturer->FirstChildElement() : nullptr; element;
             element = element->NextSiblingElement())
        {
            // The pointers returned refer to models that were added to the owner, so the owner has
            // to outlive their use.
            CPersModel* model = owner.AddModel(colours.get(), gobos.get());
            model->ReadXml(element);
            models.push_back(model);
        }
        return models;
    }
    static std::string WriteText(const std::vector<CPersModel*>& models)
    {
        TiXmlDocument document;
        // The document takes ownership of the nodes linked into it and deletes them with itself,
        // which is why nothing created with new is freed here.
        document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "no"));
        auto* root = new TiXmlElement(PersXml::kPersonalities);
        document.LinkEndChild(root);
        auto* manufacturer = new TiXmlElement(PersXml::kManufacturer);
        // Label and revision are fixed and match the rich sample above. They are not taken from
        // the text that was read, so for other input the manufacturer line differs from its
        // source.
        manufacturer->SetAttribute(PersXml::kLabel, "Acme");
        manufacturer->SetAttribute(PersXml::kRevision, 4);
        root->LinkEndChild(manufacturer);
        for (const CPersModel* model : models)
        {
            auto* element = new TiXmlElement(PersXml::kModel);
            model->WriteXml(element);
            manufacturer->LinkEndChild(element);
        }
        TiXmlPrinter printer;
        // The default printer indents and breaks lines, and the comparison with the golden file
        // depends on that layout.
        document.Accept(&printer);
        return printer.Str();
    }
    // Every digest of the tree below the model, labelled by its path.
    static void Digests(CPersSub* holder, const std::string& path, Lines& out)
    {
        // Paths name the place of a digest: "model0/w3/s0/c1" is the second colour of the first
        // slot on the fourth wheel. When two lists differ, the label shows where.
        out.push_back(path + "=" + holder->GetDigest().ToText());
        for (int w = 0; w < holder->CountWheels(); ++w)
        {
            CPersWheel* wheel = holder->GetWheel(w);
            const std::string wheelPath = path + "/w" + std::to_string(w);
            out.push_back(wheelPath + "=" + wheel->GetDigest().ToText());
            for (int r = 0; r < wheel->GetCountRange(); ++r)
                out.push_back(wheelPath + "/r" + std::to_string(r) + "=" + wheel->GetRange(r)->GetDigest().ToText());
            for (int s = 0; s < wheel->GetCountSlot(); ++s)
            {
                CPersSlot* slot = wheel->GetSlot(s);
                const std::string slotPath = wheelPath + "/s" + std::to_string(s);
                out.push_back(slotPath + "=" + slot->GetDigest().ToText());
                for (int c = 0; c < slot->GetCountColour(); ++c)
                    out.push_back(slotPath + "/c" + std::to_string(c) + "=" +
                                  slot->GetColourEntry(c)->GetDigest().ToText());
                for (int r = 0; r < slot->GetCountRange(); ++r)
                    out.push_back(slotPath + "/r" + std::to_string(r) + "=" + slot->GetRange(r)->GetDigest().ToText());
            }
        }
        // The walk starts with what a sub, a mode and a model share, their wheels. The casts then
        // add what only the richer kinds have, so one function can call itself for the whole tree.
        if (auto* mode = dynamic_cast<CPersMode*>(holder))
        {
            for (int s = 0; s < mode->GetCountSub(); ++s)
                Digests(mode->GetSub(s), path + "/sub" + std::to_string(s), out);
        }
        // Modes are walked by the same function, so their own wheels and subs are listed too.
        // Change entries have nothing below them and add one line apiece.
        if (auto* model = dynamic_cast<CPersModel*>(holder))
        {
            for (int m = 0; m < model->GetCountMode(); ++m)
                Digests(model->GetMode(m), path + "/mode" + std::to_string(m), out);
            for (int c = 0; c < model->GetCountChange(); ++c)
                out.push_back(path + "/change" + std::to_string(c) + "=" + model->GetChange(c)->GetDigest().ToText());
        }
    }
    static Lines AllDigests(const std::vector<CPersModel*>& models)
    {
        Lines lines;
        // The index in the label keeps equal content in two models apart.
        for (size_t i = 0; i < models.size(); ++i)
            Digests(models[i], "model" + std::to_string(i), lines);
        return lines;
    }
    std::string XPath(const fs::path& file, const std::string& expression)
    {
        std::string output;
        // The expression stands between single quotes in the shell command and so must not contain
        // one. Error output is dropped, and a failing call leaves an empty text that matches no
        // expected count.
        RunCommand("xmllint --xpath '" + expression + "' '" + file.string() + "' 2>/dev/null", &output);
        // The tool ends its output with a line break, which would spoil the comparison with a
        // plain "2".
        while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
            output.pop_back();
        return output;
    }

    TemporaryFolder files{"stagorin-persfile-"};
};
} // namespace

TEST_F(PersFileTest, ReadWriteReadGivesEqualDigestsAtEveryLevelAndStableBytes)
{
    TestManufacturer first;
    const std::vector<CPersModel*> read = ReadText(first, kRichModels);
    ASSERT_EQ(read.size(), 2u);
    const std::string written = WriteText(read);

    // A second owner keeps the two trees apart, so the models read again can't share state with
    // the first ones.
    TestManufacturer second;
    const std::vector<CPersModel*> again = ReadText(second, written);
    const Lines digests = AllDigests(read);
    // Two empty lists would be equal as well, so this makes sure that the walk really reached the
    // depth of the sample.
    EXPECT_GT(digests.size(), 40u);
    EXPECT_EQ(AllDigests(again), digests);
    // Digests may leave out something that is written, so the bytes are compared too: writing what
    // was read back must give the same text.
    EXPECT_EQ(WriteText(again), written);
    // Reading sent nothing and marked nothing, on either side.
    for (const TestManufacturer* owner : {&first, &second})
    {
        EXPECT_TRUE(owner->notified.empty());
        EXPECT_TRUE(owner->batches.empty());
        // A model that counts as modified after a plain read would be taken for one the user has
        // edited.
        EXPECT_EQ(owner->modelModified, 0);
    }
}

TEST_F(PersFileTest, TheWrittenFileMatchesTheGoldenFileByteForByte)
{
    TestManufacturer owner;
    const std::string written = WriteText(ReadText(owner, kRichModels));
    // The golden file holds every element kind of the personality file, each
    // with its attributes in the order written.
    const fs::path golden = fs::path(STAGORIN_TEST_DATA_DIR) / "personality" / "acme.xml";
    // The round trip above would accept a format change made in both reader and writer. A stored
    // file does not.
    EXPECT_EQ(written, ReadWholeFile(golden));
    // The declaration line as the manufacturer writes it.
    EXPECT_EQ(written.substr(0, written.find('\n')), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>");
}

TEST_F(PersFileTest, XmllintAcceptsTheFileAndFindsTheExpectedShape)
{
    TestManufacturer owner;
    const fs::path path = files.Path() / "Acme.xml";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before xmllint opens it.
    std::ofstream(path, std::ios::binary) << WriteText(ReadText(owner, kRichModels));
    EXPECT_TRUE(RunCommand("xmllint --noout '" + path.string() + "' 2>&1"));

    EXPECT_EQ(XPath(path, "count(//model)"), "2");
    // The sample gives a changelogs element to the first model only, so the writer adds an empty
    // one to the second.
    EXPECT_EQ(XPath(path, "count(//model[changelogs])"), "2");
    EXPECT_EQ(XPath(path, "count(//@type)"), "0");
    std::string names;
    // xmllint prints matches such as attribute="Zoom". The sed step cuts them down to the bare
    // value, one on each line for the loop below.
    RunCommand("xmllint --xpath '//part/@attribute' '" + path.string() + "' | sed 's/^ *attribute=\"//; s/\"$//'",
               &names);
    std::istringstream lines(names);
    int count = 0;
    for (std::string name; std::getline(lines, name);)
    {
        ++count;
        // The name is shown on failure, since the set alone would not tell which part was
        // unexpected.
        EXPECT_TRUE(kPartNames.count(name)) << name;
    }
    // Seven parts lie directly in the first model, one in its sub, one in the mode "Standard", one
    // in the sub of that mode and one in the second model. The count also fails if the command
    // printed nothing and the loop never ran.
    EXPECT_EQ(count, 11);
}

TEST_F(PersFileTest, DocumentedLossesThroughTheFile)
{
    // Placed before the first read, because the complaints about the text are logged while it is
    // read.
    perstest::LogCapture log;
    TestManufacturer owner;
    const std::vector<CPersModel*> read = ReadText(owner, R"(<personalities><manufacturer label="Acme">
        <model label="L" angle_pan="540.4" angle_tilt="541.5" matrix_width="600" class="Moving head" matrix_mapping="spiral">
          <part attribute="Reset" time="7.04"/>
          <part attribute="Colour"><slot><colour>Deep Red</colour></slot></part>
          <mode label="Basic"/><mode label="BASIC"/>
        </model></manufacturer></personalities>)");
    ASSERT_EQ(read.size(), 1u);
    TestManufacturer second;
    // The values are checked after a second trip, so they show what a file can carry and not just
    // what the first reader kept.
    const std::vector<CPersModel*> again = ReadText(second, WriteText(read));
    // The at call throws if the second read gave no model, where plain indexing would be
    // undefined.
    CPersModel* model = again.at(0);
    // Angles end up as whole degrees: 540.4 becomes 540 and 541.5 becomes 542.
    EXPECT_FLOAT_EQ(model->GetAnglePan(), 540.0f);
    EXPECT_FLOAT_EQ(model->GetAngleTilt(), 542.0f);
    // A width of 600 is not accepted and comes back as 1.
    EXPECT_EQ(model->GetMatrixWidth(), 1u);
    EXPECT_EQ(model->GetStoredClass(), 18u);
    EXPECT_EQ(model->GetMatrixMapping(nullptr), 9u);
    // The time keeps one decimal, so 7.04 becomes 7.0.
    EXPECT_FLOAT_EQ(model->GetWheel(0)->GetTime(), 7.0f);
    // A colour name the library does not know gives opaque black, but the name itself is kept and
    // written again.
    EXPECT_EQ(model->GetWheel(1)->GetSlot(0)->GetColourEntry(0)->GetColour(), CColourRgba(0, 0, 0, 255));
    EXPECT_EQ(model->GetWheel(1)->GetSlot(0)->GetColourEntry(0)->GetName(), "Deep Red");
    // Mode labels are compared without regard to case, so "BASIC" counts as a repeat of "Basic"
    // and is not added.
    EXPECT_EQ(model->GetCountMode(), 1);
    // Exactly three lines for two readings: the complaints come from the first text, and what was
    // written from it no longer holds anything the reader rejects.
    EXPECT_EQ(log.Get(), (Lines{"Model|ERROR: Invalide class \"Moving head\".|1",
                                "Model|ERROR: Invalide matrix mapping \"spiral\".|1",
                                "Model|ERROR: Mode \"BASIC\" already exists.|1"}));
}
