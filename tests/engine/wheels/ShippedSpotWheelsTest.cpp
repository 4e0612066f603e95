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
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

using Lines = std::vector<std::string>;

namespace
{
const std::filesystem::path kResources = std::filesystem::path(STAGORIN_SOURCE_DIR) / "resources";

// Loads the shipped libraries from the source tree and finds the two wheels of the spot. Each test
// builds its own wheel from them and compares what the recording owner logged.
class ShippedSpotWheels : public ::testing::Test
{
protected:
    // gtest's ASSERT cannot be used in a constructor. If the maker, model or mode is not found,
    // the wheel pointers stay null and the tests assert on them first.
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
        // The colour and gobo libraries are loaded before the manager gets them. It receives plain
        // pointers, and the fixture stays their owner.
        manager->Initialise(colours.get(), gobos.get());
        manager->Load();
        CPersManufacturer* maker = manager->FindFactoryManufacturer("Quillon Lumen");
        if (!maker)
            return;
        // Models are looked up only after LoadNow, here as in the test over every shipped model.
        maker->LoadNow();
        CPersModel* spot = maker->FindModel("Spot 300");
        CPersMode* mode = spot ? spot->FindMode("Standard") : nullptr;
        if (!mode)
            return;
        colourWheel = mode->FindWheelByPart(WheelPart::ColourFix, 0);
        goboWheel = mode->FindWheelByPart(WheelPart::Gobo, 0);
    }

    // The order of these members matters: they are destroyed from last to first, so the manager
    // goes before the libraries it was given, and those go before the parents and the folder.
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
    // Each added slot writes the selected slot, which stays slot 0, so eight slots give eight
    // equal lines. Adding the ranges writes nothing.
    EXPECT_EQ(owner.Take(), Lines(8, "9=0"));

    // A float is spread over the slots: 1.0 times 8 gives 8, which is held to the last slot, 7.
    wheel.SetValue(Feature::Colour1, CArgument::CArgumentOfFloat(1.0f));
    EXPECT_EQ(owner.Take(), (Lines{"N517", "9=70"}));
    // The library's red finds the red slot.
    wheel.SetValue(Feature::Colour1, colourWheel->GetSlot(1)->GetValue());
    EXPECT_EQ(owner.Take(), (Lines{"N517", "9=10"}));
    // Scroll works on the same channel as the slots, so its byte replaces the red slot's 10. The
    // byte comes before the announcement here, while a slot is announced before it is written.
    wheel.SetValue(Feature::Colour1Scroll, CArgument::CArgumentOfFloat(0.5f));
    EXPECT_EQ(owner.Take(), (Lines{"9=191", "N520"}));
    // The spot has no Random range.
    wheel.SetValue(Feature::Colour1Random, CArgument::CArgumentOfFloat(0.5f));
    // Highlighting does not interrupt a running scroll. It shows once the scroll stops and the
    // slot is written again: 0 for the first slot, not 10 for the selected red.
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
    // The gobo slots are on channel 10 and the rotation on channel 11.
    CWheelGobo wheel(gobos.get(), 0, &owner, goboWheel);
    wheel.Refresh();
    // The rotation channel rests at its stop (0..9).
    EXPECT_EQ(owner.Take(), (Lines{"10=0", "11=0"}));
    // Clockwise 0.4 within 10..127.
    wheel.SetValue(Feature::Gobo1Rotation, CArgument::CArgumentOfFloat(0.4f));
    // 10 + 0.4 * 117 = 56.8, written as 56. The gobo channel is written again along with the
    // rotation.
    EXPECT_EQ(owner.Take(), (Lines{"11=56", "10=0", "N528"}));
    wheel.SetValue(Feature::Gobo1, CArgument::CArgumentOfString("PA_STAR"));
    EXPECT_EQ(owner.Take(), (Lines{"11=56", "10=10", "N527"}));
    // A gobo is chosen by name here; a float for it changes nothing, and neither do shake and
    // index on this wheel.
    wheel.SetValue(Feature::Gobo1, CArgument::CArgumentOfFloat(1.0f));
    wheel.SetValue(Feature::GoboShake, CArgument::CArgumentOfFloat(0.2f));
    wheel.SetValue(Feature::GoboIndex, CArgument::CArgumentOfFloat(0.2f));
    EXPECT_EQ(owner.Take(), (Lines{}));
    // Highlighting opens the gobo and stops the rotation, but the wheel keeps both settings for
    // later.
    wheel.SetHighlight(true);
    EXPECT_EQ(owner.Take(), (Lines{"10=0", "11=0"}));
    wheel.SetHighlight(false);
    wheel.SetValue(Feature::Gobo1, CArgument::CArgumentOfString("BR_FIRE"));
    // The first two bytes come from ending the highlight, which restores the star and its
    // rotation. The other three entries belong to the new gobo, with the rotation still at 56.
    EXPECT_EQ(owner.Take(), (Lines{"11=56", "10=10", "11=56", "10=50", "N527"}));
}
} // namespace

