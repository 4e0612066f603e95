#pragma once
// The program's matrix and member selection over the main screen's engine
// and hub: fixtures of the test matrix maker are patched on the engine,
// put into the matrix through its proxy and placed, and every change
// travels to the engine and back as in the program.
#include "../WindowRig.h"
#include "../../../engine/EngineThreadProbe.h"
#include "../options/OptionsTestParts.h"

#include "engine/files/FileBrowser.h"
#include "engine/files/FileParts.h"
#include "engine/options/Options.h"
#include "support/TestFiles.h"

#include "engine/vocabulary/ObjectType.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixMember.h"
#include "proxy/matrix/PrxSelectionMatrixMember.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace matrixlayout_test {

inline constexpr const char* kDimmer = "\"Test Matrix\" \"Dimmer\" \"-\" \"-1\"";
// Four cells in a row.
inline constexpr const char* kDimmerBar = "\"Test Matrix\" \"Dimmer Bar 4\" \"Dimmers\" \"-1\"";
// Nine cells in a 3 x 3 square.
inline constexpr const char* kPanel3 = "\"Test Matrix\" \"Panel 3x3\" \"cwtl\" \"-1\"";
// Eight cells, four wide and two high.
inline constexpr const char* kBar4x2 = "\"Test Matrix\" \"Bar 4x2\" \"hlvt\" \"-1\"";

// Made before the engine starts: what runs work on the engine thread, and
// the folder the file browser starts in when the rig has one.
struct ProbeTaps
{
    enginetest::CEngineThreadProbe probe;
    TemporaryFolder folder{"stagorin-matrixlayout-"};
    CFileManagerHost host;
    COptionsHost optionsHost;

    ProbeTaps()
    {
        host.dataDirectory = folder.Path().string();
        host.editionName = "Stagorin";
        host.isEditionName = [](const std::string& name) { return name == "Stagorin"; };
        optionsHost.dataDirectory = host.dataDirectory;
    }
};

class MatrixLayoutRig : public windowrig_test::WindowRig<ProbeTaps>
{
public:
    // With files, the engine's file browser lists the rig's folder.
    explicit MatrixLayoutRig(bool files = false)
        : WindowRig(
              [this, files](EPartSlot slot, CEngine& owner) {
                  CPartSlot part;
                  if (slot == EPartSlot::Matrix)
                      part = mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
                  if (files && slot == EPartSlot::FileBrowser)
                      part = MakeFileBrowserSlot(owner, host);
                  if (files && slot == EPartSlot::FileManager)
                      part = MakeFileManagerSlot(owner, owner.GetFileBrowser(), host);
                  if (files && slot == EPartSlot::Options)
                      part = optionstest::MakeOptionsPart(owner, optionsHost);
                  if (slot == EPartSlot::Dumper) {
                      part.object = &probe;
                      part.tick = [this](double) { probe.Tick(); };
                  }
                  return part;
              },
              {EObjectType::Matrix})
        , matrix(*hub.GetMatrix())
        , selection(*hub.GetSelectionMatrixMember())
    {
    }

    // The work runs on the engine thread, where the engine's parts may be read.
    void OnEngine(std::function<void()> work) { probe.Run(std::move(work)); }

    bool Size(int32_t width, int32_t height)
    {
        matrix.SetWidth(static_cast<uint32_t>(width));
        matrix.SetHeight(static_cast<uint32_t>(height));
        return Until([&] { return matrix.GetWidth() == width && matrix.GetHeight() == height; });
    }

    // Patches the fixtures and makes every patched fixture a member, in
    // patch order.
    bool AddAll(const std::vector<std::pair<std::string, int>>& wanted)
    {
        if (!Patch(wanted))
            return false;
        CPrxFixtureManager& fixtures = *hub.GetFixtureManager();
        std::vector<CPrxFixtureSub*> list;
        for (int i = 0; i < fixtures.GetCount(false); ++i)
            list.push_back(fixtures.GetFixture(i, false));
        matrix.AddMembers(list);
        return Until([&] {
            if (matrix.GetMemberCount() != list.size())
                return false;
            for (uint32_t i = 0; i < matrix.GetMemberCount(); ++i)
                if (!matrix.GetMember(static_cast<int32_t>(i))->GetFixture())
                    return false;
            return true;
        });
    }

    CPrxMatrixMember& Member(int32_t index) { return *matrix.GetMember(index); }

    bool Place(int32_t index, int32_t x, int32_t y, int32_t rotation = 0)
    {
        CPrxMatrixMember& member = Member(index);
        member.SetX(x);
        member.SetY(y);
        member.SetRotation(rotation);
        return Until([&] { return member.GetX() == x && member.GetY() == y && member.GetRotation() == rotation; });
    }

    CPrxMatrix& matrix;
    CPrxSelectionMatrixMember& selection;
};

} // namespace matrixlayout_test
