// The personality files the program ships: read through the library as the
// desk reads them, written back byte for byte, and every colour and gobo they
// name found in the shipped colour and gobo libraries.
#include "engine/personality/PersManager.h"

#include "../RecordingParent.h"
#include "../libraries/LibraryTestSupport.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersWheel.h"
#include "engine/units/UnitFunctions.h"
#include "engine/personality/PersonalityXml.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/PersonalityVocabulary.h"
#include "utils/text/XmlLoading.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Checks the shipped personality files through the same managers that serve them at run time. The
// fixture loads the colour and gobo libraries first and hands them to the personality manager. The
// tests then take manufacturers from that manager, call LoadNow on each and only then walk its
// models and modes. One test compares the files with a fresh run of the script that makes them.
// The last one walks the raw XML and uses only the colour and gobo managers for its lookups.
const fs::path kResources = fs::path(STAGORIN_SOURCE_DIR) / "resources";

// Binary mode keeps line ends as they are on disk, which a byte for byte comparison needs. A file
// that cannot be opened gives an empty string, so it shows up as a mismatch in the caller and not
// as an error here.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// GoogleTest builds a new fixture for each test, so a manufacturer read by one test is unread
// again in the next. That is why each test that needs models calls LoadNow itself.
class ShippedPersonalities : public ::testing::Test
{
protected:
    ShippedPersonalities()
    {
        CLibraryHost host;
        // The common directory is a new temporary folder, so the test depends on nothing installed
        // on the machine and writes nothing into the source tree.
        host.commonDirectory = common.Path().string();
        host.resourceDirectory = kResources.string();
        host.version = CVersionNumber(9, 9, 9);
        colours = std::make_unique<CColourManager>(&colourParent, host);
        colours->Load();
        gobos = std::make_unique<CGoboManager>(kResources.string());
        gobos->Load();
        manager = std::make_unique<CPersManager>(&parent, host);
        // The manager gets plain pointers, while the fixture's unique_ptrs go on owning both
        // libraries. They are already loaded here, before the manager loads its own list.
        manager->Initialise(colours.get(), gobos.get());
        manager->Load();
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // manager goes before the libraries and parents whose pointers it was given, and the folder
    // goes last.
    TemporaryFolder common{"stagorin-shipped-"};
    enginetest::RecordingParent colourParent;
    enginetest::RecordingParent parent;
    std::unique_ptr<CColourManager> colours;
    std::unique_ptr<CGoboManager> gobos;
    std::unique_ptr<CPersManager> manager;
};

TEST_F(ShippedPersonalities, EveryFileLoadsSilentlyAndSavesBackByteForByte)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kResources / "personalities"))
        names.push_back(entry.path().filename().string());
    // The expected count comes from the directory and not from a fixed number, so a file the
    // manager passes over, or lists twice, fails here.
    EXPECT_EQ(static_cast<size_t>(manager->GetCount()), names.size());
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const fs::path file = kResources / "personalities" / name;
        EXPECT_TRUE(RunCommand("xmllint --noout '" + file.string() + "'"));
        // The manager is asked by the file name without its extension: "Quillon Lumen.xml" is
        // looked up as "Quillon Lumen". The label it returns must give the file name back, so
        // renaming a file means changing its label too.
        CPersManufacturer* manufacturer = manager->FindFactoryManufacturer(fs::path(name).stem().string());
        ASSERT_NE(manufacturer, nullptr);
        EXPECT_EQ(manufacturer->GetLabel() + ".xml", name);
        // State 0 is what a manufacturer has before LoadNow, so this shows that the manager's own
        // Load did not already read the models.
        EXPECT_EQ(manufacturer->GetState(), 0u);
        // The capture starts just before the read, so a line logged by LoadNow fails the test even
        // when the models load.
        librarytest::LogCapture log;
        manufacturer->LoadNow();
        EXPECT_TRUE(log.Take().empty());
        EXPECT_GT(manufacturer->GetCountModel(), 0);
        const std::string saved = manufacturer->WriteText();
        // On a mismatch the text is left in the build folder, for example as "Generic.xml.saved",
        // to be compared with the shipped file. The expectation below still reports the failure.
        if (saved != ReadAll(file))
            std::ofstream(fs::path(STAGORIN_BINARY_DIR) / (name + ".saved"), std::ios::binary) << saved;
        EXPECT_EQ(saved, ReadAll(file));
        for (int m = 0; m < manufacturer->GetCountModel(); ++m)
        {
            CPersModel* model = manufacturer->GetModel(m);
            EXPECT_GE(model->GetCountChange(), 1) << model->GetLabel();
            // Models of every other manufacturer must offer at least two modes; this one label is
            // exempt.
            if (manufacturer->GetLabel() != "Quorvix")
            {
                EXPECT_GE(model->GetCountMode(), 2) << model->GetLabel();
            }
        }
    }
}

