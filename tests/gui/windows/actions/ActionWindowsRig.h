#pragma once
// The program's action manager, its list, action and task selections, the
// options, the timecode manager and the display dashboard on the real engine
// thread: what the show-control windows are tested over. A probe in the file browser's slot
// answers with the "actions" section the engine writes, as a saved show
// holds it.
#include "../WindowRig.h"
#include "../../../proxy/actions/MacroLines.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionManagerSlot.h"
#include "engine/cues/CueManagerSlot.h"
#include "engine/playbacks/PlaybackManagerSlot.h"
#include "engine/selection/SelectionActionSlots.h"
#include "engine/timecode/TimecodeManager.h"
#include "engine/vocabulary/Command.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/actions/PrxSelectionActionlist.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace action_windows_test {

// The engine's "actions" section as text; engine thread.
inline std::optional<std::pair<std::string, std::string>> ActionsSection(CEngine& engine, const CMacro&)
{
    CActionManager* manager = engine.GetActionManager();
    if (!manager)
        return std::make_pair(std::string(), std::string());
    TiXmlDocument document;
    auto* section = new TiXmlElement("actions");
    manager->WriteSection(*section);
    document.LinkEndChild(section);
    TiXmlPrinter printer;
    document.Accept(&printer);
    return std::make_pair(std::string(printer.CStr()), std::string());
}

// Whether the macro only asks the action manager, a list, an action or a
// task for a value.
inline bool IsActionRequest(const CMacro& macro)
{
    static const std::int32_t requests[] = {
        ECommand::Notify,          ECommand::GetCount,        ECommand::GetLabel,       ECommand::GetValue,
        ECommand::GetColour,       ECommand::GetFunction,     ECommand::ccGetType,      ECommand::ccGetActive,
        ECommand::ccGetLearn,      ECommand::ccGetFlank,      ECommand::ccGetTriggerType, ECommand::ccGetConfirm,
        ECommand::ccGetEnabled,    ECommand::ccGetSource,     ECommand::ccGetIdentifier, ECommand::ccGetPageCount,
        ECommand::ccGetPageLabel,  ECommand::ccGetFeature,    ECommand::ccGetArgument1, ECommand::ccGetArgument2,
    };
    return std::find(std::begin(requests), std::end(requests), macro.GetCommand()) != std::end(requests);
}

struct ActionWindowsTaps
{
    proxytest::CSectionProbe* probe = nullptr;
    // How many times the timecode manager was asked to take a time.
    std::atomic<int> timeRequests{0};
    // Every macro but the requests that the action manager's part was
    // handed, as lines, in the order it handled them; engine thread.
    std::mutex editLock;
    actionproxytest::Lines edits;
};

// The engine's timecode manager, counting the requests to take a time
// before it handles them; engine thread.
class CCountingTimecodeManager : public CTimecodeManager
{
public:
    CCountingTimecodeManager(CEngine* engine, std::atomic<int>& requests) : CTimecodeManager(engine), m_requests(requests)
    {
    }

    void OnMacro(const CMacro& macro) override
    {
        if (macro.GetObjectType() == EObjectType::TimecodeManager && macro.GetCommand() == ECommand::ccSetTime)
            ++m_requests;
        CTimecodeManager::OnMacro(macro);
    }

private:
    std::atomic<int>& m_requests;
};

// The program's timecode manager slot with the counting manager in it.
inline CPartSlot CountingTimecodeManagerSlot(CEngine& engine, std::atomic<int>& requests)
{
    auto* manager = new CCountingTimecodeManager(&engine, requests);
    CPartSlot slot;
    slot.object = manager;
    slot.part = manager;
    slot.init = [manager, &engine] { manager->Init(engine.GetOptionsPart()); };
    slot.tick = [manager](double seconds) { manager->Tick(seconds); };
    slot.shutdown = [manager] { manager->ReleaseOptions(); };
    slot.destroy = [manager] { delete manager; };
    return slot;
}

