#pragma once
#include "engine/EnginePart.h"
#include "utils/actions/BaseActionlist.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CAction;
class CActionManager;
class CActionTrigger;
struct CActionLinks;
struct STaskReadReport;
class TiXmlElement;

// The actions bound to one source of events: a source kind and an identifier
// that narrows it to one universe, device or controller. It receives the
// events of its kind, hands them to its actions in order, lets an action in
// learn mode take the next event's trigger over, ticks its actions and keeps
// the page labels of the touch panel. Object type Actionlist; its parent is
// the action manager (or, for the lists of other owners, that owner).
class CActionlist : public CEnginePart, public CBaseActionlist
{
public:
    static constexpr float kActiveSeconds = 0.5f;

    // Held by the manager (may be null for lists of other owners); the
    // links are those of the owner and outlive the list.
    CActionlist(std::int32_t sourceKind, CEnginePart* parent, CActionManager* manager, const CActionLinks* links);
    // Leaves the selection, gives up its controller, makes every other
    // list's actions forget it, deletes its actions and reports its release.
    ~CActionlist() override;

    void OnMacro(const CMacro& macro) override;
    // Reports under the list's position in the manager; nothing when the
    // manager does not hold it.
    void Emit(std::int32_t command, const CArgument& value) override;

    // The event slots: the identifier test, then every action in order while
    // enabled, then learning.
    virtual void OnEvent(const CActionTrigger& event, const CArgument& value, std::int32_t depth);
    virtual void Tick(double seconds);
    virtual void Learn(const CActionTrigger& event);

    void SetLabel(const std::string& label);
    void SetEnabled(bool enabled);
    void ToggleEnabled() { SetEnabled(!m_enabled); }
    void SetIdentifier(const CArgument& identifier);
    void SetActive(bool active);

    CAction* AddAction(std::int32_t type, std::int32_t position, bool silent);
    void RemoveAction(CAction* action);
    void MoveAction(CAction* action, std::int32_t direction);
    void ClearActions();
    std::uint32_t GetActionCount() const { return static_cast<std::uint32_t>(m_actions.size()); }
    CAction* GetAction(std::int32_t index) const;
    std::int32_t GetActionIndex(const CAction* action) const;
    // Compared ignoring case; null when no action has the label.
    CAction* FindAction(const std::string& label) const;

    void AddPage(const std::string& label);
    void SetPageLabel(std::uint32_t index, const std::string& label);
    void RemovePage(std::uint32_t index);

    bool IsModified() const;
    void SetDirty(bool dirty);

    // Position in the manager; -1 without one or when not held.
    std::int32_t GetIndex() const;
    CActionManager* GetManager() const { return m_manager; }
    const CActionLinks* GetLinks() const { return m_links; }

    // Tasks left out are counted in `report` when given (see CAction::ReadXml).
    void ReadXml(const TiXmlElement& element, std::uint32_t defaultIdentifier, STaskReadReport* report = nullptr);
    void WriteXml(TiXmlElement& element);

    // The references of the tasks' arguments.
    void ForgetActionlist(const CActionlist* actionlist);
    void ForgetAction(const CAction* action);
    // References to any action of that list.
    void ForgetActionsOf(const CActionlist* actionlist);
    void ResolveReferences();

    bool IsDetached() const { return m_removed; }
    // The manager no longer holds the list: it reports nothing more.
    void Detach() { m_removed = true; }

private:
    // The index of text triggers an event walks through (engine thread only).
    static bool IsIndexed(const CActionTrigger& trigger);
    void RefreshIndex();
    // True when the walk went through the whole list; false when the
    // ordinary walk must go on from `resume` (or do it all).
    bool WalkIndexed(const CActionTrigger& event, const CArgument& value, std::int32_t depth, std::size_t& resume);
    // Where the walk goes on after the action that ran at that position.
    std::size_t NextAfter(CAction* action, std::size_t position) const;
    // The actions a dark list still ticks, found again after the list or
    // any action's tasks changed.
    void RefreshTicking();

    std::uint64_t m_tickingVersion = ~std::uint64_t{0};
    std::uint64_t m_tickingGeneration = 0;
    std::vector<CAction*> m_ticking;

    std::uint64_t m_indexVersion = ~std::uint64_t{0};
    std::uint64_t m_indexStamp = 0;
    std::vector<std::uint64_t> m_indexGenerations;
    std::vector<std::size_t> m_unindexed;
    std::unordered_map<std::string, std::vector<std::size_t>> m_byText;

protected:
    void NotifyList(std::uint32_t number);
    void SortTimecodeActions();
    void Changed();
    // The actions are taken out at once: every reference to them is given up
    // in one walk, and none searches for itself or for its references as it
    // goes. Freed now, or retired when `retire` and the manager is busy.
    void TakeAllActions(bool retire);

    std::vector<std::unique_ptr<CAction>> m_actions;
    // Bumped with every change of m_actions.
    std::uint64_t m_version = 0;
    CActionManager* m_manager;
    const CActionLinks* m_links;
    float m_activeTime = 0.0f;
    bool m_dirty = false;
    bool m_reading = false;
    bool m_removed = false;
};
