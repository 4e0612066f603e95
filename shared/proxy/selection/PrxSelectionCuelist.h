#pragma once
#include "proxy/selection/PrxSelection.h"
#include "proxy/selection/PrxSelectionSources.h"

// The mirror of the cuelist selection, object type 153: a cuelist is named
// by its position in the cue manager (index 0) and answered by the same
// position (index 1).
class CPrxSelectionCuelist : public CPrxSelection<CPrxCuelist>
{
public:
    explicit CPrxSelectionCuelist(CProxy* hub);

    // The cue-manager proxy attaches itself; without it no answer resolves
    // and nothing can be named.
    void SetSource(const CPrxCuelistSource* source) { m_source = source; }

    // Clear (12), and the mirror empties at once (NOTIFY_LIST when it held
    // entries), so that readers see the empty selection before the answer.
    void Clear() { ClearAll(); }
    // All (174): the engine selects every cuelist. Next (178) and Previous
    // (177) come with the selection template.
    void SelectAll() { All(); }

protected:
    CPrxCuelist* Resolve(const CMacro& answer) const override;
    bool Address(CPrxCuelist* item, int32_t command, CMacro& request) const override;
    CSubject* SubjectOf(CPrxCuelist* item) const override;

private:
    const CPrxCuelistSource* m_source = nullptr;
};