class ActionWindowsRig : public windowrig_test::WindowRig<ActionWindowsTaps>
{
public:
    ActionWindowsRig()
        : WindowRig(
              [this](EPartSlot slot, CEngine& owner) {
                  switch (slot) {
                  case EPartSlot::ActionManager: {
                      CPartSlot slot = MakeActionManagerSlot(owner);
                      CEnginePart* part = slot.part;
                      slot.receive = [this, part](const CMacro& macro) {
                          if (!IsActionRequest(macro)) {
                              std::lock_guard<std::mutex> lock(editLock);
                              edits.push_back(actionproxytest::Text(macro));
                          }
                          part->OnMacro(macro);
                      };
                      return slot;
                  }
                  // The action manager tells the cues when lists change.
                  case EPartSlot::CueManager:
                      return MakeCueManagerSlot(owner);
                  case EPartSlot::PlaybackManager:
                      return MakePlaybackManagerSlot(owner);
                  case EPartSlot::SelectionActionlist:
                      return MakeSelectionActionlistSlot(owner);
                  case EPartSlot::SelectionAction:
                      return MakeSelectionActionSlot(owner);
                  case EPartSlot::SelectionActionTask:
                      return MakeSelectionActionTaskSlot(owner);
                  case EPartSlot::Options:
                      return mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
                  case EPartSlot::TimecodeManager:
                      return CountingTimecodeManagerSlot(owner, timeRequests);
                  case EPartSlot::FileBrowser:
                      return proxytest::OwnPart(probe, owner, ActionsSection, EObjectType::FileBrowser);
                  default:
                      return CPartSlot{};
                  }
              },
              {EObjectType::ActionManager, EObjectType::SelectionActionlist, EObjectType::SelectionAction,
               EObjectType::Options, EObjectType::DashboardDisplay})
        , manager(*hub.GetActionManager())
        , lists(*hub.GetSelectionActionlist())
        , actions(*hub.GetSelectionAction())
    {
    }

    // Until with more patience, for the hundreds of mirrors a long list
    // brings, which a loaded machine answers slowly.
    bool UntilPatiently(const std::function<bool()>& done)
    {
        return proxytest::PlayFramesUntil(rig.engine, hub, done, [this] { root.Tick(0.04); }, std::chrono::seconds(120));
    }

    // The section once the engine has handled everything sent before.
    std::string Section() { return AskProbe(*probe, ECommand::GetCount).first; }

    // The edits the engine handled since the last call, once it has handled
    // everything sent before: the raw macros of the batches sent, in order.
    actionproxytest::Lines Edits()
    {
        Section();
        std::lock_guard<std::mutex> lock(editLock);
        return std::exchange(edits, {});
    }

    // Sends the list additions one batch each and waits for the mirror.
    bool AddLists(const std::vector<std::int32_t>& sources)
    {
        const std::uint32_t expected = manager.GetActionlistCount() + std::uint32_t(sources.size());
        for (std::int32_t source : sources)
            manager.AddActionlist(source);
        return Until([&] { return manager.GetActionlistCount() == expected; });
    }

    // Appends actions of these element types to list l and waits for them.
    bool AddActions(std::int32_t l, const std::vector<std::int32_t>& types)
    {
        CPrxActionlist* list = manager.GetActionlist(l);
        if (!list)
            return false;
        const std::uint32_t expected = list->GetActionCount() + std::uint32_t(types.size());
        for (std::int32_t type : types)
            list->AddAction(type, -1);
        return Until([&] {
            if (list->GetActionCount() != expected)
                return false;
            for (std::uint32_t i = 0; i < expected; ++i)
                if (list->GetAction(std::int32_t(i))->GetLabel().empty())
                    return false;
            return true;
        });
    }

    CPrxActionlist* List(std::int32_t l) const { return manager.GetActionlist(l); }
    CPrxAction* Action(std::int32_t l, std::int32_t a) const
    {
        CPrxActionlist* list = List(l);
        return list ? list->GetAction(a) : nullptr;
    }

    template <class Selection, class Item>
    bool Holds(const Selection& selection, const std::vector<Item*>& items)
    {
        return Until([&] {
            if (selection.GetCount() != items.size())
                return false;
            for (std::size_t i = 0; i < items.size(); ++i)
                if (selection.GetItem(i) != items[i])
                    return false;
            return true;
        });
    }

    // Makes the list selection exactly the lists at these indexes, in order.
    bool SelectLists(const std::vector<std::int32_t>& indexes)
    {
        std::vector<CPrxActionlist*> chosen;
        for (std::int32_t index : indexes)
            chosen.push_back(List(index));
        if (chosen.empty())
            lists.ClearAll();
        else
            lists.SetList(chosen);
        return Holds(lists, chosen);
    }

    // Makes the action selection exactly these actions of list l.
    bool SelectActions(std::int32_t l, const std::vector<std::int32_t>& indexes)
    {
        std::vector<CPrxAction*> chosen;
        for (std::int32_t index : indexes)
            chosen.push_back(Action(l, index));
        if (chosen.empty())
            actions.ClearAll();
        else
            actions.SetList(chosen);
        return Holds(actions, chosen);
    }

    CPrxActionManager& manager;
    CPrxSelectionActionlist& lists;
    CPrxSelectionAction& actions;
};

} // namespace action_windows_test
