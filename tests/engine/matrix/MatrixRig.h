#pragma once
// An engine with the program's matrix, layer selection, pattern library,
// programmer, groups, fixture selection, universes and patch over a
// personality library of the shipped factory files (for "Internal Matrix")
// and our test manufacturers. Ticks run by the test through the engine's
// own tick; what the engine sends to the user interface is collected.
#include "../PatchedEngineRig.h"
#include "../TestEngineParts.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/matrix/Matrix.h"
#include "engine/patterns/PatternManager.h"
#include "engine/selection/SelectionLayer.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "support/TestPersonalities.h"

#include <memory>
#include <string>
#include <vector>

namespace matrixtest {

inline constexpr const char* kPanel8 = "\"Test Matrix\" \"Panel 8x8\" \"RGB\" \"-1\"";
inline constexpr const char* kPanel16 = "\"Test Matrix\" \"Panel 16x8\" \"RGB\" \"-1\"";
inline constexpr const char* kPanel3 = "\"Test Matrix\" \"Panel 3x3\" \"cwtl\" \"-1\"";
inline constexpr const char* kDimmerBar = "\"Test Matrix\" \"Dimmer Bar 4\" \"Dimmers\" \"-1\"";
inline constexpr const char* kWideBar = "\"Test Matrix\" \"Wide Bar\" \"Wide\" \"-1\"";
inline constexpr const char* kDimmer = "\"Test Matrix\" \"Dimmer\" \"-\" \"-1\"";

inline std::string Bar(const std::string& mapping)
{
    return "\"Test Matrix\" \"Bar 4x2\" \"" + mapping + "\" \"-1\"";
}

// Stands for a programmer change or a cue: a source of attribute values.
class Source : public CEnginePart
{
public:
    Source() : CEnginePart(nullptr, 0) {}
    void OnMacro(const CMacro&) override {}
};

class MatrixRig
{
public:
    explicit MatrixRig(bool withPersonalities = true, bool withArtNet = false)
    {
        namespace tp = testpersonalities;
        engine = std::make_unique<enginetest::TestEngine>(
            [&, withPersonalities, withArtNet](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                if (slot == EPartSlot::PersManager) {
                    std::vector<std::filesystem::path> folders = {tp::TestFolder()};
                    if (withPersonalities)
                        folders.push_back(tp::ShippedFolder());
                    library = std::make_unique<tp::TestPersonalityLibrary>(&owner, folders);
                    part.object = library->Get();
                    part.part = library->Get();
                    part.destroy = [this] { library.reset(); };
                    return part;
                }
                if (patched.BuildPatchPart(slot, owner, part))
                    return part;
                switch (slot) {
                case EPartSlot::Matrix:
                case EPartSlot::SelectionLayer:
                case EPartSlot::PatternManager:
                case EPartSlot::Programmer:
                case EPartSlot::GroupManager:
                case EPartSlot::SelectionFixture:
                    part = enginetest::TestEngine::MakeProgramPart(slot, owner);
                    break;
                case EPartSlot::ArtNetManager:
                    if (withArtNet)
                        part = enginetest::TestEngine::MakeProgramPart(slot, owner);
                    break;
                default:
                    break;
                }
                return part;
            },
            false);
        engine->SetProxy(&collector);
        matrix = engine->GetMatrix();
        selection = engine->GetSelectionLayer();
        patterns = engine->GetPatternManager();
        fixtures = patched.fixtures;
        universes = patched.universes;
        patterns->ResetToDefault();
        Drain();
    }

    ~MatrixRig() { engine.reset(); }

    // Patches a fixture of the personality text; null when refused.
    CFixture* Patch(const std::string& personality)
    {
        CPersReference reference;
        reference.SetText(personality, library->Get(), false);
        return fixtures->AddFixture(reference, std::string(), -1, false);
    }

    // A layer drawing the pattern of the type (page 0 holds one of every
    // type in type order) in the colour at full level, shutter open.
    CMatrixLayer* AddLayer(int32_t type, const CColourRgba& colour, float dimmer = 1.0f)
    {
        CMatrixLayer* layer = matrix->AddLayer();
        Set(layer, 3, CArgument::CArgumentOfFloat(dimmer));
        Set(layer, 14, CArgument::CArgumentOfColourRgba(colour));
        Set(layer, 5, CArgument::CArgumentOfBool(false));
        Set(layer, 27, CArgument::CArgumentOfUnsigned(0));
        Set(layer, 29, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(type)));
        return layer;
    }

    void Set(CFixtureSub* fixture, int32_t attribute, const CArgument& value)
    {
        fixture->ApplySource(&source, attribute, value, value, 1);
    }

    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            engine->RunTick();
    }

    uint8_t Level(uint32_t channel, int32_t universe = 0) const
    {
        return universes->GetUniverse(universe)->GetLevels()[channel - 1];
    }

    // Every macro the engine sent since the last call.
    std::vector<CMacro> Drain()
    {
        engine->DeliverToProxy();
        return collector.TakeMacros();
    }

    // How many of the drained macros have the type, command and (for
    // notifications) number.
    static size_t Count(const std::vector<CMacro>& macros, int32_t type, int32_t command, int64_t number = -1)
    {
        size_t count = 0;
        for (const CMacro& macro : macros)
            if (macro.GetObjectType() == type && macro.GetCommand() == command &&
                (number < 0 || macro.GetValue().GetUnsigned() == static_cast<uint32_t>(number)))
                ++count;
        return count;
    }

    void Post(const CMacro& macro)
    {
        enginetest::PostMacro(*engine, macro);
        engine->DrainInbox();
    }

    enginetest::PatchedParts patched;
    std::unique_ptr<testpersonalities::TestPersonalityLibrary> library;
    enginetest::BatchCollector collector;
    Source source;
    std::unique_ptr<enginetest::TestEngine> engine;
    CMatrix* matrix = nullptr;
    CSelectionLayer* selection = nullptr;
    CPatternManager* patterns = nullptr;
    CFixtureManager* fixtures = nullptr;
    CUniverseManager* universes = nullptr;
};

} // namespace matrixtest
