#pragma once
// The test personalities of "Test Units A" loaded as the desk loads its
// library, and a sub-fixture stand-in that keeps the DMX levels its units
// write, so that unit tests run over real personality wheels.
#include "../RecordingParent.h"
#include "engine/effects/EffectClock.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/personality/PersManager.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersWheel.h"
#include "engine/units/MasterControl.h"
#include "engine/units/UnitOwner.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/ChannelFunction.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace unittest {

inline const std::filesystem::path kSource = STAGORIN_SOURCE_DIR;

// Loads the manufacturer from tests/data/personalities through a library
// folder of its own; the gobos come from the shipped resources.
class PersonalityRig
{
public:
    PersonalityRig()
    {
        std::filesystem::create_directories(resources / "personalities");
        std::filesystem::copy_file(kSource / "tests" / "data" / "personalities" / "Test Units A.xml",
                                   resources / "personalities" / "Test Units A.xml");
        CLibraryHost colourHost;
        colourHost.commonDirectory = common.Path().string();
        colourHost.resourceDirectory = (kSource / "resources").string();
        colourHost.version = CVersionNumber(9, 9, 9);
        colours = std::make_unique<CColourManager>(&colourParent, colourHost);
        colours->Load();
        gobos = std::make_unique<CGoboManager>((kSource / "resources").string());
        gobos->Load();
        CLibraryHost host = colourHost;
        host.resourceDirectory = resources.Path().string();
        manager = std::make_unique<CPersManager>(&parent, host);
        manager->Initialise(colours.get(), gobos.get());
        manager->Load();
        manufacturer = manager->FindFactoryManufacturer("Test Units A");
        if (manufacturer)
            manufacturer->LoadNow();
    }

    CPersModel* Model(const std::string& label) const
    {
        return manufacturer ? manufacturer->FindModel(label) : nullptr;
    }
    CPersWheel* Wheel(const std::string& model, uint32_t part, uint32_t instance = 0) const
    {
        CPersModel* found = Model(model);
        return found ? found->FindWheelByPart(part, instance) : nullptr;
    }

    TemporaryFolder common{"stagorin-units-common-"};
    TemporaryFolder resources{"stagorin-units-res-"};
    enginetest::RecordingParent colourParent;
    enginetest::RecordingParent parent;
    std::unique_ptr<CColourManager> colours;
    std::unique_ptr<CGoboManager> gobos;
    std::unique_ptr<CPersManager> manager;
    CPersManufacturer* manufacturer = nullptr;
};

// Stands where the sub-fixture would: keeps the last level of every channel,
// the writes in order, the notifications and the reported values.
class DmxOwner : public CUnitOwner, public CEffectClock
{
public:
    DmxOwner() { levels.fill(-1); }

    void SetChannel(int32_t offset, uint8_t value) override
    {
        if (offset >= 0 && offset < 512)
            levels[static_cast<size_t>(offset)] = value;
        writes.push_back(std::to_string(offset) + "=" + std::to_string(value));
    }
    void NotifyAttribute(uint32_t id) override { notified.push_back(id); }
    void ReportAttribute(int32_t attribute, const CArgument& value) override
    {
        reported.emplace_back(attribute, value);
    }
    const CEffectClock* GetEffectClock() const override { return this; }
    bool IsOnBreak() const override { return onBreak; }
    bool InvertsPan() const override { return invertPan; }
    bool InvertsTilt() const override { return invertTilt; }
    bool SwapsPanTilt() const override { return swap; }

    int Level(int32_t offset) const { return levels[static_cast<size_t>(offset)]; }
    // Forgets what was written and sent; the levels stay.
    void ClearRecords()
    {
        writes.clear();
        notified.clear();
        reported.clear();
    }
    void ClearLevels() { levels.fill(-1); }

    std::array<int, 512> levels{};
    std::vector<std::string> writes;
    std::vector<uint32_t> notified;
    std::vector<std::pair<int32_t, CArgument>> reported;
    bool onBreak = false;
    bool invertPan = false;
    bool invertTilt = false;
    bool swap = false;
};

// The grand master and blackout of the master dashboard.
class TestMaster : public CMasterControl
{
public:
    float GetMasterLevel() const override { return level; }
    bool IsBlackout() const override { return blackout; }
    float level = 1.0f;
    bool blackout = false;
};

inline CArgument F(float value)
{
    return CArgument::CArgumentOfFloat(value);
}
inline CArgument B(bool value)
{
    return CArgument::CArgumentOfBool(value);
}
inline CArgument U(uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}
inline CArgument XY(float x, float y)
{
    return CArgument::CArgumentOfCoordinate(CCoordinate(x, y));
}
inline CArgument Fx(int32_t shape, float speed, float size, float offset = 0.0f)
{
    CFxValue fx;
    fx.SetShape(shape);
    fx.SetSpeed(speed);
    fx.SetSize(size);
    fx.SetOffset(offset);
    return CArgument::CArgumentOfShape(fx);
}

// The first range of each function of the wheel, in the order given.
inline std::vector<CChannelFunction> FirstRanges(CPersWheel* wheel, std::initializer_list<int> functions)
{
    std::vector<CChannelFunction> ranges;
    for (int function : functions)
        ranges.push_back(wheel ? wheel->GetChannelFunction(function, 0) : CChannelFunction());
    return ranges;
}

} // namespace unittest
