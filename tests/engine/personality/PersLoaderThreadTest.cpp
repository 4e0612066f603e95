// A manufacturer's models are read on its loader thread before they are
// handed over: the readers must not reach anything outside the model.
#include "engine/personality/PersModel.h"

#include "../libraries/LibraryTestSupport.h"
#include "PersTestSupport.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/libraries/LibraryHost.h"
#include "engine/personality/PersWheel.h"
#include "support/TestFiles.h"
#include "utils/text/XmlLoading.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <thread>

namespace
{
// One model that touches what a reader might reach outside for: change entries, a colour the
// library has and one it lacks, a gobo, sub-fixtures and modes. The Pan offset of 900 lies beyond
// the 512 channels the test expects, and the mode labels "A" and "a" differ in letter case alone.
std::string ModelText(int index)
{
    std::string text = "<model label=\"M" + std::to_string(index) + "\" angle_pan=\"540\">"
                       "<changelogs><change username=\"u\" notes=\"n\" date=\"2012-03-05\" time=\"12-30-05-12\"/></changelogs>"
                       "<part attribute=\"Shutter\"><range function=\"Closed\" offset=\"0\">0,9</range></part>"
                       "<part attribute=\"Lamp\"><range function=\"On\" offset=\"0\">200,255</range></part>"
                       "<part attribute=\"Colour\"><slot><colour>Red</colour><colour>Nowhere</colour>"
                       "<range function=\"On\" offset=\"1\">0,9</range></slot></part>"
                       "<part attribute=\"Gobo\"><slot><gobo>GB_OPEN</gobo><range function=\"On\" offset=\"2\">0,9</range></slot></part>"
                       "<part attribute=\"Position\"><range function=\"Pan\" offset=\"900\">0,255</range></part>";
    // The four sub-fixtures take offsets 3, 4, 5 and 6, following the offsets 0 to 2 used by the
    // parts above.
    for (int s = 0; s < 4; ++s)
        text += "<sub><part attribute=\"Dimmer\"><range function=\"Linear\" offset=\"" + std::to_string(3 + s) +
                "\">0,255</range></part></sub>";
    text += "<mode label=\"A\"><sub/><part attribute=\"Zoom\"/></mode><mode label=\"a\"/><mode label=\"B\" matrix_mapping=\"bad\"/>"
            "</model>";
    return text;
}
} // namespace

TEST(PersLoaderThread, AModelReadOnASecondThreadSendsNothingAndMarksNothing)
{
    TemporaryFolder resources("stagorin-loader-res-");
    TemporaryFolder common("stagorin-loader-common-");
    librarytest::MakeGoboLibrary(resources.Path() / "glyphs" / "gobo" / "Standard", "GB_", "Standard", {"Open.gif"});
    CGoboManager gobos(resources.Path().string());
    gobos.Load();
    librarytest::WriteFile(common.Path() / "Colours" / "User" / "user.xml",
                           "<?xml version=\"1.0\" ?>\n<show><libraries><library label=\"Basic\" palette=\"false\">"
                           "<colour label=\"Red\">#FF0000</colour></library></libraries></show>\n");
    CLibraryHost host;
    host.commonDirectory = common.Path().string();
    enginetest::RecordingParent colourParent;
    CColourManager colours(&colourParent, host);
    colours.Load();
    // Loading the colours may itself notify, so the record is emptied here and whatever it holds
    // at the end came from reading the models.
    colourParent.Clear();

    // Stands in for the owner of the models and records each call they make to it. It is declared
    // before them, so it is still there when they are destroyed.
    perstest::TestManufacturer manufacturer;
    std::string text = "<personalities><manufacturer label=\"Acme\">";
    for (int i = 0; i < 20; ++i)
        text += ModelText(i);
    text += "</manufacturer></personalities>";

    // The loader builds and reads the models on its own thread, then hands
    // them over once it has finished.
    std::vector<std::unique_ptr<CPersModel>> loaded;
    // The lambda works on the locals by reference, which holds because the test joins the thread
    // before it reads or destroys any of them.
    std::thread loader([&] {
        TiXmlDocument document;
        // A failed parse leaves the list empty and is then reported by the count of 20 checked
        // after the join.
        if (!ParseXmlText(document, text, SXmlLimits{}, "test", ""))
            return;
        const TiXmlElement* manufacturerElement = document.RootElement()->FirstChildElement("manufacturer");
        for (const TiXmlElement* element = manufacturerElement->FirstChildElement(); element;
             element = element->NextSiblingElement())
        {
            // The model is built on this thread too, so its constructor falls under the same rule
            // as its reader. The parsed document ends with the lambda, while the models live on.
            auto model = std::make_unique<CPersModel>(&colours, &gobos, &manufacturer);
            model->ReadXml(element);
            // Queries the loader may make before the hand-over.
            model->GetCountChannel(nullptr);
            model->GetClass();
            loaded.push_back(std::move(model));
        }
    });
    // Joining makes everything the loader wrote visible to this thread, so the checks below need
    // no lock.
    loader.join();

    ASSERT_EQ(loaded.size(), 20u);
    // Three modes are written in the text and two are expected.
    EXPECT_EQ(loaded[0]->GetCountMode(), 2);
    EXPECT_EQ(loaded[0]->GetCountSub(), 4);
    // The count stops at 512 although the Pan range asks for offset 900.
    EXPECT_EQ(loaded[0]->GetCountChannel(nullptr), 512u);
    // Each kind of call a model can make to its owner is checked on its own, so a failure names
    // the one that was made from the loader thread.
    EXPECT_TRUE(manufacturer.notified.empty());
    EXPECT_TRUE(manufacturer.batches.empty());
    EXPECT_EQ(manufacturer.modelModified, 0);
    EXPECT_EQ(manufacturer.invalidations, 0);
    EXPECT_TRUE(manufacturer.forgotten.empty());
    // The colour library must stay silent too, even for "Nowhere", which it does not hold.
    EXPECT_TRUE(colourParent.notified.empty());
    EXPECT_TRUE(colourParent.batches.empty());
    for (const auto& model : loaded)
        EXPECT_FALSE(model->IsModified());
}
