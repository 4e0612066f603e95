#pragma once
#include "proxy/selection/PrxSelection.h"
#include "proxy/selection/PrxSelectionSources.h"

#include <vector>

class CPrxCuelist;

// The mirror of the cue selection, object type 154: a cue is named by its
// cuelist's position in the cue manager (index 0) and its own position in
// that cuelist (index 1); the engine answers where a selected cue sits in
// indexes 1 and 2. Selecting is no undo step.
//
// User-interface thread only.
class CPrxSelectionCue : public CPrxSelection<CPrxCue>
{
public:
    explicit CPrxSelectionCue(CProxy* hub);

    // The hub hands over its cue-manager proxy; without a source no answer
    // resolves and nothing can be named.
    void SetSource(const CPrxCueSource* source) { m_source = source; }
    const CPrxCueSource* GetSource() const { return m_source; }

    void HandleMacro(const CMacro& macro) { OnMacro(macro); }

    // Clear (12), and the mirror empties at once, as ClearAll does.
    void Clear() { ClearAll(); }
    // Clear first when the mirror is not empty, then one Add per cue.
    void SetList(const std::vector<CPrxCue*>& cues) override;
    // Every cue of the cuelist proxy in order; an empty list for none.
    void SelectAll(const CPrxCuelist* cuelist);
    // From the first entry: the cue after it in the cuelist proxy (the
    // first past the end or when it is not there); with no first entry the
    // first cue.
    void SelectNext(const CPrxCuelist* cuelist);
    // From the first entry: the cue before it (the last when it is the
    // first or not there); with no first entry the last cue.
    void SelectPrevious(const CPrxCuelist* cuelist);

protected:
    CPrxCue* Resolve(const CMacro& answer) const override;
    bool Address(CPrxCue* item, int32_t command, CMacro& request) const override;
    CSubject* SubjectOf(CPrxCue* item) const override;

private:
    // The position of the first entry's cue in the cuelist proxy; -1 when
    // there is none or it is not there.
    int32_t FirstPosition(const CPrxCuelist* cuelist) const;

    const CPrxCueSource* m_source = nullptr;
};
