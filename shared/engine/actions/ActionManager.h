#pragma once
#include "engine/EnginePart.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionLinks.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CActionlist;
class CActionTask;
class CActionTrigger;
class CArgument;
class CIpAddress;
class TiXmlElement;

// What a read of the "actions" section has left out so far: the lists
// beyond the limit and the tasks and elements of the lists it read.
struct SActionReadTally
{
    std::size_t listsBeyondLimit = 0;
    STaskReadReport tasks;
};

// The actionlists of the show, and the single entry through which every
// input raises show-control events: an event is offered to the show's lists
// of its source kind in show order, then to the MIDI devices' lists, then to
// the built-in OSC mapping, and the actions it fires run inside the call.
// It reads and writes the "actions" section, builds the ready-made lists,
// answers its proxy and ticks its lists. Object type ActionManager; engine
// thread only.
//
// Tasks may add and remove lists and actions while an event is dispatched:
// what is removed then is taken out at once but freed only when the
// outermost dispatch, tick or macro has finished.
class CActionManager : public CEnginePart
{
public:
    static constexpr std::size_t kMaxActionlists = 64;
    // Events raised while this many are being dispatched already are dropped,
    // whatever depth their raiser passed.
    static constexpr std::int32_t kMaxNesting = 8;

    explicit CActionManager(CEnginePart* parent);
    // Deletes every list, then reports its own release.
    ~CActionManager() override;

    void OnMacro(const CMacro& macro) override;

    // Takes the links to the rest of the engine; an empty set drops them.
    void SetLinks(CActionLinks links);
    const CActionLinks& GetLinks() const { return m_links; }
    // A cue's action outside the lists borrows the links; the manager makes
    // each borrower forget them when it goes, and a borrower that goes
    // first hands them back.
    void LendLinks(CAction* action);
    void ReturnLinks(CAction* action);

    // Dispatches one event: source kind, what happened, the value handed to
    // the tasks, the nesting depth (0 from inputs).
    void Trigger(std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value, std::int32_t depth);
    // Whether an event of the source kind can reach any list: the show's,
    // the MIDI devices' or the mapping's. Inputs that raise many events ask
    // it first.
    bool Listens(std::int32_t sourceKind) const;
    std::uint32_t GetDroppedEventCount() const { return m_droppedEvents; }

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_lists.size()); }
    CActionlist* GetActionlist(std::int32_t index) const;
    std::int32_t GetIndex(const CActionlist* actionlist) const;
    // The whole label compared ignoring case.
    CActionlist* FindActionlist(const std::string& label) const;
    // The action of that label in the list of that label; null when either is missing.
    CAction* FindAction(const std::string& actionlistLabel, const std::string& actionLabel) const;
    std::uint32_t GetCountOfKind(std::int32_t sourceKind) const;
    CActionlist* GetActionlistOfKind(std::int32_t sourceKind, std::uint32_t n) const;
    std::int32_t GetIndexInKind(const CActionlist* actionlist) const;

    CActionlist* Add(std::int32_t sourceKind, std::int32_t position, bool silent);
    CActionlist* AddTemplate(std::int32_t number, std::int32_t position, bool silent);
    void Remove(CActionlist* actionlist);
    void Move(CActionlist* actionlist, std::int32_t direction);
    void Clear();

    bool IsModified() const;
    void SetDirty(bool dirty);

    // Adds the lists the section's elements hold, up to the limit, and
    // resolves their references.
    void ReadSection(const TiXmlElement& section);
    // The same read a run of the section's lists at a time: ReadSectionRun
    // for each run in file order (an element holding the run's lists) with
    // one tally, then EndReadSection, which logs what the tally counted,
    // resolves the references and clears the changed marks.
    void ReadSectionRun(const TiXmlElement& run, SActionReadTally& tally);
    void EndReadSection(const SActionReadTally& tally);
    void WriteSection(TiXmlElement& section);
    // How many actionlists, tasks and elements the last read left out.
    std::size_t GetSkippedAtRead() const { return m_skippedAtRead; }

    // Ticks the lists, then the running task timers.
    void Tick(double seconds);
    // A task's timer runs on every tick until the task reports it ended or
    // stops it, whichever action holds the task (a cue's as well as a
    // list's). Starting a running timer again keeps one entry.
    void StartTimer(CActionTask* task);
    void StopTimer(CActionTask* task);
    std::size_t GetRunningTimerCount() const { return m_timers.size(); }

    // After the set or the labels of the lists changed: every task and cue
    // action looks its references up again.
    void RefreshLinks();
    void ForgetActionlist(const CActionlist* actionlist);
    void ForgetAction(const CAction* action);
    // Every task of the lists gives up its references to any action of the
    // list, in one walk: before many of its actions go at once, where
    // ForgetAction for each would walk all tasks each time.
    void ForgetActionsOf(const CActionlist* actionlist);
    // The actions the reference walks and the position searches of the
    // lists have looked at since the manager was made: what removing costs.
    std::uint64_t GetSearchSteps() const { return m_searchSteps; }
    void CountSearchSteps(std::size_t steps) { m_searchSteps += steps; }
    // Every task of the lists and of the cue actions gives up its references
    // at once, each keeping the labels as its text: one walk, where
    // ForgetAction for every action that goes would walk all tasks each time.
    void ForgetAllReferences();

    // A controller was registered: every list and task naming its address
    // counts once.
    void CountControllerReferences(const CIpAddress& address);
    // The controller an identifier names (an "IpAddress") gains or loses one use.
    void CountControllerUse(const CArgument& identifier, bool used) const;

    // While an event, a tick or a macro is being handled, nothing removed is freed.
    bool IsBusy() const { return m_busy > 0; }
    void Retire(std::unique_ptr<CActionlist> actionlist);
    void Retire(std::unique_ptr<CAction> action);

private:
    class CBusy;

    void Finished();
    std::string FreeLabel(std::int32_t sourceKind) const;
    void ReplyCount();
    void CountKind(std::int32_t sourceKind, int step);

    std::vector<std::unique_ptr<CActionlist>> m_lists;
    CActionLinks m_links;
    std::unordered_set<CAction*> m_borrowers;
    // While every list goes at once: the references were given up before,
    // so nothing that goes needs to be looked for in what stays.
    bool m_clearing = false;
    // While a section is read: the links are resolved once at its end.
    bool m_reading = false;
    bool m_dirty = false;
    std::uint64_t m_searchSteps = 0;
    std::size_t m_skippedAtRead = 0;
    std::int32_t m_busy = 0;
    std::int32_t m_nesting = 0;
    bool m_nestingLogged = false;
    std::uint32_t m_droppedEvents = 0;
    // Lists held per source kind 0..30; other kinds are counted by a pass.
    std::array<std::uint16_t, 31> m_kindCount{};
    std::vector<std::unique_ptr<CActionlist>> m_retiredLists;
    std::vector<std::unique_ptr<CAction>> m_retiredActions;
    std::vector<CActionTask*> m_timers;
};