// The shipped files are what the committed script writes, and every mode of
// every model builds the units of its parts when patched.
TEST_F(ShippedPersonalities, TheCommittedScriptWritesTheShippedFiles)
{
    // The script writes into a folder of its own, so the shipped files stay untouched and can be
    // compared with its output.
    TemporaryFolder written("stagorin-factory-");
    const fs::path script = fs::path(STAGORIN_SOURCE_DIR) / "scripts" / "make-factory-personalities.py";
    ASSERT_TRUE(RunCommand("python3 '" + script.string() + "' '" + written.Path().string() + "'"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(written.Path()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before the comparison.
    // "Quillon" comes before "Quorvix" because "i" sorts before "o".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Generic.xml", "Quillon Lumen.xml", "Quorvix.xml"}));
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(RunCommand("xmllint --noout '" + (written / name).string() + "'"));
        EXPECT_EQ(ReadAll(written / name), ReadAll(kResources / "personalities" / name));
    }
    // What an operator patches a small rig from.
    const std::vector<std::pair<std::string, std::string>> rig = {
        {"Generic", "Dimmer"},        {"Generic", "Dimmer 16 bit"},   {"Generic", "RGB"},
        {"Generic", "RGBW"},          {"Generic", "RGBA"},            {"Generic", "RGBAW+UV"},
        {"Quillon Lumen", "Wash 600 Zoom"}, {"Quillon Lumen", "Spot 300"}, {"Quillon Lumen", "Pixel Bar 8"},
        {"Quillon Lumen", "Strobe 1500"},   {"Quillon Lumen", "Hazer 900"},
    };
    for (const auto& [maker, label] : rig)
    {
        SCOPED_TRACE(maker + " " + label);
        CPersManufacturer* manufacturer = manager->FindFactoryManufacturer(maker);
        ASSERT_NE(manufacturer, nullptr);
        manufacturer->LoadNow();
        CPersModel* model = manufacturer->FindModel(label);
        ASSERT_NE(model, nullptr);
        // Only the first mode is counted. A model without modes is asked with a null mode, which
        // stands for the model alone.
        EXPECT_GT(model->GetCountChannel(model->GetCountMode() > 0 ? model->GetMode(0) : nullptr), 0u);
    }
    CPersModel* spot = manager->FindFactoryManufacturer("Quillon Lumen")->FindModel("Spot 300");
    CPersModel* wash = manager->FindFactoryManufacturer("Quillon Lumen")->FindModel("Wash 600 Zoom");
    ASSERT_NE(spot->FindMode("Basic"), nullptr);
    ASSERT_NE(spot->FindMode("Extended"), nullptr);
    ASSERT_NE(wash->FindMode("Compact"), nullptr);
    ASSERT_NE(wash->FindMode("Extended"), nullptr);
    EXPECT_EQ(spot->GetCountChannel(spot->FindMode("Extended")), 21u);
    EXPECT_EQ(wash->GetCountChannel(wash->FindMode("Extended")), 15u);
    EXPECT_NE(spot->FindMode("Extended")->FindWheelByPart(WheelPart::Reset, 0), nullptr);
    EXPECT_NE(spot->FindMode("Extended")->FindWheelByPart(WheelPart::Lamp, 0), nullptr);
}

TEST_F(ShippedPersonalities, EachModelDerivesTheClassItWasWrittenFor)
{
    // The keys join manufacturer and model label. The whole map is compared at the end, so a model
    // added to or dropped from the files fails until this list follows.
    const std::map<std::string, std::string> expected = {
        {"Generic/Dimmer", "Dimmer"},        {"Generic/Dimmer 16 bit", "Dimmer"},
        {"Generic/RGB", "Led"},              {"Generic/RGBA", "Led"},
        {"Generic/RGBW", "Led"},             {"Generic/RGBAW+UV", "Led"},
        {"Quillon Lumen/Spot 300", "Yoke spot"}, {"Quillon Lumen/Wash 600 Zoom", "Yoke wash"},
        {"Quillon Lumen/Strobe 1500", "Strobe"}, {"Quillon Lumen/Pixel Bar 8", "Led"},
        {"Quillon Lumen/Hazer 900", "Fog"},
        {"Quorvix/Internal Matrix", "Yoke spot"},
    };
    std::map<std::string, std::string> found;
    for (int i = 0; i < manager->GetCount(); ++i)
    {
        CPersManufacturer* manufacturer = manager->GetManufacturer(i);
        manufacturer->LoadNow();
        for (int m = 0; m < manufacturer->GetCountModel(); ++m)
        {
            CPersModel* model = manufacturer->GetModel(m);
            // No shipped model stores a class, so the name noted below cannot come from a stored
            // value.
            EXPECT_EQ(model->GetStoredClass(), CPersModel::kNoClass);
            found[manufacturer->GetLabel() + "/" + model->GetLabel()] = FixtureClassName(model->GetClass());
        }
    }
    EXPECT_EQ(found, expected);
    CPersManufacturer* bar = manager->FindFactoryManufacturer("Quillon Lumen");
    CPersMode* pixel = bar->FindModel("Pixel Bar 8")->FindMode("Pixel");
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel->GetMatrixWidth(), 8u);
    EXPECT_EQ(pixel->GetCountSub(), 8);
    CPersModel* matrix = manager->FindFactoryManufacturer("Quorvix")->FindModel("Internal Matrix");
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->GetCountWheel(WheelPart::Gobo), 3);
}

