#pragma once
#include "proxy/LabelContext.h"
#include "proxy/ReadPacer.h"
#include "proxy/Subject.h"
#include "proxy/actions/PrxCueActionSource.h"
#include "proxy/playbacks/PrxCuelistLookup.h"
#include "proxy/selection/PrxSelectionSources.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "utils/cues/BaseCuelistManager.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CMacroBatch;
class CObserver;
class CProxy;
class CPrxClipCuelist;
class CPrxCue;
class CPrxCuelist;
class CPrxCuelistHolders;
class CWatchSet;

// The user interface's mirror of the cue manager: one cuelist proxy per
// engine cuelist, position for position, following the engine's count (a
// smaller count takes cuelist proxies from the front). It hands the macros
// of cuelists, cues, targets, streams, changes and cue actions to the
// cuelist proxy at index 0, turns the operator's edits of the list into
// batches with their undo lists, and is the list the rename dialog checks
// cuelist labels against.
//
// The cache changes only when the engine answers. User-interface thread only.
class CPrxCueManager : public CSubject,
                       public CBaseCuelistManager,
                       public CLabelContext,
                       public CPrxCuelistSource,
                       public CPrxCueSource,
                       public CPrxCuelistLookup,
                       public CPrxCueActionSource
{
public:
    // Without a hub nothing is sent.
    explicit CPrxCueManager(CProxy* hub);
    // Tells its observers of the release, then deletes the cuelist
    // proxies, the last first.
    ~CPrxCueManager() override;

    // Object types CueManager to CueChange, CueAction and CueActionTask;
    // the global variants and anything else are dropped.
    void OnMacro(const CMacro& macro);

    int32_t GetCount() const { return static_cast<int32_t>(m_cuelists.size()); }
    // Null out of range.
    CPrxCuelist* GetCuelist(int32_t position) const override;
    // -1 when absent.
    int32_t IndexOf(const CPrxCuelist* cuelist) const;
    // The position of an ordinary cuelist; -1 for any other or when absent.
    int32_t GetIndex(const CPrxCuelist* cuelist) const override;
    CSubject* SubjectOf(CPrxCuelist* cuelist) const override;
    // The first cuelist whose label equals the text after ASCII upper-casing
    // (equal length, equal bytes); null when none.
    CPrxCuelist* FindCuelist(const std::string& label) const override;
    // Empty for null.
    std::string LabelOfCuelist(const CPrxCuelist* cuelist) const override;

    CPrxAction* GetCueAction(int32_t cuelist, int32_t cue) const override;

    // The cue selection's list: cue proxies by cuelist and position.
    CPrxCue* FindCue(int32_t cuelist, int32_t position) const override;
    int32_t GetCuelistIndexOf(const CPrxCue* cue) const override;
    int32_t GetCueIndexOf(const CPrxCue* cue) const override;
    int32_t GetCueCountOf(const CPrxCuelist* cuelist) const override;
    CPrxCue* GetCueOf(const CPrxCuelist* cuelist, int32_t position) const override;
    CSubject* SubjectOfCue(CPrxCue* cue) const override;

    // The rename dialog's list: the cuelist labels in order.
    uint32_t GetLabelCount() const override { return static_cast<uint32_t>(m_cuelists.size()); }
    std::string GetLabelAt(uint32_t index) const override;
    CLabelledObject* FindLabelled(const std::string& label) const override;

    // Watch sets: every cuelist; every target of every cuelist.
    void ObserveCuelists(CObserver* area, CWatchSet* set);
    void ObserveTargets(CObserver* area, CWatchSet* set);

    // Where the undo of a removal finds the playbacks to give the cuelist
    // back to (not owned); by default the hub's playback proxies.
    void SetHolders(const CPrxCuelistHolders* holders) { m_holders = holders; }

    // The edits; each sends one batch.
    void Clear();
    // A position of 0 or less appends.
    void AddCuelist(int32_t position, const std::string& label);
    // One new cuelist per copy, labelled as the copy, at consecutive
    // positions from the position (from the end for -1, 0 or past the
    // end, where the engine appends), each given the copy's content. The
    // undo removes the pasted cuelists, the highest first.
    void PasteCuelists(int32_t position, const std::vector<CPrxClipCuelist>& copies);
    // Null entries and cuelists of another manager are skipped; the
    // cuelists nearest the direction of the move go first, so that
    // neighbours move as a block. The undo takes every cuelist back to
    // where it stood.
    void MoveCuelists(const std::vector<CPrxCuelist*>& cuelists, int32_t offset);
    // By position, the highest first; the undo brings each back to its
    // former position with its contents and onto the playbacks that held it.
    void RemoveCuelists(const std::vector<CPrxCuelist*>& cuelists);
    void GenerateChase();
    void GenerateTest();

    // Appends to the undo list what re-creates the cuelist at the position
    // when n cuelists stand in the engine's list: the add (and the move to
    // the position where an add cannot insert), its contents, and the
    // playbacks that held it. Returns the number of cuelists afterwards.
    int32_t WriteReAdd(CMacroBatch& batch, const CPrxCuelist& cuelist, int32_t position, int32_t count) const;

    // Cues that left the mirror, their watchers already told: freed a few
    // a frame (Tick), the first dropped first, so that a dropped show does
    // not cost its whole mirror in one frame.
    void KeepDropped(std::vector<std::unique_ptr<CPrxCue>>&& cues);
    // Frees dropped cues, the first dropped first, until about `parts`
    // streams and changes have gone with them (one cue at least, when any
    // waits); returns how many cues still wait.
    size_t FreeDropped(size_t parts = kPartsFreedAFrame);
    size_t GetDroppedCueCount() const { return m_dropped.size() - m_droppedFreed; }
    // Once a frame: frees the next few dropped cues.
    void Tick(float seconds);
    // Whether the next ticks have work: dropped cues to free, or portions
    // of reads whose answers are awaited.
    bool HasTickWork() const { return GetDroppedCueCount() != 0 || m_reads.GetPortionsInFlight() != 0; }

    // Cues, streams and changes freed in one frame: a millisecond's work on
    // a quiet machine, a few on a loaded one.
    static constexpr size_t kPartsFreedAFrame = 2048;

    // Through the hub; nothing without one or for an empty batch.
    void Send(const CMacroBatch& batch);
    void Send(CMacroBatch&& batch);
    // Reads of `count` items, index `index` counting up (CProxy::SendReads).
    // Paced while reads are paced.
    void SendReads(const CMacro& first, int index, uint32_t count);
    // What a mirror asks for on hearing of a change: reads that alter
    // nothing in the engine. Sent at once, or paced while reads are paced.
    void SendRequests(CMacroBatch&& requests);

    // Paced reads: the mirror's reads go to the engine a portion at a time,
    // each portion followed by a mark the engine answers behind its answers
    // (CueManagerCommand::kReadMark). At most kPortionsInFlight portions
    // wait for their mark at once, so that the engine's answers to a big
    // show never pile up in the queue to the interface faster than the
    // interface takes them. What the answers ask for next goes ahead of
    // what waited before them: the mirror fills a few cues at a time, and
    // the reads waiting stay few. Edits are never held back. Off by
    // default: every read goes at once. Turning it off sends what waits.
    void SetPacedReads(bool paced);
    // Whether the cues made from now on mirror their streams and changes
    // only while something holds them (CPrxCue::HoldStreams); off unless
    // set.
    void SetStreamsOnDemand(bool onDemand) { m_streamsOnDemand = onDemand; }
    bool GetStreamsOnDemand() const { return m_streamsOnDemand; }
    bool IsPacingReads() const { return m_reads.IsPaced(); }
    // Reads not yet sent (a run counts each member).
    size_t GetWaitingReadCount() const { return m_reads.GetWaitingReadCount(); }
    // Portions sent whose mark has not come back.
    size_t GetPortionsInFlight() const { return m_reads.GetPortionsInFlight(); }

    // The answers a portion's reads ask for (a read of first information
    // counts as many answers), and the portions whose mark may be awaited at
    // once. The engine answers a portion's run of reads in one batch, which
    // the interface takes in one frame whatever its budget: a portion is
    // kept to what a frame can take on a loaded machine.
    static constexpr uint32_t kAnswersAPortion = 4096;
    static constexpr uint32_t kAnswersToFirstInformation = 16;
    static constexpr uint32_t kAnswersToAChangesFirstInformation = 6;
    static constexpr size_t kPortionsInFlight = 4;
    // A mark not back after this long is given up (the engine may have
    // gone, or dropped it): the next portion goes.
    static constexpr float kMarkPatienceSeconds = 2.0f;

private:
    void OnManagerMacro(const CMacro& macro);
    void Resize(uint32_t count);
    void RemoveAt(int32_t position);
    CMacro MakeMacro(int32_t command) const;
    // The playbacks whose cuelist carries the label, addressed.
    std::vector<CMacro> HoldersOf(const std::string& label) const;

    // Releases the watchers of a cuelist leaving the mirror, keeps its cues
    // for freeing later and deletes it.
    void Drop(std::unique_ptr<CPrxCuelist> cuelist);

    std::vector<std::unique_ptr<CPrxCuelist>> m_cuelists;
    // The dropped cues; those in front of m_droppedFreed are freed already.
    std::vector<std::unique_ptr<CPrxCue>> m_dropped;
    size_t m_droppedFreed = 0;
    CProxy* m_hub;
    const CPrxCuelistHolders* m_holders = nullptr;

    bool m_streamsOnDemand = false;
    CReadPacer m_reads;
};
