/*
 * Steps the pattern selection around the patterns of one page, with both directions sharing
 * SelectStep.
 */
#include "proxy/patterns/PrxSelectionPattern.h"

#include "proxy/patterns/PrxPatternPage.h"
#include "proxy/patterns/PrxSelectionPatternPage.h"

CPrxSelectionPattern::CPrxSelectionPattern(CPrxSelectionPatternPage* pages)
    : CSelection<CPrxPattern>(kLimit)
    , m_pages(pages)
{
}

CPrxSelectionPattern::~CPrxSelectionPattern() = default;

void CPrxSelectionPattern::SelectNext()
{
    SelectStep(1);
}

void CPrxSelectionPattern::SelectPrevious()
{
    SelectStep(-1);
}

void CPrxSelectionPattern::SelectStep(int32_t step)
{
    CPrxPatternPage* page = m_pages ? m_pages->GetItem(0) : nullptr;
    if (!page && GetItem(0))
        page = GetItem(0)->GetPage();
    if (!page)
        return;
    const auto count = static_cast<int32_t>(page->GetPatternCount());
    if (count == 0)
        return;
    const int32_t current = page->IndexOfPattern(GetItem(0));
    int32_t next = 0;
    // No current position means entering from the end the step comes from. Otherwise adding count
    // keeps the remainder from going negative: with 4 patterns, stepping back from 0 gives (0 - 1
    // + 4) % 4 = 3.
    if (current < 0)
        next = step > 0 ? 0 : count - 1;
    else
        next = (current + step + count) % count;
    Set(page->GetPattern(next));
}
