#pragma once
#include "proxy/LabelContext.h"
#include "proxy/LabelledObject.h"
#include "proxy/Subject.h"
#include "utils/cues/BaseCuelist.h"
#include "utils/cues/CueNumber.h"
#include "utils/time/Time.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CObserver;
class CPrxCue;
class CPrxCueManager;
class CPrxClipCue;
class CPrxCueTarget;
class CWatchSet;

// The mirror of one cuelist: its settings, one cue proxy per engine cue and
// one target proxy per engine target, position for position, and the
// features its cues use. Macros of its cues (and their streams, changes and
// actions) go to the cue proxy at index 1, those of its targets to the
// target proxy at index 1. It is the list the rename dialog checks cue
// labels against.
//
// Every edit is one batch; the undoable ones carry their undo list. The
// cache changes only when the engine answers. User-interface thread only.
class CPrxCuelist : public CSubject, public CBaseCuelist, public CLabelledObject, public CLabelContext
{
public:
    // The feature the feature lists never hold; their getters answer it past
    // their end.
    static constexpr int32_t kNoFeature = 60;

    // The object type is CueList for the cuelists the manager mirrors.
    explicit CPrxCuelist(CPrxCueManager* manager, int32_t objectType = 47);
    // Deletes the cue and target proxies, the last first.
    ~CPrxCuelist() override;

    void OnMacro(const CMacro& macro);

    CPrxCueManager* GetManager() const { return m_manager; }
    int32_t GetObjectType() const { return m_objectType; }
    // The position in the manager; -1 without manager or for a cuelist that
    // is not an ordinary one.
    int32_t GetIndex() const;

    uint32_t GetCount() const { return static_cast<uint32_t>(m_cues.size()); }
    // Null out of range.
    CPrxCue* GetCue(uint32_t position) const;
    int32_t IndexOfCue(const CPrxCue* cue) const;
    uint32_t GetCountTarget() const { return static_cast<uint32_t>(m_targets.size()); }
    CPrxCueTarget* GetTarget(uint32_t position) const;
    int32_t IndexOfTarget(const CPrxCueTarget* target) const;

    std::string GetLabel() const override { return m_label; }
    int32_t GetCurrentIndex() const { return m_currentIndex; }
    uint32_t GetState() const { return m_state; }

    // The rename dialog's list: the cue labels in order.
    uint32_t GetLabelCount() const override { return GetCount(); }
    std::string GetLabelAt(uint32_t index) const override;
    CLabelledObject* FindLabelled(const std::string& label) const override;

    uint32_t GetCountFeature() const { return static_cast<uint32_t>(m_features.size()); }
    int32_t GetFeature(uint32_t position) const;
    // Every feature of every cue, each once, in cue order; observers hear 500.
    void RebuildFeatures();

    // Watch sets: every cue; every target.
    void ObserveCues(CObserver* area, CWatchSet* set);
    void ObserveTargets(CObserver* area, CWatchSet* set);

    // The edits.
    void SetLabel(const std::string& label) override;
    void SetRepeat(uint32_t mode);
    void SetPrecedence(uint32_t precedence);
    void SetChase(bool chase);
    void SetReleaseTime(const CTime& time);
    void AddTarget(const std::string& label);
    // Targets of other cuelists are skipped. The undo adds each target again
    // (behind the others) and gives its streams their changes back.
    void RemoveTargets(const std::vector<CPrxCueTarget*>& targets);
    void ClearTargets();
    void InsertCue(int32_t position);
    void AddCue(bool record);
    // Adds an empty cue at the position (past the end or -1 appends), the
    // targets the copy's previews name that the cuelist lacks, and gives
    // the new cue the copy's content, each preview going to the stream of
    // the target it names. The undo removes the cue and, by label, the
    // targets the paste added.
    void PasteCue(const CPrxClipCue& copy, int32_t position);
    // By position, the highest first; the undo puts every cue back at its
    // former position with its contents.
    void RemoveCues(const std::vector<CPrxCue*>& cues);
    void ClearCues();
    void Jump(uint32_t position);
    // Renumbers the selected cues from the number.
    void Renumber(const CCueNumber& start);

    // Appends to the undo list what rebuilds this cuelist's contents after
    // an add at the position.
    void WriteRestore(CMacroBatch& batch) const { WriteRestoreAt(batch, GetIndex()); }
    void WriteRestoreAt(CMacroBatch& batch, int32_t position) const;

    // Tells the observers of its cues and of their parts (the last cue
    // first) of the release and lets them go; cues nobody watches are passed
    // over. The targets and the cuelist itself tell theirs when it goes.
    void ReleaseWatchers();
    // Hands over its cues, emptied of watchers, for the manager to free a
    // few a frame; each no longer reaches this cuelist.
    std::vector<std::unique_ptr<CPrxCue>> TakeCues();

    // Through the manager; nothing without one or for an empty batch.
    void Send(const CMacroBatch& batch);
    void Send(CMacroBatch&& batch);
    // Reads of `count` items, index `index` counting up (CProxy::SendReads).
    void SendReads(const CMacro& first, int index, uint32_t count);
    // Reads a mirror asks for on hearing of a change, paced with the other
    // reads (CPrxCueManager::SendRequests).
    void SendRequests(CMacroBatch&& requests);

private:
    void HandleMacro(const CMacro& macro);
    void ResizeCues(uint32_t count, CMacroBatch& requests);
    void ResizeTargets(uint32_t count, CMacroBatch& requests);
    CMacro MakeMacro(int32_t command) const;
    template <typename T>
    void Store(T& field, const T& value, uint32_t notification);
    // One edit that sends only when the value differs from the cached one.
    void SendSetting(int32_t command, bool differs, const CMacro& forward, const CMacro& undo);

    CPrxCueManager* m_manager;
    int32_t m_objectType;
    std::vector<std::unique_ptr<CPrxCue>> m_cues;
    std::vector<std::unique_ptr<CPrxCueTarget>> m_targets;
    std::vector<int32_t> m_features;
    int32_t m_currentIndex = 0;
    uint32_t m_state = 3;
};
