#pragma once
#include "proxy/ReadPacer.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CObserver;
class CProxy;
class CPrxActionlist;
class CWatchSet;

// The user interface's mirror of the action manager: one actionlist proxy
// per actionlist, in the engine's order, kept in step with the engine's
// counts. The hub hands it every macro of the action manager, its lists,
// their actions and tasks; every batch of the show-control proxies goes out
// through it to the hub.
//
// A fresh or moved mirror holds no or old values until the engine answers
// its requests. Edits whose undo is built from the mirror's content (the
// removals and clearings of lists, actions and tasks) therefore wait until
// the engine has answered everything sent before them: the manager then
// asks the engine for its list count with a mark in index 1, and the answer
// carrying that mark comes after every earlier answer.
//
// With paced reads (SetPacedReads), what the mirrors ask for on hearing of
// a change goes to the engine a portion at a time (CReadPacer): a show of
// many tasks then never has the engine's answers to all of them waiting
// for the interface at once. The mirror is current only once nothing waits.
//
// User-interface thread only.
class CPrxActionManager : public CSubject
{
public:
    // A null hub sends nothing.
    explicit CPrxActionManager(CProxy* hub);
    // Deletes the actionlist proxies, the last first.
    ~CPrxActionManager() override;

    void Receive(const CMacro& macro);

    std::uint32_t GetActionlistCount() const { return static_cast<std::uint32_t>(m_lists.size()); }
    CPrxActionlist* GetActionlist(std::int32_t position) const;
    std::int32_t IndexOf(const CPrxActionlist* actionlist) const;
    // The first list whose label equals the text, letter case aside.
    CPrxActionlist* FindActionlist(const std::string& label) const;

    void Send(const CMacroBatch& batch);
    // What a mirror asks for on hearing of a change: reads that alter
    // nothing in the engine. Sent at once, or paced while reads are paced.
    void SendRequests(CMacroBatch&& requests);

    // Paced reads (see CReadPacer); off by default. Edits are never held
    // back. Turning it off sends what waits.
    void SetPacedReads(bool paced) { m_reads.SetPaced(paced); }
    bool IsPacingReads() const { return m_reads.IsPaced(); }
    // Reads not yet sent, and portions sent whose mark has not come back.
    std::size_t GetWaitingReadCount() const { return m_reads.GetWaitingReadCount(); }
    std::size_t GetPortionsInFlight() const { return m_reads.GetPortionsInFlight(); }
    // Once a frame: gives up a mark awaited too long.
    void Tick(float seconds);
    // Whether the next ticks have work: portions whose answers are awaited.
    bool HasTickWork() const { return m_reads.GetPortionsInFlight() != 0; }

    // Whether the engine has answered everything sent through here, and the
    // mirror has asked for nothing since: its content is the engine's.
    bool IsCurrent() const { return !m_behind && m_markAnswered == m_markSent && m_reads.IsIdle(); }
    // Runs the edit at once while the mirror is current, else once it is;
    // waiting edits run one per answered mark, in the order given. An edit
    // that finds its list or action gone or resized sends nothing.
    void WhenCurrent(std::function<void()> edit);

    void AddActionlist(std::int32_t sourceKind);
    // One of the ready-made lists; not an undo step.
    void AddTemplate(std::int32_t number);
    void Clear();
    void MoveActionlist(CPrxActionlist* actionlist, std::int32_t direction);
    // By position, the highest first; the undo re-adds each at its position
    // with its content, the lowest first.
    void RemoveActionlists(const std::vector<CPrxActionlist*>& actionlists);

    void ObserveActionlists(CObserver* observer, CWatchSet* set);
    void ObserveActions(CObserver* observer, CWatchSet* set);
    void ObserveTasks(CObserver* observer, CWatchSet* set);

private:
    void Handle(const CMacro& macro);
    void Resize(std::uint32_t count);
    // The list's re-adding at its position followed by its content.
    void AddListRestore(CMacroBatch& batch, const CPrxActionlist& actionlist) const;
    // Asks for the list count with the next mark.
    void SendMark();
    void OnMark(std::int32_t mark);
    // The first waiting edit; a mark follows it if more wait.
    void RunWaiting();
    // Once the last mark is answered and no paced read waits: the waiting
    // edits run, or another mark goes when something was sent since.
    void Resume();
    // A paced portion's mark came back.
    void OnReadMark(std::uint32_t mark);

    std::vector<std::unique_ptr<CPrxActionlist>> m_lists;
    CProxy* m_hub;
    // Something was sent since the last mark.
    bool m_behind = false;
    std::int32_t m_markSent = 0;
    std::int32_t m_markAnswered = 0;
    std::deque<std::function<void()>> m_waiting;
    CReadPacer m_reads;
};
