#pragma once
// The program's cue manager, playbacks, selections, options, display
// dashboard and fixture manager on the real engine thread, with the test
// personalities bound to their library mirrors: what the cuelist manager
// and the cuelist generator are tested over. A probe in the file browser's
// slot writes the engine's "cuelists" section into a file on request, as a
// saved show holds it.
#include "../MainScreenEngine.h"
#include "../../widgets/WidgetTestSupport.h"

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

#include <atomic>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace cuelist_windows_test {

// Writes the engine's cuelists section into the file a SetLabel of type
// FileBrowser names; runs on the engine thread.
class CShowProbe : public CEnginePart
{
public:
    explicit CShowProbe(CEngine& engine) : CEnginePart(&engine, EObjectType::FileBrowser), m_engine(engine) {}

    void OnMacro(const CMacro& macro) override
    {
        if (macro.GetCommand() != ECommand::SetLabel || !m_engine.GetCueManager())
            return;
        TiXmlDocument document;
        document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
        auto* show = new TiXmlElement("show");
        auto* section = new TiXmlElement("cuelists");
        m_engine.GetCueManager()->WriteXml(section);
        show->LinkEndChild(section);
        document.LinkEndChild(show);
        document.SaveFile(macro.GetValue().GetString().c_str());
        ++m_written;
    }

    std::atomic<int> m_written{0};

private:
    CEngine& m_engine;
};

class CuelistWindowsRig
{
public:
    CuelistWindowsRig()
        : rig([this](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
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
                probe = new CShowProbe(owner);
                part.object = probe;
                part.part = probe;
                part.destroy = [this] {
                    delete probe;
                    probe = nullptr;
                };
                return part;
            default:
                return part;
            }
        })
        , fixtures(*rig.hub.GetFixtureManager())
        , selection(*rig.hub.GetSelectionFixture())
        , cues(*rig.hub.GetCueManager())
        , cuelists(*rig.hub.GetSelectionCuelist())
        , root(nullptr, false, 1280, 800)
    {
        for (int32_t type : {EObjectType::CueManager, EObjectType::SelectionCuelist, EObjectType::Options,
                             EObjectType::DashboardDisplay}) {
            CMacro notify = proxytest::MakeMacro(type, ECommand::Notify);
            notify.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
            rig.hub.Receive(proxytest::BatchOf({notify}));
        }
    }

    bool Until(const std::function<bool()>& done)
    {
        return rig.FramesUntil(done, [&] { root.Tick(0.04); });
    }

    CPrxFixture* Patched(int index) const { return fixtures.GetFixture(index, true); }

    // Patches the fixtures, each (personality text, count) in order, and
    // waits until every one is bound to the library's mirrors with its
    // sub-fixtures. The manufacturers are loaded by a first patch that is
    // taken away again.
    bool Patch(const std::vector<std::pair<std::string, int>>& wanted)
    {
        CPrxPersManager* library = rig.hub.GetPersManager();
        auto mirrored = [&] {
            for (const auto& [text, count] : wanted) {
                CPrxPersReference reference;
                if (!reference.SetText(text, library, false))
                    return false;
            }
            return true;
        };
        if (!mirrored()) {
            for (const auto& [text, count] : wanted)
                fixtures.AddFixtures(CPrxPersonalityName(text, false), 1, -1);
            if (!Until(mirrored))
                return false;
            rig.RunFrames(20);
            fixtures.RemoveAll();
            if (!Until([&] { return fixtures.GetCount(false) == 0; }))
                return false;
        }
        int total = fixtures.GetCount(false);
        for (const auto& [text, count] : wanted) {
            fixtures.AddFixtures(CPrxPersonalityName(text, false), count, -1);
            total += count;
            const int expected = total;
            if (!Until([&] { return fixtures.GetCount(false) == expected; }))
                return false;
        }
        return Until([&] {
            for (int i = 0; i < fixtures.GetCount(false); ++i) {
                CPrxFixture* fixture = fixtures.GetFixture(i, false);
                const auto* bound = dynamic_cast<const CPrxPersFixturePersonality*>(fixture->PeekPersonality());
                if (fixture->GetLabel().empty() || !bound || !bound->GetReference().GetModel())
                    return false;
                if (std::int32_t(bound->GetCountSub()) != fixture->GetSubCount())
                    return false;
            }
            return true;
        });
    }

    // Makes the fixture selection exactly these, in order.
    bool Select(const std::vector<CPrxFixtureSub*>& list)
    {
        selection.ReplaceList(list);
        return Until([&] {
            if (selection.GetCount() != list.size())
                return false;
            for (std::size_t i = 0; i < list.size(); ++i)
                if (selection.GetFixture(std::uint32_t(i)) != list[i])
                    return false;
            return true;
        });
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
        const int before = probe ? probe->m_written.load() : 0;
        CMacroBatch batch;
        CMacro save = proxytest::MakeMacro(EObjectType::FileBrowser, ECommand::SetLabel);
        save.SetValue(CArgument::CArgumentOfString(path));
        batch.Add(save);
        rig.hub.Send(batch);
        return Until([&] { return probe && probe->m_written.load() > before; });
    }

    widget_test::InstalledResources resources;
    CShowProbe* probe = nullptr;
    mainscreen_test::MainScreenEngine rig;
    CPrxFixtureManager& fixtures;
    CPrxSelectionFixture& selection;
    CPrxCueManager& cues;
    CPrxSelectionCuelist& cuelists;
    CArea2 root;
};

} // namespace cuelist_windows_test
