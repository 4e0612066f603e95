// The export file "user.personality": channel profiles of the user's models.
#include "engine/personality/ExportProfile.h"

#include "../RecordingParent.h"
#include "../libraries/LibraryTestSupport.h"
#include "engine/personality/PersManager.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersModel.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "engine/Macro.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using librarytest::WriteFile;

namespace
{
// Returns the bytes unchanged, because binary mode keeps line ends as written. A file that can't
// be opened gives an empty text rather than an error, so a missing export shows up as a failed
// comparison in the caller.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Range("Pan", 0) gives <range function="Pan" offset="0">0,255</range>. A span such as "255,0"
// makes a downward range. The texts go in unescaped, so they must not hold characters that XML
// reserves.
std::string Range(const std::string& function, int offset, const std::string& span = "0,255")
{
    return "<range function=\"" + function + "\" offset=\"" + std::to_string(offset) + "\">" + span + "</range>";
}
// Wraps ranges that are already XML, so several calls to Range can be joined with + into one part.
std::string Part(const std::string& attribute, const std::string& ranges)
{
    return "<part attribute=\"" + attribute + "\">" + ranges + "</part>";
}

class ExportProfileTest : public ::testing::Test
{
protected:
    // The folders are members, so they exist before this body runs and their paths can go into the
    // host. The manager gets the host when it is made and is initialised before a test touches it.
    ExportProfileTest()
    {
        CLibraryHost host;
        host.commonDirectory = common.Path().string();
        host.dataDirectory = data.Path().string();
        manager = std::make_unique<CPersManager>(&parent, host);
        manager->Initialise(nullptr, nullptr);
    }
    // The export element of one model read from its "model" element.
    std::string Export(const std::string& body)
    {
        // A new manufacturer is made on every call, even when one test calls this many times on
        // the same manager, so that a model from an earlier case can't affect the next one.
        CPersManufacturer* acme = manager->CreateManufacturer("", true, true);
        acme->SetState(1);
        CPersModel* model = acme->AddModel("M", -1, true);
        TiXmlDocument document;
        document.Parse(("<model label=\"M\">" + body + "</model>").c_str());
        model->ReadXml(document.RootElement());
        // The exporter gets a bare element, so the label and class in the expected texts are its
        // own work and not left over from the element that was read.
        TiXmlElement element("model");
        // Asked before the export, as such a model is to get no profile. The returned text is not
        // XML and so can't be mistaken for an exported element.
        if (IsMultiCell(*model))
            return "multi-cell";
        WriteExportProfile(*model, &element);
        TiXmlPrinter printer;
        // Stream printing drops indents and line breaks, which lets the cases compare against one
        // unbroken line.
        printer.SetStreamPrinting();
        element.Accept(&printer);
        return printer.Str();
    }

