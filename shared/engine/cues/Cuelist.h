#pragma once
#include "engine/EnginePart.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueTarget.h"
#include "engine/programmer/ProgrammerLinks.h"
#include "utils/cues/BaseCuelist.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CEngine;
class CFixtureManager;
class CFixtureSub;
class COptions;
class CProgrammer;
class CUnknownFeatures;
class TiXmlElement;
class TiXmlNode;

// The cues the engine's cue selection holds, in selection order, as the
// cuelist renumbers them.
class CCueSelectionLink
{
public:
    virtual uint32_t GetSelectedCueCount() const = 0;
    virtual CCue* GetSelectedCue(uint32_t position) const = 0;

protected:
    ~CCueSelectionLink() = default;
};

// The neighbours as they are named here: a fixture's ApplySource sets a
// target's contribution to an attribute stack, RemoveSource takes it off,
// RaiseSource brings it to the front, GetSourceValue reads the target's own
// and GetTopValue the latest LTP value; the options keep the times of new
// cues and cuelists in GetDelayTime, GetFadeInTime, GetFadeOutTime,
// GetWaitTime and GetReleaseTime (set through the matching setters); a
// value fades through its own Subtract, Scale and Add.
//
// One cuelist: numbered cues kept sorted, the targets their streams feed,
// the settings shared with its mirror and the state of its run. The cue
// manager owns it; playbacks drive it with Go, Go back, jumps, release and
// one tick per engine tick.
//
// Engine thread only.
class CCuelist : public CEnginePart, public CBaseCuelist, public CCuelistLink
{
public:
    enum State : uint32_t
    {
        Playing = 0,
        Paused = 1,
        Releasing = 2,
        Stopped = 3,
    };

    // Draws the next random cue: a number from 0 to RAND_MAX.
    using RandomSource = std::function<int()>;

    CCuelist(CEngine* engine, CEnginePart* cueManager, CFixtureManager* fixtures, COptions* options,
             const std::string& label, int32_t objectType);
    ~CCuelist() override;

    void OnMacro(const CMacro& macro) override;

    // What the cue manager tells its cuelists: their place in its list, and a
    // label no other cuelist has for a requested one. Without them the
    // place is -1 and a label is taken as it is.
    void SetIndexLookup(std::function<int32_t(const CCuelist*)> lookup) { m_indexLookup = std::move(lookup); }
    void SetUniqueLabel(std::function<std::string(const std::string&)> unique) { m_uniqueLabel = std::move(unique); }
    // The random repeat mode draws from here; rand() unless set.
    void SetRandomSource(RandomSource random) { m_random = std::move(random); }

    CEngine* GetEngine() const { return m_engine; }
    COptions* GetOptions() const { return m_options; }
    int32_t GetIndex() const;

    // Cues.
    uint32_t GetCount() const override { return static_cast<uint32_t>(m_cues.size()); }
    CCue* GetCue(uint32_t position) const override;
    // -1 for a cue that is not in the list, and for every cue while the cuelist goes.
    int32_t IndexOfCue(const CCue* cue) const;
    void RemoveCue(CCueLink* cue) override;
    void RemoveCue(CCue* cue);
    CCue* AddCue(int32_t position, bool record, bool quiet);
    // Numbers the cues 1.0, 2.0 ... in list order, as a show file written
    // and read back without numbers would.
    void NumberInOrder();
    void ClearCues();
    CCue* GetReleaseCue() const { return m_releaseCue.get(); }
    const std::vector<CCue*>& GetRunningCues() const { return m_running; }

