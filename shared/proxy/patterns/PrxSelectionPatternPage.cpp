/*
 * Steps the page selection around the manager's list of pages, with both directions sharing
 * SelectStep.
 */
#include "proxy/patterns/PrxSelectionPatternPage.h"

#include "proxy/patterns/PrxPatternManager.h"

CPrxSelectionPatternPage::CPrxSelectionPatternPage(CPrxPatternManager* manager)
    : CSelection<CPrxPatternPage>(kLimit)
    , m_manager(manager)
{
}

CPrxSelectionPatternPage::~CPrxSelectionPatternPage() = default;

void CPrxSelectionPatternPage::SelectNext()
{
    SelectStep(1);
}

void CPrxSelectionPatternPage::SelectPrevious()
{
    SelectStep(-1);
}

void CPrxSelectionPatternPage::SelectStep(int32_t step)
{
    if (!m_manager)
        return;
    const auto count = static_cast<int32_t>(m_manager->GetPageCount());
    if (count == 0)
        return;
    const int32_t current = m_manager->IndexOfPage(GetItem(0));
    int32_t next = 0;
    // Without a current page, forward starts at 0 and backward at count - 1. Otherwise the
    // remainder wraps: with 3 pages, forward from 2 gives (2 + 1 + 3) % 3 = 0.
    if (current < 0)
        next = step > 0 ? 0 : count - 1;
    else
        next = (current + step + count) % count;
    Set(m_manager->GetPage(next));
}
