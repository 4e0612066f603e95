#pragma once
// The program's cue manager, playbacks, selections, options, display
// dashboard and fixture manager on the real engine thread, with the test
// personalities bound to their library mirrors: what the cuelist manager
// and the cuelist generator are tested over. A probe in the file browser's
// slot writes the engine's "cuelists" section into a file on request, as a
// saved show holds it.
#include "../WindowRig.h"

#include "engine/cues/CueManager.h"
#include "engine/cues/CueManagerSlot.h"
#include "engine/playbacks/PlaybackManagerSlot.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/selection/PrxSelectionCuelist.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cuelist_windows_test {

// Writes the engine's cuelists section into the file a SetLabel names, as
// the answer of a probe in the file browser's slot; engine thread.
inline std::optional<std::pair<std::string, std::string>> SaveCuelistsSection(CEngine& engine, const CMacro& macro)
{
    if (macro.GetCommand() != ECommand::SetLabel || !engine.GetCueManager())
        return std::nullopt;
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* show = new TiXmlElement("show");
    auto* section = new TiXmlElement("cuelists");
    engine.GetCueManager()->WriteXml(section);
    show->LinkEndChild(section);
    document.LinkEndChild(show);
    document.SaveFile(macro.GetValue().GetString().c_str());
    return std::make_pair(macro.GetValue().GetString(), std::string());
}

// What the engine's thread writes: the probe it owns.
struct CuelistWindowsTaps
{
    proxytest::CSectionProbe* probe = nullptr;
};

class CuelistWindowsRig : public windowrig_test::WindowRig<CuelistWindowsTaps>
{
public:
    CuelistWindowsRig()
        : WindowRig(
              [this](EPartSlot slot, CEngine& owner) {
                  switch (slot) {
                  case EPartSlot::CueManager:
                      return MakeCueManagerSlot(owner);
                  case EPartSlot::PlaybackManager:
                      return MakePlaybackManagerSlot(owner);
                  case EPartSlot::Options:
                  case EPartSlot::SelectionCuelist:
                  case EPartSlot::SelectionCue:
                  case EPartSlot::SelectionPlayback:
                      return mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
                  case EPartSlot::FileBrowser:
                      return proxytest::OwnPart(probe, owner, SaveCuelistsSection, EObjectType::FileBrowser);
                  default:
                      return CPartSlot{};
                  }
              },
              {EObjectType::CueManager, EObjectType::SelectionCuelist, EObjectType::Options,
               EObjectType::DashboardDisplay})
        , fixtures(*hub.GetFixtureManager())
        , selection(*hub.GetSelectionFixture())
        , cues(*hub.GetCueManager())
        , cuelists(*hub.GetSelectionCuelist())
    {
    }

    // The cuelist labels of the mirror, in order.
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (int32_t i = 0; i < cues.GetCount(); ++i)
            labels.push_back(cues.GetCuelist(i)->GetLabel());
        return labels;
    }

    // Adds cuelists with these labels at the end, in one batch, and waits
    // until the mirror lists exactly them after the ones there were.
    bool AddCuelists(const std::vector<std::string>& labels)
    {
        std::vector<std::string> expected = Labels();
        CMacroBatch batch;
        for (const std::string& label : labels) {
            CMacro add = proxytest::MakeMacro(EObjectType::CueManager, ECommand::Add, -1);
            add.SetValue(CArgument::CArgumentOfString(label));
            batch.Add(add);
            expected.push_back(label);
        }
        cues.Send(batch);
        return Until([&] { return Labels() == expected; });
    }

    // Makes the cuelist selection exactly the cuelists at these indexes, in order.
    bool SelectCuelists(const std::vector<int32_t>& indexes)
    {
        std::vector<CPrxCuelist*> list;
        for (int32_t index : indexes)
            list.push_back(cues.GetCuelist(index));
        if (list.empty())
            cuelists.ClearAll();
        else
            cuelists.SetList(list);
        return Until([&] {
            if (cuelists.GetCount() != list.size())
                return false;
            for (std::size_t i = 0; i < list.size(); ++i)
                if (cuelists.GetItem(i) != list[i])
                    return false;
            return true;
        });
    }

    // Writes the engine's cuelists section into the file and waits for it.
    bool SaveCuelists(const std::string& path)
    {
        const std::uint64_t before = probe ? probe->Answers() : 0;
        CMacroBatch batch;
        CMacro save = proxytest::MakeMacro(EObjectType::FileBrowser, ECommand::SetLabel);
        save.SetValue(CArgument::CArgumentOfString(path));
        batch.Add(save);
        hub.Send(batch);
        return Until([&] { return probe && probe->Answers() > before; });
    }

    CPrxFixtureManager& fixtures;
    CPrxSelectionFixture& selection;
    CPrxCueManager& cues;
    CPrxSelectionCuelist& cuelists;
};

} // namespace cuelist_windows_test
