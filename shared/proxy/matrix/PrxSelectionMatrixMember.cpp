/*
 * Turns select-all and stepping into calls on the base selection, with the matrix's member list
 * giving the order.
 */
#include "proxy/matrix/PrxSelectionMatrixMember.h"

#include "proxy/matrix/PrxMatrix.h"

CPrxSelectionMatrixMember::CPrxSelectionMatrixMember(CPrxMatrix* matrix)
    : CSelection<CPrxMatrixMember>(kLimit)
    , m_matrix(matrix)
{
}

CPrxSelectionMatrixMember::~CPrxSelectionMatrixMember() = default;

void CPrxSelectionMatrixMember::SelectAll()
{
    if (!m_matrix)
        return;
    std::vector<CPrxMatrixMember*> members;
    for (uint32_t i = 0; i < m_matrix->GetMemberCount(); ++i)
        members.push_back(m_matrix->GetMember(static_cast<int32_t>(i)));
    SetList(members);
}

void CPrxSelectionMatrixMember::SelectNext()
{
    SelectStep(1);
}

void CPrxSelectionMatrixMember::SelectPrevious()
{
    SelectStep(-1);
}

void CPrxSelectionMatrixMember::SelectStep(int32_t step)
{
    if (!m_matrix)
        return;
    const auto count = static_cast<int32_t>(m_matrix->GetMemberCount());
    // Also keeps the modulo below from dividing by zero.
    if (count == 0)
        return;
    const int32_t current = m_matrix->IndexOfMember(GetItem(0));
    int32_t next = 0;
    // Adding count before the modulo keeps the result from going negative: with 5 members,
    // stepping back from 0 gives (0 - 1 + 5) % 5 = 4.
    if (current < 0)
        next = step > 0 ? 0 : count - 1;
    else
        next = (current + step + count) % count;
    Set(m_matrix->GetMember(next));
}
