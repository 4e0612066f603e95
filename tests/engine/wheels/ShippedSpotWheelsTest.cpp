// The colour and gobo wheels of the shipped "Spot 300" of Quillon Lumen, mode
// "Standard", driven as a patched fixture drives them. Byte values come from
// wheel_bytes.py beside this file.
#include "../RecordingParent.h"
#include "WheelTestSupport.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/personality/PersManager.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "engine/wheels/WheelColour.h"
#include "engine/wheels/WheelGobo.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <filesystem>

using Lines = std::vector<std::string>;

namespace
{
const std::filesystem::path kResources = std::filesystem::path(STAGORIN_SOURCE_DIR) / "resources";

class ShippedSpotWheels : public ::testing::Test
{
protected:
    ShippedSpotWheels()
    {
        CLibraryHost host;
        host.commonDirectory = common.Path().string();
        host.resourceDirectory = kResources.string();
        host.version = CVersionNumber(9, 9, 9);
        colours = std::make_unique<CColourManager>(&colourParent, host);
        colours->Load();
        gobos = std::make_unique<CGoboManager>(kResources.string());
        gobos->Load();
        manager = std::make_unique<CPersManager>(&parent, host);
        manager->Initialise(colours.get(), gobos.get());
        manager->Load();
        CPersManufacturer* maker = manager->FindFactoryManufacturer("Quillon Lumen");
        if (!maker)
            return;
        maker->LoadNow();
        CPersModel* spot = maker->FindModel("Spot 300");
        CPersMode* mode = spot ? spot->FindMode("Standard") : nullptr;
        if (!mode)
            return;
        colourWheel = mode->FindWheelByPart(WheelPart::ColourFix, 0);
        goboWheel = mode->FindWheelByPart(WheelPart::Gobo, 0);
    }

    TemporaryFolder common{"stagorin-spotwheels-"};
    enginetest::RecordingParent colourParent;
    enginetest::RecordingParent parent;
    std::unique_ptr<CColourManager> colours;
    std::unique_ptr<CGoboManager> gobos;
    std::unique_ptr<CPersManager> manager;
    CPersWheel* colourWheel = nullptr;
    CPersWheel* goboWheel = nullptr;
    wheeltest::RecordingOwner owner;
};

TEST_F(ShippedSpotWheels, ColourWheel)
{
    ASSERT_NE(colourWheel, nullptr);
    ASSERT_EQ(colourWheel->GetCountSlot(), 8);
    CWheelColour wheel(0, &owner);
    for (int i = 0; i < colourWheel->GetCountSlot(); ++i)
        wheel.AddSlot(*colourWheel->GetSlot(i));
    for (int i = 0; i < colourWheel->GetCountRange(); ++i)
        wheel.AddRange(colourWheel->GetRangeChannelFunction(i));
    EXPECT_EQ(owner.Take(), Lines(8, "9=0"));

    wheel.SetValue(Feature::Colour1, CArgument::CArgumentOfFloat(1.0f));
    EXPECT_EQ(owner.Take(), (Lines{"N517", "9=70"}));
    // The library's red finds the red slot.
    wheel.SetValue(Feature::Colour1, colourWheel->GetSlot(1)->GetValue());
    EXPECT_EQ(owner.Take(), (Lines{"N517", "9=10"}));
    wheel.SetValue(Feature::Colour1Scroll, CArgument::CArgumentOfFloat(0.5f));
    EXPECT_EQ(owner.Take(), (Lines{"9=191", "N520"}));
    // The spot has no Random range.
    wheel.SetValue(Feature::Colour1Random, CArgument::CArgumentOfFloat(0.5f));
    wheel.SetHighlight(true);
    EXPECT_EQ(owner.Take(), (Lines{}));
    wheel.SetValue(Feature::Colour1Scroll, CArgument::CArgumentOfFloat(0.0f));
    // Highlighting shows the first slot, white.
    EXPECT_EQ(owner.Take(), (Lines{"9=0", "N520"}));
}

TEST_F(ShippedSpotWheels, GoboWheel)
{
    ASSERT_NE(goboWheel, nullptr);
    ASSERT_NE(gobos->GetOpenGobo(), nullptr);
    CWheelGobo wheel(gobos.get(), 0, &owner, goboWheel);
    wheel.Refresh();
    EXPECT_EQ(owner.Take(), (Lines{"10=0"}));
    wheel.SetValue(Feature::Gobo1Rotation, CArgument::CArgumentOfFloat(0.4f));
    EXPECT_EQ(owner.Take(), (Lines{"11=102", "10=0", "N528"}));
    wheel.SetValue(Feature::Gobo1, CArgument::CArgumentOfString("PA_STAR"));
    EXPECT_EQ(owner.Take(), (Lines{"11=102", "10=10", "N527"}));
    wheel.SetValue(Feature::Gobo1, CArgument::CArgumentOfFloat(1.0f));
    wheel.SetValue(Feature::GoboShake, CArgument::CArgumentOfFloat(0.2f));
    wheel.SetValue(Feature::GoboIndex, CArgument::CArgumentOfFloat(0.2f));
    EXPECT_EQ(owner.Take(), (Lines{}));
    wheel.SetHighlight(true);
    EXPECT_EQ(owner.Take(), (Lines{"10=0"}));
    wheel.SetHighlight(false);
    wheel.SetValue(Feature::Gobo1, CArgument::CArgumentOfString("BR_FIRE"));
    EXPECT_EQ(owner.Take(), (Lines{"11=102", "10=10", "11=102", "10=50", "N527"}));
}
} // namespace
