#pragma once
#include "proxy/Selection.h"
#include "proxy/patterns/PrxPatternPage.h"

class CPrxPatternManager;

// The pattern pages the operator picked, on the user-interface side alone:
// nothing of it reaches the engine or the show. A page proxy that goes
// leaves it at once.
//
// User-interface thread only.
class CPrxSelectionPatternPage : public CSelection<CPrxPatternPage>
{
public:
    static constexpr uint32_t kLimit = 512;

    explicit CPrxSelectionPatternPage(CPrxPatternManager* manager);
    ~CPrxSelectionPatternPage() override;

    // The page after (before) the first selected one, wrapping at the ends,
    // or the first (last) page when none is selected, becomes the whole
    // selection. Nothing without pages.
    void SelectNext();
    void SelectPrevious();

private:
    void SelectStep(int32_t step);

    CPrxPatternManager* m_manager;
};
