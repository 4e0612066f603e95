#pragma once
#include "proxy/Selection.h"
#include "proxy/matrix/PrxMatrixMember.h"

class CPrxMatrix;

// The matrix members the operator picked, on the user-interface side alone:
// nothing of it reaches the engine or the show. A member proxy that goes
// leaves it at once.
//
// User-interface thread only.
class CPrxSelectionMatrixMember : public CSelection<CPrxMatrixMember>
{
public:
    static constexpr uint32_t kLimit = 512;

    explicit CPrxSelectionMatrixMember(CPrxMatrix* matrix);
    ~CPrxSelectionMatrixMember() override;

    // Every member, in list order.
    void SelectAll();
    // The member after (before) the first selected one, wrapping at the
    // ends, or the first (last) member when none is selected, becomes the
    // whole selection. Nothing without members.
    void SelectNext();
    void SelectPrevious();

private:
    void SelectStep(int32_t step);

    CPrxMatrix* m_matrix;
};
