#pragma once
#include "proxy/Selection.h"
#include "proxy/patterns/PrxPattern.h"

class CPrxSelectionPatternPage;

// The patterns the operator picked, on the user-interface side alone:
// nothing of it reaches the engine or the show. A pattern proxy that goes
// leaves it at once.
//
// User-interface thread only.
class CPrxSelectionPattern : public CSelection<CPrxPattern>
{
public:
    static constexpr uint32_t kLimit = 512;

    // The page selection names the page whose patterns SelectNext and
    // SelectPrevious step through.
    explicit CPrxSelectionPattern(CPrxSelectionPatternPage* pages);
    ~CPrxSelectionPattern() override;

    // On the first selected page (else the page of the first selected
    // pattern): the pattern after (before) the first selected one, wrapping
    // at the ends, or the first (last) pattern when none of that page is
    // selected, becomes the whole selection. Nothing without such a page or
    // when it has no patterns.
    void SelectNext();
    void SelectPrevious();

private:
    void SelectStep(int32_t step);

    CPrxSelectionPatternPage* m_pages;
};
