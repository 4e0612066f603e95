#pragma once
#include "proxy/Subject.h"
#include "utils/actions/BaseActionlist.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CArgument;
class CMacro;
class CMacroBatch;
class CObserver;
class CPrxAction;
class CPrxActionClipboard;
class CPrxActionManager;
class CTime;
class CWatchSet;

// The user interface's mirror of one actionlist: a copy of the list's data
// and page labels that follows the engine's reports, one action proxy per
// action, and the operator's edits as batches that are one undo step each.
// Object type Actionlist; the action-manager proxy owns it.
//
// User-interface thread only.
class CPrxActionlist : public CSubject, public CBaseActionlist
{
public:
    explicit CPrxActionlist(CPrxActionManager* manager);
    // Deletes the action proxies, the last first.
    ~CPrxActionlist() override;

    // Macros of the list itself are handled here; those of its actions and
    // their tasks go to the action at index 1.
    void Receive(const CMacro& macro);

    // Position in the manager; -1 without one.
    std::int32_t GetIndex() const;
    CPrxActionManager* GetManager() const { return m_manager; }
    std::uint32_t GetActionCount() const { return static_cast<std::uint32_t>(m_actions.size()); }
    std::uint32_t GetCount() const { return GetActionCount(); }
    CPrxAction* GetAction(std::int32_t position) const;
    std::int32_t IndexOf(const CPrxAction* action) const;
    CPrxAction* GetFirstAction() const;
    CPrxAction* GetLastAction() const;
    // The first action whose label equals the text, letter case aside.
    CPrxAction* FindAction(const std::string& label) const;

    // Through the manager; nothing without one.
    void Send(const CMacroBatch& batch);
    // What a mirror asks for on hearing of a change, through the manager
    // (CPrxActionManager::SendRequests); nothing without one.
    void SendRequests(CMacroBatch&& requests);

    void SetLabel(const std::string& label);
    void SetEnabled(bool enabled);
    void SetIdentifier(const CArgument& identifier);
    void SetPageLabel(std::uint32_t page, const std::string& label);
    void AddPage(const std::string& label);
    void RemovePage(std::uint32_t page);
    // Position -1 appends.
    void AddAction(std::int32_t type, std::int32_t position);
    // The action copies of the clipboard, at the position (-1 appends).
    void PasteActions(const CPrxActionClipboard& clipboard, std::int32_t position);
    // The removals and the clearing wait until the mirror is current (see
    // CPrxActionManager::WhenCurrent), so that their undo holds the engine's
    // content.
    void RemoveActions(const std::vector<CPrxAction*>& actions);
    void ClearActions();
    void MoveAction(CPrxAction* action, std::int32_t direction);

    // Appends to the batch's undo list what rebuilds the list's content at
    // its present position, which must hold a new, empty list of its kind.
    void AddRestoreMacros(CMacroBatch& batch) const;

    // Empties the output, then appends every action whose trigger time (a
    // "Time", or a "Timecode" compared as time codes) lies at or after the
    // start and before the end.
    void GetActionsInTime(std::vector<CPrxAction*>& output, const CTime& start, const CTime& end) const;

    void ObserveActions(CObserver* observer, CWatchSet* set);

    // Whether the identifier names a source the list's kind can hear.
    bool IsIdentifierValid() const;

private:
    void Handle(const CMacro& macro);
    void Request(const CMacro& macro, std::uint32_t notification);
    void ResizeActions(std::uint32_t count);
    void ResizePages(const CMacro& macro, std::uint32_t count);
    void SendEdit(std::int32_t command, const CArgument& value, const CArgument& present, std::int32_t index1 = -1);
    // The action's re-adding at its position followed by its content.
    void AddActionRestore(CMacroBatch& batch, const CPrxAction& action) const;
    CMacro Address() const;
    // Runs the edit on the list at this position once the mirror is
    // current, if it still holds as many actions.
    void WhenCurrent(std::function<void(CPrxActionlist&)> edit);

    std::vector<std::unique_ptr<CPrxAction>> m_actions;
    CPrxActionManager* m_manager;
};
