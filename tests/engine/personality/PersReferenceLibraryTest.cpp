// Personality references resolved through the library: the shipped files
// round-trip through the text form, and the questions holders ask.
#include "utils/fixtures/PersReference.h"

#include "../RecordingParent.h"
#include "../libraries/LibraryTestSupport.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/personality/PersManager.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/ChannelFunction.h"
#include "utils/fixtures/PersonalityVocabulary.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;

namespace
{
const fs::path kResources = fs::path(STAGORIN_SOURCE_DIR) / "resources";

// Builds a full library for each test from the shipped resources, with a temporary folder as the
// common directory. The tests turn texts into references against that library and compare the
// pointers found with the library's own objects.
class PersReferenceLibrary : public ::testing::Test
{
protected:
    PersReferenceLibrary()
    {
        CLibraryHost host;
        host.commonDirectory = common.Path().string();
        host.resourceDirectory = kResources.string();
        host.version = CVersionNumber(9, 9, 9);
        // Colours and gobos are loaded before the personality manager is made, because Fresh
        // passes pointers to both into Initialise.
        colours = std::make_unique<CColourManager>(&colourParent, host);
        colours->Load();
        gobos = std::make_unique<CGoboManager>(kResources.string());
        gobos->Load();
        manager = Fresh();
    }
    // Makes another manager over the same folders, one whose manufacturers have not been touched
    // yet. It uses the fixture's colours and gobos, so it must not outlive them.
    std::unique_ptr<CPersManager> Fresh()
    {
        CLibraryHost host;
        host.commonDirectory = common.Path().string();
        host.resourceDirectory = kResources.string();
        host.version = CVersionNumber(9, 9, 9);
        auto made = std::make_unique<CPersManager>(&parent, host);
        // The two libraries are handed over before Load, so that they are in place when the
        // personalities are read.
        made->Initialise(colours.get(), gobos.get());
        made->Load();
        return made;
    }
    CPersReference Resolve(const std::string& text, bool user = false)
    {
        CPersReference reference;
        // The flag selects which manufacturers are searched: with true the shipped ones are not
        // found, while one created as a user's own is. The result points into the shared manager.
        reference.SetText(text, manager.get(), user);
        return reference;
    }