    // Targets.
    uint32_t GetCountTarget() const { return static_cast<uint32_t>(m_targets.size()); }
    CCueTarget* GetTarget(int32_t position) const;
    int32_t IndexOfTarget(const CCueTarget* target) const;
    CCueTarget* FindTarget(const std::string& label) const;
    CCueTarget* FindTargetOfFixture(const CFixtureSub* fixture) const;
    CCueTarget* AddTarget(const std::string& label, bool quiet);
    CCueTarget* AddTargetOfFixture(CFixtureSub* fixture, bool quiet);
    void RemoveTarget(CCueTarget* target);
    // A target has values to apply again: the next tick's pass over the
    // targets is made whatever the level.
    void TargetMarked() { m_targetsApplied = false; }
    void ClearTargets();
    void RemoveUnusedTargets();
    // Of targets with the same label the last stays and takes the changes
    // it lacks from the others; true when any went. The changes it had of
    // its own beside theirs are counted into `changesDropped` when given.
    bool RemoveDuplicateTargets(size_t* changesDropped = nullptr);
    void RefreshTargets(CFixtureSub* fixture, bool quiet);
    void ForgetFixture(CFixtureSub* fixture);
    // A value a target holds from a cue change that refers to one of the
    // changed palettes (by number) takes that change's value again: the last
    // cue up to the current one that has a change of the feature for the
    // target is the one that set it.
    void RefreshPaletteValues(const std::vector<bool>& changedPalettes);

    // Settings.
    void SetLabel(const std::string& label);
    void SetRepeat(uint32_t mode);
    void SetPrecedence(uint32_t precedence);
    void SetChase(bool chase);
    void SetAttack(float attack);
    void SetReleaseTime(const CTime& time, bool quiet);
    void SetTempoDivider(uint32_t divider);
    float GetAttack() const { return m_attack; }
    float GetStepTime() const { return m_stepTime; }

    bool IsModified() const;
    void SetModified(bool modified);

    // Features.
    void RebuildFeatures();
    bool HasFeature(uint32_t feature) const;
    const std::vector<uint32_t>& GetFeatures() const;
    bool UsesFeature(uint32_t feature, int32_t targetPosition) const;
    uint32_t GetDominantFeature();
    CTime GetDuration() const;

    // Playbacks that hold the cuelist; the last to let go stops it.
    void AddHolder(uint32_t kind) { m_holders.push_back(kind); }
    void RemoveHolder(uint32_t kind);
    void ResolveActionReferences();

    // Recording the programmer.
    void RecordNewCue() override;
    void RecordInsertCue() override;
    void RecordReplaceCue(int32_t index) override;
    void RecordMergeCue(int32_t index) override;
    void RecordRemoveFromCue() override;
    void ApplyCurrentCue();

    // The run.
    uint32_t GetState() const { return m_state; }
    int32_t GetCurrentIndex() const override { return m_currentIndex; }
    bool GetWentBack() const { return m_wentBack; }
    bool IsBouncingBack() const { return m_bouncingBack != 0; }
    CCue* GetNewlyStartedCue() const { return m_newlyStarted; }
    void Jump(uint32_t position, bool snap);
    void Go();
    void GoBack();
    void Stop();
    void Release();
    void Tick(bool beatBreak, double period, float speed, float level, float speedOffset);
    void SetTicked(bool ticked) { m_ticked = ticked; }
    // Inside its tick: a cue's action is running.
    bool IsTicking() const { return m_ticking > 0; }
    void BeatStep(uint32_t step, float period);
    void SetStepPeriod(float period);
    CCue* NextCue(const CCue* cue);
    void TakeOver(CCueTarget* target, uint32_t feature, const CCue* cue);
    void RetimeCues();
    bool IsRunning(const CCue* cue) const;

    void SendNotification(uint32_t number);

    // A node that is no element reads as a cuelist in Loop mode.
    void ReadXml(const TiXmlNode* node, CUnknownFeatures* unknown = nullptr);
    // The same read of an element a piece at a time, for a cuelist too big
    // to be parsed whole: BeginReadXml with the element (its attributes),
    // ReadXmlPiece with each piece in file order (an element holding some
    // of the cuelist's child nodes), then EndReadXml. With `continued` the
    // piece's first "cues" holds the cues that follow those of the last
    // "cues" of the piece before; with `goesOn` its last "cues" goes on in
    // the next piece.
    void BeginReadXml(const TiXmlElement& element);
    void ReadXmlPiece(const TiXmlElement& piece, bool continued, bool goesOn, CUnknownFeatures* unknown);
    void EndReadXml(CUnknownFeatures* unknown);
    void WriteXml(TiXmlElement* element) const;

private:
    // The cues of one "cues" element as they are read, which may take
    // several pieces: the number a cue without one takes, and the numbers
    // refused.
    struct SCuesReading
    {
        CCueNumber expected{1, 0};
        CCue::SRefusedNumbers refused;
    };

