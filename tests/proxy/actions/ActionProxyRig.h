#pragma once
// The show-control proxies in a hub over an engine without a thread, whose
// action manager and selection slots hold recording parts: what the proxies
// post is read back, macro by macro, by draining the engine's inbox, and the
// engine's answers are handed to the proxies by the test.
#include "../ProxyTestSupport.h"
#include "MacroLines.h"

#include "engine/MacroBatch.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionClipboard.h"
#include "proxy/actions/PrxActionCueOwner.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionSlots.h"
#include "proxy/actions/PrxActionTask.h"
#include "proxy/actions/PrxActionlist.h"
#include "proxy/actions/PrxClipAction.h"
#include "proxy/actions/PrxClipActionTask.h"
#include "proxy/actions/PrxCueActionSource.h"
#include "utils/net/IpAddress.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace actionproxytest {

using namespace proxytest;

inline CIpAddress IpOf(std::uint32_t hostOrder)
{
    CIpAddress address;
    address.SetHostOrder(hostOrder);
    return address;
}

// An engine part that writes down every macro it is handed.
class CMacroLog : public CEnginePart
{
public:
    CMacroLog(CEnginePart* parent, std::int32_t objectType) : CEnginePart(parent, objectType) {}
    void OnMacro(const CMacro& macro) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_seen.push_back(Text(macro));
    }
    Lines Take()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        Lines taken;
        taken.swap(m_seen);
        return taken;
    }

private:
    std::mutex m_lock;
    Lines m_seen;
};

// A clipboard holding copies of actions and tasks and items of other kinds.
class CTestClipboard : public CPrxActionClipboard
{
public:
    std::uint32_t GetCount() const override { return static_cast<std::uint32_t>(m_items.size()); }
    CPrxActionClipItem GetItem(std::uint32_t index) const override
    {
        if (index >= m_items.size())
            return {};
        const Item& item = *m_items[index];
        return {item.kind, item.kind == kActionItem ? &item.action : nullptr,
                item.kind == kTaskItem ? &item.task : nullptr};
    }
    void Add(const CPrxClipAction& action) override
    {
        auto item = std::make_unique<Item>();
        item->kind = kActionItem;
        item->action = action;
        m_items.push_back(std::move(item));
    }
    void Add(const CPrxClipActionTask& task) override
    {
        auto item = std::make_unique<Item>();
        item->kind = kTaskItem;
        item->task = task;
        m_items.push_back(std::move(item));
    }
    // An item of another kind, a cue copy say.
    void AddOther(std::int32_t kind)
    {
        auto item = std::make_unique<Item>();
        item->kind = kind;
        m_items.push_back(std::move(item));
    }

private:
    struct Item
    {
        std::int32_t kind = -1;
        CPrxClipAction action;
        CPrxClipActionTask task;
    };
    std::vector<std::unique_ptr<Item>> m_items;
};

// A cue proxy as far as its action needs one: where it sits and the hub.
class CTestCue : public CPrxActionCueOwner
{
public:
    CTestCue(CProxy* hub, std::int32_t cuelist, std::int32_t cue) : hub(hub), cuelist(cuelist), cue(cue) {}
    std::int32_t GetCuelistIndex() const override { return cuelist; }
    std::int32_t GetCueIndex() const override { return cue; }
    void Send(const CMacroBatch& batch) override
    {
        if (hub)
            hub->Send(batch);
    }

    CProxy* hub;
    std::int32_t cuelist;
    std::int32_t cue;
    CPrxAction action{this};
};

// The cue manager's proxy as the selections read it: the mirrored cues.
class CTestCues : public CPrxCueActionSource
{
public:
    CPrxAction* GetCueAction(std::int32_t cuelist, std::int32_t cue) const override
    {
        for (CTestCue* held : cues)
            if (held->cuelist == cuelist && held->cue == cue)
                return &held->action;
        return nullptr;
    }
    std::vector<CTestCue*> cues;
};

