#pragma once
#include "engine/EnginePart.h"
#include "engine/cues/Cuelist.h"

#include <cstdint>
#include <vector>

class CCue;
class CCueManager;
class CCuelist;

// The selected cues of the whole show, object type 154, in the order they
// were selected, each at most once; they may belong to several cuelists. A
// cue is named by its cuelist's position in the cue manager (index 0) and
// its own position in that cuelist (index 1). Every change of the list ends
// with one count report: GetCount with the number of selected cues, sent up
// as a batch. The cuelists renumber the selected cues through it, and a cue
// that is deleted leaves it.
//
// Engine thread only. Until it is bound to the cue manager, commands that
// name a cuelist or a cue do nothing.
class CSelectionCue : public CEnginePart, public CCueSelectionLink
{
public:
    explicit CSelectionCue(CEnginePart* parent);

    void OnMacro(const CMacro& macro) override;

    // The engine's initialisation and shutdown.
    void Bind(CCueManager* manager) { m_manager = manager; }
    void Unbind() { m_manager = nullptr; }
    CCueManager* GetManager() const { return m_manager; }

    uint32_t GetCount() const { return static_cast<uint32_t>(m_cues.size()); }
    // Null out of range.
    CCue* GetItem(int32_t position) const;
    bool Contains(const CCue* cue) const;

    // A selected or null cue changes nothing; otherwise it is appended and,
    // unless silent, the count reported.
    void Add(CCue* cue, bool silent = false);
    // A selected cue is taken out (the others keep their order) and the
    // count reported; otherwise nothing.
    void Remove(CCue* cue);
    void Toggle(CCue* cue);
    // A selection that is not empty is emptied and reported (0); then the
    // cue is added.
    void Set(CCue* cue);
    // When not empty: emptied and reported.
    void Clear();
    // Every cue of the cuelist, in order, reported once.
    void SelectAll(CCuelist* cuelist);
    // One selected: the cue before it in the cuelist, the last one when it
    // is the first or of another cuelist. Several: the last selected. None:
    // the cuelist's last cue. Nothing when that cue does not exist.
    void SelectPrevious(CCuelist* cuelist);
    // One selected: the cue after it, the first one past the end or for a
    // cue of another cuelist. Several: the first selected. None: the first
    // cue.
    void SelectNext(CCuelist* cuelist);
    void ReportCount();

    // What a cuelist renumbers.
    uint32_t GetSelectedCueCount() const override { return GetCount(); }
    CCue* GetSelectedCue(uint32_t position) const override;

private:
    friend struct SelectionCommands;

    CCuelist* FindCuelist(const CMacro& macro) const;
    CCue* FindCue(const CMacro& macro) const;
    // The selection commands.
    void ReplyCount(const CMacro& request);
    CCue* Named(const CMacro& macro, int32_t) const { return FindCue(macro); }
    void ClearByCommand() { Clear(); }
    // A cue nothing names leaves the selection as it is.
    void SetByCommand(CCue* cue);
    void SelectAllByCommand(const CMacro& macro) { SelectAll(FindCuelist(macro)); }
    void StepByCommand(const CMacro& macro, bool next);
    void ReplyIndex(const CMacro& request);

    CCueManager* m_manager = nullptr;
    std::vector<CCue*> m_cues;
};
