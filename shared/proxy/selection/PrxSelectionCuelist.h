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

protected:
    CPrxCuelist* Resolve(const CMacro& answer) const override;
    bool Address(CPrxCuelist* item, int32_t command, CMacro& request) const override;
    CSubject* SubjectOf(CPrxCuelist* item) const override;

private:
    const CPrxCuelistSource* m_source = nullptr;
};
