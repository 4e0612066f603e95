#pragma once
// The playback pages over the real engine thread: the program's options,
// cue and playback managers, playback and cuelist selections, display and
// bank dashboards and playback grid dashboards, with the hub's mirrors.
// A set-up part in the universe manager's spare slot makes cuelists, loads
// a playbacks section and writes the engine's section back; every macro
// that reaches the options or a playback grid dashboard is written down.
#include "../../../proxy/MirrorRig.h"
#include "../../../proxy/playbacks/PlaybackSetUp.h"

#include "engine/Engine.h"
#include "engine/cues/CueManager.h"
#include "engine/playbacks/PlaybackManager.h"
#include "gui/AreaServices.h"
#include "gui/widgets/AreaButton.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "proxy/WatchSet.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/selection/PrxSelectionPlayback.h"


#include <cctype>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace playbackwindows_test {

using proxytest::TestHub;

class CPartsEngine : public proxytest::TestEngine
{
public:
    using TestEngine::TestEngine;
    using CEngine::MakeProgramPart;
};

// A playbacks section of fader banks F1.. and two button banks, the
// labels given per bank as (position, cuelist).
inline std::string Banks(int faders, const std::vector<std::pair<int, std::string>>& firstBank = {})
{
    std::string text = "<playbacks><faders>";
    for (int i = 1; i <= faders; ++i) {
        text += "<bank label=\"F" + std::to_string(i) + "\">";
        if (i == 1)
            for (const auto& [position, label] : firstBank)
                text += "<playback index=\"" + std::to_string(position) + "\">" + label + "</playback>";
        text += "</bank>";
    }
    return text + "</faders><buttons><bank label=\"B1\"><playback index=\"1\">Look</playback></bank>"
                  "<bank label=\"B2\" /></buttons></playbacks>";
}