namespace
{
// The last byte the log holds for a channel; -1 when none.
int LastLevel(const Lines& log, int32_t offset)
{
    // The equals sign is part of the prefix, so that channel 1 does not match a line such as
    // "11=56". Later matches overwrite earlier ones, which leaves the last byte.
    const std::string prefix = std::to_string(offset) + "=";
    int level = -1;
    for (const std::string& line : log)
        if (line.rfind(prefix, 0) == 0)
            level = std::stoi(line.substr(prefix.size()));
    return level;
}

// Every gobo wheel of every shipped model and mode that rotates: a rotation
// runs inside its range and a rotation set back to 0 stops on a value no
// rotation range covers (the channel's first idle value).
TEST_F(ShippedSpotWheels, EveryShippedGoboRotationStopsAgainAtZero)
{
    // Counts the wheels that were really tested; without it the test would also pass if no
    // rotating wheel were found.
    int rotating = 0;
    for (int i = 0; i < manager->GetCount(); ++i)
    {
        CPersManufacturer* maker = manager->GetManufacturer(i);
        maker->LoadNow();
        for (int m = 0; m < maker->GetCountModel(); ++m)
        {
            CPersModel* model = maker->GetModel(m);
            // Wheels can be found on the model itself as well as on its modes, so both are
            // searched in the same way.
            std::vector<std::pair<std::string, CPersSub*>> holders{{model->GetLabel(), model}};
            for (int d = 0; d < model->GetCountMode(); ++d)
                holders.emplace_back(model->GetLabel() + " / " + model->GetMode(d)->GetLabel(), model->GetMode(d));
            for (const auto& [name, holder] : holders)
                for (uint32_t n = 0; n < 3; ++n)
                {
                    CPersWheel* persWheel = holder->FindWheelByPart(WheelPart::Gobo, n);
                    if (!persWheel)
                        continue;
                    const CChannelFunction cw = persWheel->GetChannelFunction(13, 0);
                    const CChannelFunction ccw = persWheel->GetChannelFunction(14, 0);
                    // Only the channel offset is taken from this one, so either direction will do.
                    // The test reads the log of that channel alone and thus expects both
                    // directions on it.
                    const CChannelFunction rotation = cw.IsDefined() ? cw : ccw;
                    if (!rotation.IsDefined())
                        continue;
                    SCOPED_TRACE(maker->GetLabel() + " " + name + " gobo " + std::to_string(n + 1));
                    ++rotating;
                    // The ends are put in order first because a range may run downwards, and a
                    // range that is not defined contains nothing.
                    const auto inside = [](const CChannelFunction& range, int level) {
                        return range.IsDefined() && level >= std::min(range.GetMin(), range.GetMax()) &&
                               level <= std::max(range.GetMin(), range.GetMax());
                    };
                    // The rotation features of successive gobo wheels lie two apart: the third
                    // wheel, n = 2, uses Gobo1Rotation + 4.
                    const uint32_t feature = Feature::Gobo1Rotation + 2 * n;
                    wheeltest::RecordingOwner log;
                    CWheelGobo wheel(gobos.get(), static_cast<int32_t>(n), &log, persWheel);
                    // Refresh before a speed was set gives the byte at rest. It must lie in
                    // neither rotation range, or the gobo would turn without being told to.
                    wheel.Refresh();
                    const int rest = LastLevel(log.Take(), rotation.GetOffset());
                    EXPECT_FALSE(inside(cw, rest) || inside(ccw, rest)) << "at rest " << rest;
                    for (const float speed : {0.4f, -0.4f})
                    {
                        wheel.SetValue(feature, CArgument::CArgumentOfFloat(speed));
                        const int turning = LastLevel(log.Take(), rotation.GetOffset());
                        // A positive speed belongs in the clockwise range, or in the other one if
                        // the wheel has no clockwise range. A negative speed must land in the
                        // counter-clockwise range.
                        EXPECT_TRUE(inside(speed > 0.0f && cw.IsDefined() ? cw : ccw, turning))
                            << speed << " wrote " << turning;
                        wheel.SetValue(feature, CArgument::CArgumentOfFloat(0.0f));
                        const int stopped = LastLevel(log.Take(), rotation.GetOffset());
                        // Stopping must bring back the very byte seen at rest, not just some value
                        // outside the ranges. The second speed therefore starts from the same
                        // state as the first.
                        EXPECT_EQ(stopped, rest) << "after " << speed;
                    }
                }
        }
    }
    // Spot 300 in three modes, and the matrix layers' three wheels.
    EXPECT_EQ(rotating, 6);
}
} // namespace