    // Members are destroyed in reverse order, so the manager goes before the gobos, colours and
    // parent it was given, and the temporary folder goes last.
    TemporaryFolder common{"stagorin-reference-"};
    enginetest::RecordingParent colourParent;
    enginetest::RecordingParent parent;
    std::unique_ptr<CColourManager> colours;
    std::unique_ptr<CGoboManager> gobos;
    std::unique_ptr<CPersManager> manager;
};

TEST_F(PersReferenceLibrary, EveryShippedModelAndModeRoundTripsThroughItsText)
{
    int checked = 0;
    for (int i = 0; i < manager->GetCount(); ++i)
    {
        CPersManufacturer* manufacturer = manager->GetManufacturer(i);
        // The models have to be loaded before they can be counted; otherwise the inner loop could
        // run over an empty list.
        manufacturer->LoadNow();
        for (int m = 0; m < manufacturer->GetCountModel(); ++m)
        {
            CPersModel* model = manufacturer->GetModel(m);
            // Starts at -1 to cover the model with no mode chosen, which passes a null label to
            // FormatText and expects a null mode back.
            for (int d = -1; d < model->GetCountMode(); ++d)
            {
                CPersReference reference;
                reference.SetManufacturer(manufacturer);
                reference.SetModel(model);
                CPersReference read = Resolve("");
                const std::string text =
                    CPersReference::FormatText(&manufacturer->GetLabel(), &model->GetLabel(),
                                               d < 0 ? nullptr : &model->GetMode(d)->GetLabel(), -1);
                read.SetText(text, manager.get(), false);
                EXPECT_EQ(read.GetText(), text);
                EXPECT_EQ(read.GetModel(), model);
                EXPECT_EQ(read.GetMode(), d < 0 ? nullptr : model->GetMode(d));
                // On a library just started the manufacturer loads first.
                auto fresh = Fresh();
                // Points into the library made for this pass, so both are renewed each time round.
                CPersReference again;
                again.SetText(text, fresh.get(), false);
                ASSERT_NE(again.GetModel(), nullptr) << text;
                EXPECT_EQ(again.GetText(), text);
                // Resolving the text was the only thing asked of this manager, so state 1 here
                // shows that the lookup itself loaded the manufacturer.
                EXPECT_EQ(again.GetManufacturer()->GetState(), 1u);
                ++checked;
            }
        }
    }
    // Without this the test would pass with nothing checked if the resources were not found.
    EXPECT_GT(checked, 20);
}

TEST_F(PersReferenceLibrary, ThePartsCases)
{
    // Reading: quotes, groups, letter case, the sub part ignored.
    struct Case
    {
        std::string text;
        bool user;
        std::string found;
    };
    // The text found is built from the library's labels, so lower case in the input comes back in
    // the shipped spelling. A sub given in the input is dropped and reads back as -1. A
    // manufacturer or model that is not found leaves its group out, while mode and sub always have
    // a placeholder, "-" and -1.
    const Case cases[] = {
        {"\"Generic\" \"RGB\" \"3 channel\" \"-1\"", false, "\"Generic\" \"RGB\" \"3 channel\" \"-1\""},
        {"\"generic\" \"rgb\" \"3 CHANNEL\" \"2\"", false, "\"Generic\" \"RGB\" \"3 channel\" \"-1\""},
        {"\"Generic\" \"RGB\" \"-\" \"-1\"", false, "\"Generic\" \"RGB\" \"-\" \"-1\""},
        {"\"Generic\" \"RGB\" \"3 channel\" \"-1\"", true, " \"-\" \"-1\""},
        {"\"Generic\"", false, "\"Generic\" \"-\" \"-1\""},
        {"Generic", false, "\"Generic\" \"-\" \"-1\""},
        {"\"Nobody\" \"RGB\"", false, " \"-\" \"-1\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const CPersReference reference = Resolve(c.text, c.user);
        EXPECT_EQ(reference.GetText(), c.found);
        EXPECT_EQ(reference.GetSub(), nullptr);
    }

    // An empty reference.
    const CPersReference empty;
    EXPECT_EQ(empty.GetText(), " \"-\" \"-1\"");
    EXPECT_EQ(empty.GetClass(), FixtureClass::Unknown);
    EXPECT_EQ(empty.GetCountChannel(), 0u);
    EXPECT_EQ(empty.GetCountSub(), 0u);
    EXPECT_EQ(empty.GetMatrixWidth(), 1u);
    EXPECT_EQ(empty.GetMatrixMapping(), MatrixMapping::Unknown);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.FindWheel(Feature::Dimmer), nullptr);

    // Validity, counts, the virtual dimmer.
    EXPECT_FALSE(Resolve("\"Generic\" \"RGB\" \"-\"").IsValid());
    // The mode decides here: the same model is not valid without one, and of its two modes only
    // the one with 3 channels needs a virtual dimmer.
    const CPersReference rgb = Resolve("\"Generic\" \"RGB\" \"3 channel\"");
    EXPECT_TRUE(rgb.IsValid());
    EXPECT_TRUE(Resolve("\"Quorvix\" \"Internal Matrix\"").IsValid());
    EXPECT_EQ(rgb.GetCountChannel(), 3u);
    EXPECT_TRUE(rgb.NeedsVirtualDimmer());
    EXPECT_FALSE(Resolve("\"Generic\" \"RGB\" \"4 channel\"").NeedsVirtualDimmer());
    EXPECT_EQ(Resolve("\"Generic\" \"RGB\" \"4 channel\"").GetCountChannel(), 4u);
    EXPECT_TRUE(rgb.HasFunction(Feature::ColourRgb, ChannelFunctionFromName("Red")));
    EXPECT_FALSE(rgb.HasFunction(Feature::ColourRgb, ChannelFunctionFromName("Amber")));

    // Class mapping for subs; matrix shape of the pixel bar.
    CPersReference pixel = Resolve("\"Quillon Lumen\" \"Pixel Bar 8\" \"Pixel\"");
    EXPECT_EQ(pixel.GetClass(), FixtureClass::Led);
    EXPECT_EQ(pixel.GetCountSub(), 8u);
    EXPECT_EQ(pixel.GetMatrixWidth(), 8u);
    EXPECT_EQ(pixel.GetMatrixMapping(), 0u); // "hlvt"
    EXPECT_EQ(pixel.GetCountChannel(), 24u);
    // Choosing a sub narrows the reference from the whole bar to one pixel: the class changes from
    // Led to Pixel, the width from 8 to 1, and the text ends in the sub's position, 3.
    pixel.SetSub(pixel.GetMode()->GetSub(3));
    EXPECT_EQ(pixel.GetClass(), FixtureClass::Pixel);
    EXPECT_EQ(pixel.GetMatrixWidth(), 1u);
    EXPECT_EQ(pixel.GetText(), "\"Quillon Lumen\" \"Pixel Bar 8\" \"Pixel\" \"3\"");
    CPersReference dimmer = Resolve("\"Generic\" \"Dimmer\" \"1 channel\"");
    EXPECT_EQ(dimmer.GetClass(), FixtureClass::Dimmer);

    // Home values: the first colour slot, or white.
    const CPersReference spot = Resolve("\"Quillon Lumen\" \"Spot 300\" \"Standard\"");
    // A fixture with a colour wheel takes the value of its first slot as home. The RGB model
    // checked further down has no slot to offer and answers white.
    const CArgument home = spot.GetHomeValue(Feature::Colour1);
    EXPECT_EQ(home.GetKind(), ArgumentKind::Colour);
    ASSERT_NE(spot.FindWheel(Feature::Colour1), nullptr);
    EXPECT_TRUE(CArgument::Equals(home, spot.FindWheel(Feature::Colour1)->GetSlot(0)->GetValue()));
    EXPECT_TRUE(CArgument::Equals(rgb.GetHomeValue(Feature::Colour1),
                                  CArgument::CArgumentOfColourRgba(CColourRgba(255, 255, 255))));
    // The references were typed in different letter case but lead to the same objects, so they do
    // not differ.
    EXPECT_FALSE(spot.Differs(Resolve("\"quillon lumen\" \"spot 300\" \"standard\"")));
}

// A colour wheel in the model and one in the mode: the feature test and the
// wheel lookup agree on "Colour 2".
TEST_F(PersReferenceLibrary, TestingAndFetchingAFeatureFindTheSameWheel)
{
    CPersManufacturer* acme = manager->CreateManufacturer("Acme", true, true);
    // State 1 is what a loaded manufacturer shows. It is set by hand because this one is built in
    // memory.
    acme->SetState(1);
    CPersModel* model = acme->AddModel("Two wheels", -1, true);
    // Both wheels have the same part, so only their order tells them apart: the model's wheel is
    // counted first and becomes Colour 1, the mode's becomes Colour 2.
    model->AddWheel(WheelPart::ColourFix, -1, true)->AddSlot(true, -1, true);
    CPersMode* mode = model->AddMode("Standard", -1, true);
    CPersWheel* second = mode->AddWheel(WheelPart::ColourFix, -1, true);
    second->AddSlot(true, -1, true);
    CPersReference reference;
    reference.SetManufacturer(acme);
    reference.SetModel(model);
    reference.SetText("\"Acme\" \"Two wheels\" \"Standard\"", manager.get(), true);
    // The test stops here if the mode was not resolved, since Colour 2 exists only through it.
    ASSERT_EQ(reference.GetMode(), mode);
    EXPECT_TRUE(reference.HasFeature(Feature::Colour2));
    EXPECT_EQ(reference.FindWheel(Feature::Colour2), second);
    EXPECT_EQ(reference.FindWheel(Feature::Colour1), model->FindWheel(Feature::Colour1));
}
} // namespace