    // Members are destroyed in reverse order: the manager goes first, while the parent it was
    // given and the two folders still exist. Keep the manager last.
    TemporaryFolder common{"stagorin-export-common-"};
    TemporaryFolder data{"stagorin-export-data-"};
    enginetest::RecordingParent parent;
    std::unique_ptr<CPersManager> manager;
};

// A profile is a run of hex digits, two for each channel in order of offset. The moving head gives
// 0222032301: pan 02, pan LSB 22, tilt 03, tilt LSB 23 and the dimmer 01.
TEST_F(ExportProfileTest, ProfileCases)
{
    // The custom range sits at offset 39, so the model spans forty channels, more than the 32 a
    // profile holds.
    std::string forty = Part("Dimmer", Range("Control", 0)) + Part("Custom", Range("Control", 39));
    struct Case
    {
        const char* name;
        std::string body;
        std::string element;
    };
    const std::string cls = "<model label=\"M\" class=\"";
    // A channel that no range covers gets 80, so a dimmer at offset 1 gives 8001. Two customs get
    // 12 and 13. With a warm white at offset 2 the result is 801312: the warm white takes 12, the
    // custom on channel 1 keeps 13 and the one on channel 0 becomes 80. Parts of the model itself
    // count in its modes too: the dimmer at 0 and the zoom of mode B at 1 give 0111, while mode A
    // is left out because it has subs.
    const Case cases[] = {
        {"dimmer", Part("Dimmer", Range("Control", 0)), cls + "Dimmer\">01</model>"},
        {"moving head", Part("Position", Range("Pan", 0) + Range("Pan LSB", 1) + Range("Tilt", 2) + Range("Tilt LSB", 3)) +
                            Part("Dimmer", Range("Control", 4)),
         cls + "Scanner\">0222032301</model>"},
        {"downward iris", Part("Iris", Range("Control", 0, "255,0")), cls + "Unknown\">4D</model>"},
        // Shutter "On" ranges are read as "Closed"; a gobo rotation shows the
        // functions whose downward ranges keep their code.
        {"downward rotation", Part("Gobo", Range("Rotate CW", 0, "255,0")), cls + "Unknown\">0B</model>"},
        {"forty channels", forty, cls + "Dimmer\">01" + std::string(62 - 2, '8').replace(0, 0, "") + "</model>"},
        {"uncovered channel", Part("Dimmer", Range("Control", 1)), cls + "Dimmer\">8001</model>"},
        {"two customs", Part("Custom", Range("Control", 0)) + Part("Custom", Range("Control", 1)),
         cls + "Unknown\">1213</model>"},
        {"two customs and warm white",
         Part("Custom", Range("Control", 0)) + Part("Custom", Range("Control", 1)) +
             Part("Colour RGB", Range("Warm White", 2)),
         cls + "Unknown\">801312</model>"},
        {"warm white past the profile", forty + Part("Colour RGB", Range("Warm White", 35)),
         cls + "Dimmer\">01" + std::string(60, '8') + "</model>"},
        {"modes with and without subs",
         Part("Dimmer", Range("Control", 0)) + "<mode label=\"A\"><sub/></mode><mode label=\"B\">" +
             Part("Zoom", Range("Control", 1)) + "</mode>",
         cls + "Dimmer\"><mode label=\"B\">0111</mode></model>"},
        {"every mode with subs", "<mode label=\"A\"><sub/></mode><mode label=\"B\"><sub/></mode>", "multi-cell"},
        {"own subs", "<sub/>", "multi-cell"},
    };
    for (const Case& c : cases)
    {
        // Names the case in a failure message, since the cases share one expectation line.
        SCOPED_TRACE(c.name);
        std::string expected = c.element;
        // For these two cases the expected text is built here: 01 for the dimmer and 31 times 80,
        // which makes 64 digits for 32 channels. The custom at offset 39 leaves no trace, and
        // neither does the warm white at 35.
        if (std::string(c.name) == "forty channels" || std::string(c.name) == "warm white past the profile")
        {
            std::string hex = "01";
            for (int i = 1; i < 32; ++i)
                hex += "80";
            expected = cls + "Dimmer\">" + hex + "</model>";
        }
        EXPECT_EQ(Export(c.body), expected);
    }
}

TEST_F(ExportProfileTest, TheExportFileHoldsTheUserLibrariesOnly)
{
    // Both libraries get the same three models, so only the folder they lie in can decide what is
    // exported. "Bar" has subs of its own and no modes, which makes it multi-cell.
    const std::string models =
        "<model label=\"Par\">" + Part("Dimmer", Range("Control", 0)) + Part("Colour RGB", Range("Red", 1) + Range("Green", 2) + Range("Blue", 3)) +
        "</model><model label=\"Bar\"><sub/></model><model label=\"Head\">" +
        Part("Position", Range("Pan", 0) + Range("Tilt", 1)) + "<mode label=\"Std\">" + Part("Dimmer", Range("Control", 2)) +
        "</mode></model>";
    WriteFile(common.Path() / "Personalities" / "User" / "Acme.xml",
              "<personalities><manufacturer label=\"Acme\" revision=\"3\">" + models + "</manufacturer></personalities>");
    WriteFile(common.Path() / "Personalities" / "Factory" / "Generic.xml",
              "<personalities><manufacturer label=\"Generic\">" + models + "</manufacturer></personalities>");
    manager->Load();
    // Here the export is asked for by a macro, while the next test calls ExportUser directly.
    manager->OnMacro(CMacro(EObjectType::PersManager, 576));
    const fs::path file = data.Path() / "user.personality";
    const std::string text = ReadAll(file);
    EXPECT_EQ(text, ReadAll(fs::path(STAGORIN_TEST_DATA_DIR) / "personality" / "user.personality"));
    EXPECT_TRUE(RunCommand("xmllint --noout '" + file.string() + "'"));
    // The xpath call fails when it finds no node, so a false result means that the revision="3" of
    // the source file was not carried over.
    EXPECT_FALSE(RunCommand("xmllint --xpath '//@revision' '" + file.string() + "' >/dev/null 2>&1"));
    EXPECT_TRUE(RunCommand("test \"$(xmllint --xpath 'count(//model[not(@class)])' '" + file.string() + "')\" = 0"));
    // Par and Head of the user library remain. Bar drops out as multi-cell, and models from the
    // factory library would raise the count.
    EXPECT_TRUE(RunCommand("test \"$(xmllint --xpath 'count(//model)' '" + file.string() + "')\" = 2"));
}

TEST_F(ExportProfileTest, WithoutUserLibrariesTheRootIsEmptyAndAnUnwritableFileIsLogged)
{
    librarytest::LogCapture log;
    // Nothing was loaded, so there is no manufacturer to write, yet the file is still made with
    // its declaration and an empty root.
    manager->ExportUser();
    EXPECT_EQ(ReadAll(data.Path() / "user.personality"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<personalities />\n");
    fs::remove(data.Path() / "user.personality");
    // A directory under the file's name makes opening it for writing fail, whatever rights the
    // test runs with.
    fs::create_directory(data.Path() / "user.personality");
    manager->ExportUser();
    EXPECT_TRUE(log.Has("PersonalityManufacturer", "Failed to export " + (data.Path() / "user.personality").string()));
}
} // namespace