class ActionProxyRig
{
public:
    ActionProxyRig()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  CMacroLog** log = nullptr;
                  std::int32_t type = 0;
                  switch (slot) {
                  case EPartSlot::ActionManager: log = &actions; type = EObjectType::ActionManager; break;
                  case EPartSlot::CueManager: log = &cues; type = EObjectType::CueManager; break;
                  case EPartSlot::SelectionActionlist: log = &selections; type = EObjectType::SelectionActionlist; break;
                  case EPartSlot::SelectionAction: log = &selections; type = EObjectType::SelectionAction; break;
                  case EPartSlot::SelectionActionTask: log = &selections; type = EObjectType::SelectionActionTask; break;
                  default: return made;
                  }
                  auto* part = new CMacroLog(&owner, type);
                  if (!*log)
                      *log = part;
                  else
                      extra.push_back(part);
                  made.object = part;
                  made.part = part;
                  // Every selection's macros are written into the first log.
                  CMacroLog* target = *log;
                  made.receive = [target](const CMacro& macro) { target->OnMacro(macro); };
                  made.destroy = [part] { delete part; };
                  return made;
              },
              false)
        , hub(&engine,
              [](EProxySlot slot, CProxy& owner) {
                  switch (slot) {
                  case EProxySlot::ActionManager: return MakeActionManagerProxySlot(owner);
                  case EProxySlot::SelectionActionlist: return MakeSelectionActionlistProxySlot(owner);
                  case EProxySlot::SelectionAction: return MakeSelectionActionProxySlot(owner);
                  case EProxySlot::SelectionActionTask: return MakeSelectionActionTaskProxySlot(owner);
                  default: return CProxySlot{};
                  }
              })
        , manager(*hub.GetActionManager())
    {
    }

    // What reached the action manager's slot (types 128 to 131) since the
    // last call. The manager's marks (a list count asked with a number in
    // index 1) are answered at once, as the engine would after everything
    // before them, and left out.
    Lines Posted()
    {
        const std::string markPrefix =
            std::to_string(EObjectType::ActionManager) + " " + std::to_string(ECommand::GetCount) + " [-1 ";
        Lines seen;
        for (bool marked = true; marked;) {
            marked = false;
            engine.DrainInbox();
            for (std::string& line : actions->Take()) {
                const int mark = line.rfind(markPrefix, 0) == 0 ? std::stoi(line.substr(markPrefix.size())) : 0;
                if (mark <= 0) {
                    seen.push_back(std::move(line));
                    continue;
                }
                Answer(EObjectType::ActionManager, ECommand::GetCount, {-1, mark, -1, -1, -1},
                       U(manager.GetActionlistCount()));
                marked = true;
            }
        }
        return seen;
    }
    // What reached the cue manager's slot (the types of cues and their actions).
    Lines PostedToCues()
    {
        engine.DrainInbox();
        return cues->Take();
    }
    Lines PostedToSelections()
    {
        engine.DrainInbox();
        return selections->Take();
    }

    // An engine answer handed to the manager proxy, as the hub would.
    void Answer(const CMacro& macro) { manager.Receive(macro); }
    void Answer(std::int32_t type, std::int32_t command, std::array<std::int32_t, 5> indexes, const CArgument& value)
    {
        Answer(Macro(type, command, indexes, value));
    }

    // Lists of the given numbers of actions, each action with tasks, mirrored
    // by counts alone (their data stays default); the requests are dropped.
    void Mirror(const std::vector<std::vector<std::uint32_t>>& lists)
    {
        Answer(EObjectType::ActionManager, ECommand::GetCount, {-1, -1, -1, -1, -1},
               U(static_cast<std::uint32_t>(lists.size())));
        for (std::size_t l = 0; l < lists.size(); ++l) {
            const auto list = static_cast<std::int32_t>(l);
            Answer(EObjectType::Actionlist, ECommand::GetCount, {list, -1, -1, -1, -1},
                   U(static_cast<std::uint32_t>(lists[l].size())));
            for (std::size_t a = 0; a < lists[l].size(); ++a)
                Answer(EObjectType::Action, ECommand::GetCount, {list, static_cast<std::int32_t>(a), -1, -1, -1},
                       U(lists[l][a]));
        }
        Posted();
    }

    CPrxActionlist& List(std::int32_t position) { return *manager.GetActionlist(position); }
    CPrxAction& Action(std::int32_t list, std::int32_t position) { return *List(list).GetAction(position); }

    CMacroLog* actions = nullptr;
    CMacroLog* cues = nullptr;
    CMacroLog* selections = nullptr;
    std::vector<CMacroLog*> extra;
    TestEngine engine;
    TestHub hub;
    CPrxActionManager& manager;
};

} // namespace actionproxytest