class Rig
{
    // Declared before the engine: its thread taps macros into them until it
    // has stopped.
    std::mutex m_lock;
    std::vector<CMacro> m_tapped;

public:
    // With a data folder the options part reads and saves "options.xml" there.
    explicit Rig(const std::string& dataDirectory = {})
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  switch (slot) {
                  case EPartSlot::Options:
                  case EPartSlot::CueManager:
                  case EPartSlot::PlaybackManager:
                  case EPartSlot::SelectionPlayback:
                  case EPartSlot::SelectionCuelist:
                  case EPartSlot::DashboardDisplay:
                  case EPartSlot::DashboardFaderBank:
                  case EPartSlot::DashboardButtonBank:
                  case EPartSlot::DashboardPlaybackFaderGrid:
                  case EPartSlot::DashboardPlaybackButtonGrid: return Tapped(CPartsEngine::MakeProgramPart(slot, owner));
                  case EPartSlot::UniverseManager:
                      return proxytest::OwnPart(setUp, owner, playbacktest::SetUpPlaybacksAnswer);
                  default: return CPartSlot{};
                  }
              },
              true, Host(dataDirectory))
        , hub(&engine, ProxyFactory())
        , manager(*hub.GetPlaybackManager())
        , selection(*hub.GetSelectionPlayback())
    {
        engine.SetProxy(&hub);
    }
    ~Rig()
    {
        engine.SetProxy(nullptr);
        CAreaServices::SetTranslator(nullptr);
        CAreaServices::SetModifierQuery(nullptr, nullptr);
    }

    // Cuelists "Chase01" and "Look", then the section; waits for the mirror.
    bool Load(int faders, const std::vector<std::pair<int, std::string>>& firstBank = {})
    {
        for (const char* label : {"Chase01", "Look"})
            Post(ECommand::Add, label);
        Post(ECommand::SetLabel, Banks(faders, firstBank));
        return FramesUntil([&] {
            if (manager.GetBankCount(0) != faders || manager.GetBankCount(1) != 2)
                return false;
            for (const auto& [position, label] : firstBank)
                if (manager.GetPlayback(0, 0, position)->GetLabel() != label)
                    return false;
            return manager.GetPlayback(1, 0, 1)->GetLabel() == "Look";
        });
    }

    void Post(int32_t command, const std::string& text) { playbacktest::PostSetUp(engine, command, text); }

    // The engine's playbacks section, written after everything sent before.
    std::string Section()
    {
        return setUp->Ask(engine, ECommand::GetLabel, {}, [this](const std::function<bool()>& done) {
            return FramesUntil(done);
        }).first;
    }

    // Plays the user-interface side until the condition holds.
    bool FramesUntil(const std::function<bool()>& done) { return proxytest::PlayFramesUntil(engine, hub, done, frame); }

    // Lets what was sent reach the engine and its answers come back.
    void Settle()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        FramesUntil([&] { return std::chrono::steady_clock::now() >= end; });
    }

    // The macros of the command that reached the options and the grid
    // dashboards since the last call, as "type/command value value2".
    std::vector<std::string> Tapped(int32_t command)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::string> lines;
        for (const CMacro& macro : m_tapped)
            if (macro.GetCommand() == command)
                lines.push_back(std::to_string(macro.GetObjectType()) + "/" + std::to_string(macro.GetCommand()) +
                                (macro.GetIndex0() >= 0 ? "@" + std::to_string(macro.GetIndex0()) : "") + " " +
                                macro.GetValue().ToText() +
                                (macro.GetValue2().GetKind() == ArgumentKind::Unknown ? ""
                                                                                      : " " + macro.GetValue2().ToText()));
        m_tapped.clear();
        return lines;
    }

    // The selection as (kind, bank, position) of each entry.
    std::vector<std::string> Selected() const
    {
        std::vector<std::string> items;
        for (size_t i = 0; i < selection.GetCount(); ++i) {
            CPrxPlayback* playback = selection.GetItem(i);
            items.push_back(playback ? std::to_string(playback->GetKind()) + "." +
                                           std::to_string(playback->GetBankIndex()) + "." +
                                           std::to_string(playback->GetPosition())
                                     : "?");
        }
        return items;
    }

    // A translator that only upper-cases, as the desk's does for captions.
    static void UpperCaseTranslator()
    {
        CAreaServices::SetTranslator([](const std::string& text, bool upper) {
            std::string out = text;
            if (upper)
                for (char& c : out)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
            return out;
        });
    }

    static void Click(CAreaButton* button)
    {
        button->SimulatePress();
        button->SimulateRelease();
    }

    widget_test::InstalledResources resources;
    // Declared before the engine, which nulls it when it destroys the part.
    proxytest::CSectionProbe* setUp = nullptr;
    CPartsEngine engine;
    TestHub hub;
    CPrxPlaybackManager& manager;
    CPrxSelectionPlayback& selection;
    // Per-frame work of the test (the window's tick).
    std::function<void()> frame;

private:
    static CEngineHost Host(const std::string& dataDirectory)
    {
        CEngineHost host;
        host.options.dataDirectory = dataDirectory;
        return host;
    }

    CPartSlot Tapped(CPartSlot slot)
    {
        if (!slot.part || slot.receive)
            return slot;
        CEnginePart* part = slot.part;
        slot.receive = [this, part](const CMacro& macro) {
            const int32_t type = macro.GetObjectType();
            if (type == EObjectType::Options || type == EObjectType::DashboardPlaybackFaderGrid ||
                type == EObjectType::DashboardPlaybackButtonGrid || type == EObjectType::DashboardPlaybackFader ||
                type == EObjectType::DashboardPlaybackButton || type == EObjectType::PlaybackFader ||
                type == EObjectType::PlaybackButton) {
                std::lock_guard<std::mutex> lock(m_lock);
                m_tapped.push_back(macro);
            }
            part->OnMacro(macro);
        };
        return slot;
    }

};

} // namespace playbackwindows_test