// A shutter with a closed range must leave a value that is neither closed
// nor a strobe: that is where it rests, so a head with its dimmer up gives
// light. Only a strobe's light is its flashing.
TEST_F(ShippedPersonalities, EveryShutterRestsOpenButAStrobes)
{
    int shutters = 0;
    for (int i = 0; i < manager->GetCount(); ++i)
    {
        CPersManufacturer* manufacturer = manager->GetManufacturer(i);
        manufacturer->LoadNow();
        for (int m = 0; m < manufacturer->GetCountModel(); ++m)
        {
            CPersModel* model = manufacturer->GetModel(m);
            // A shutter may sit on the model itself or on one of its modes, so both are gathered
            // and searched the same way through their common CPersSub type.
            std::vector<std::pair<std::string, CPersSub*>> holders{{model->GetLabel(), model}};
            for (int d = 0; d < model->GetCountMode(); ++d)
                holders.emplace_back(model->GetLabel() + " / " + model->GetMode(d)->GetLabel(), model->GetMode(d));
            for (const auto& [name, holder] : holders)
            {
                CPersWheel* shutter = holder->FindWheelByPart(WheelPart::Shutter, 0);
                if (!shutter || !shutter->GetChannelFunction(UnitFunction::Closed, 0).IsDefined())
                    continue;
                ++shutters;
                const bool strobe = FixtureClassName(model->GetClass()) == "Strobe";
                // Both sides are booleans, so this checks two rules at once. Spot 300 is no strobe
                // and needs at least one idle value; Strobe 1500 is one and must have none.
                EXPECT_EQ(shutter->GetCountIdle() > 0, !strobe) << manufacturer->GetLabel() << " " << name;
            }
        }
    }
    // Dimmer, Dimmer 16 bit, RGBA, Spot 300 in two modes, the extended wash
    // and the strobe.
    EXPECT_EQ(shutters, 7);
}

TEST_F(ShippedPersonalities, EveryNamedColourAndGoboKeyResolves)
{
    int colourCount = 0;
    int goboCount = 0;
    for (const auto& entry : fs::directory_iterator(kResources / "personalities"))
    {
        TiXmlDocument document;
        ASSERT_TRUE(LoadXmlFile(document, entry.path().string(), SXmlLimits{}, ""));
        // An explicit stack visits every element at any depth. The order of the visits does not
        // matter, since each key is checked by itself.
        std::vector<const TiXmlElement*> stack{document.RootElement()};
        while (!stack.empty())
        {
            const TiXmlElement* element = stack.back();
            stack.pop_back();
            const std::string name = element->Value();
            // GetText returns null for an element that does not begin with text, and a std::string
            // must not be built from null.
            const std::string text = element->GetText() ? element->GetText() : "";
            if (name == PersXml::kColour)
            {
                ++colourCount;
                EXPECT_NE(colours->FindColour(text), nullptr) << text;
            }
            else if (name == PersXml::kGobo)
            {
                ++goboCount;
                EXPECT_NE(gobos->FindGobo(text), nullptr) << text;
            }
            for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
                stack.push_back(child);
        }
    }
    // Without these two checks the test would pass if the element names changed and nothing was
    // looked up.
    EXPECT_GT(colourCount, 0);
    EXPECT_GT(goboCount, 0);
}
} // namespace