    void HandleCuelistMacro(const CMacro& macro);
    void ReadTargets(const TiXmlElement* element);
    void BeginReadCues();
    void ReadCues(const TiXmlElement* element, CUnknownFeatures* unknown);
    // The "cues" element is read: one line counts the numbers refused, and
    // the cues are sorted.
    void EndReadCues();
    void SortCues();
    // Writes each cue's place from `from` on, after the list changed there.
    void PlaceCuesFrom(size_t from);
    void Renumber(const CCueNumber& start);
    // The next cue; without advance it only looks: no bounce turn, no draw.
    CCue* FollowingCue(const CCue* cue, bool advance);
    // The cue after the one given, going on (Go, and the end of a cue's run)
    // whatever the state.
    CCue* SuccessorOf(const CCue* cue);
    CCue* SuccessorOf(const CCue* cue, bool advance);
    void DropRunning();
    void ForgetDraws();
    // Frees the cue now, or after the tick when one runs.
    void Discard(std::unique_ptr<CCue> cue);
    void EnsureFeatures() const;
    void SetState(uint32_t state);
    void SetCurrentIndex(int32_t index);
    void MakeReleaseCue();
    void DeleteTargetAt(size_t position);
    int32_t RecordingIndex(int32_t index) const;
    CProgrammer* GetProgrammer() const;

    CEngine* m_engine;
    bool m_modified = true;
    CFixtureManager* m_fixtures;
    COptions* m_options;
    std::vector<std::unique_ptr<CCue>> m_cues;
    std::vector<CCue*> m_running;
    std::vector<std::unique_ptr<CCueTarget>> m_targets;
    // Every target was applied at this level and speed offset and none has
    // been marked since: a pass at the same ones would change nothing.
    bool m_targetsApplied = false;
    float m_appliedLevel = 0.0f;
    float m_appliedSpeedOffset = 0.0f;
    mutable std::vector<uint32_t> m_features;
    mutable bool m_featuresValid = true;
    // For each target position, the features (below 64) some cue sets there.
    mutable std::vector<uint64_t> m_featureMask;
    mutable bool m_featureMaskValid = false;
    std::vector<uint32_t> m_holders;
    float m_attack = 0.0f;
    float m_stepTime = 1.0f;
    uint32_t m_state = Stopped;
    int32_t m_currentIndex = -1;
    uint32_t m_bouncingBack = 0;
    bool m_wentBack = false;
    bool m_dominantValid = false;
    bool m_ticked = false;
    uint32_t m_dominant = 60;
    std::unique_ptr<CCue> m_releaseCue;
    CCue* m_newlyStarted = nullptr;
    // While the run ticks, a cue's action may remove cues, the one ticking
    // included: they leave the list at once and are freed once the tick ends.
    int32_t m_ticking = 0;
    std::vector<std::unique_ptr<CCue>> m_retiredCues;
    // Set while the cuelist goes: its cues go with it and are not looked
    // for, each one of a hundred thousand in all the others.
    bool m_releasing = false;
    // Set when Stop, Release, a jump or a removed cue changed the running
    // cues inside the tick's pass over them: the pass ends there.
    bool m_runInterrupted = false;
    std::function<int32_t(const CCuelist*)> m_indexLookup;
    std::function<std::string(const std::string&)> m_uniqueLabel;
    RandomSource m_random;
    // In Random mode the cue after a running one is drawn once, when it is
    // first asked for, and kept until that cue's run ends or is cut short.
    const CCue* m_drawnFor = nullptr;
    CCue* m_drawn = nullptr;
    // Wait cues started alongside a running cue (the running cue first): on
    // its end such a cue has run already and is not started again.
    std::vector<std::pair<const CCue*, CCue*>> m_alongside;
    // Set while a "cues" element is read in pieces.
    std::unique_ptr<SCuesReading> m_cuesReading;
};