// The derived class is kept between changes and derived again after one.
TEST(PersModelClass, TheDerivedClassFollowsEveryChangeOfWheelsAndModes)
{
    enginetest::RecordingParent engine;
    CLibraryHost host;
    // The host is left at its defaults and nothing is loaded; everything this test needs is
    // created in memory.
    CPersManager manager(&engine, host);
    CPersManufacturer* acme = manager.CreateManufacturer("Acme", true, true);
    acme->SetState(1);
    CPersModel* model = acme->AddModel("M", -1, true);
    struct Step
    {
        const char* name;
        std::function<void()> change;
        uint32_t expected;
    };
    // Filled by the third step and used by the fourth. The steps capture it by reference, so they
    // must run in the order listed.
    CPersMode* mode = nullptr;
    // The steps build on one another. The dimmer wheel stays throughout, so removing the mode with
    // its red range brings the class back from Led to Dimmer, and the fog wheel then wins because
    // fog is tested before dimmer.
    const Step steps[] = {
        {"empty", [] {}, FixtureClass::Unknown},
        {"dimmer wheel", [&] { model->AddWheel(WheelPart::Dimmer, -1, true); }, FixtureClass::Dimmer},
        {"mode with colour mix", [&] {
             mode = model->AddMode("A", -1, true);
             mode->AddWheel(WheelPart::ColourMix, -1, true)->AddRange(CChannelFunction(ChannelFunctionFromName("Red"), 0, 0, 255), true);
         }, FixtureClass::Led},
        {"mode removed", [&] { model->RemoveMode(mode, true); }, FixtureClass::Dimmer},
        {"edited by command", [&] {
             model->AddWheel(WheelPart::Fog, -1, false);
         }, FixtureClass::Fog},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // Both are asked before the change so that any kept result is in place; a change that
        // failed to discard it would then give the old class.
        model->GetDigest();
        model->GetClass();
        step.change();
        EXPECT_EQ(model->GetClass(), step.expected);
        // Asking for the digest must not disturb the class, so it is checked again afterwards and
        // also compared with one derived directly.
        model->GetDigest();
        EXPECT_EQ(model->GetClass(), step.expected);
        EXPECT_EQ(model->GetClass(), model->DetectClass());
    }
}
