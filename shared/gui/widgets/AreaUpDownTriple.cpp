/*
 * Builds a three-digit counter between two rows of step buttons and turns each click into a step
 * of 100, 10 or 1. The ones column reuses the base's two buttons, the other four are made here,
 * and all six click into OnButton, which hands the signed step to the base.
 */
#include "gui/widgets/AreaUpDownTriple.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCounter.h"

#include <cstdint>

CAreaUpDownTriple::CAreaUpDownTriple(CArea2* parent) : CAreaUpDownSingle(parent)
{
    GetCounter()->SetDigits(3);
    m_hundredsUpButton = MakeStepButton(true);
    m_tensUpButton = MakeStepButton(true);
    m_hundredsDownButton = MakeStepButton(false);
    // Keep this the last button made: Layout takes this pointer being set as the sign that all six
    // exist.
    m_tensDownButton = MakeStepButton(false);
    SetFontSize(50);
    SetHeight(240);
    SetWidth(236);
}

void CAreaUpDownTriple::OnButton(CAreaButton* button)
{
    std::int32_t delta = 0;
    if (button == m_hundredsUpButton)
        delta = 100;
    else if (button == m_tensUpButton)
        delta = 10;
    else if (button == GetUpButton())
        delta = 1;
    else if (button == m_hundredsDownButton)
        delta = -100;
    else if (button == m_tensDownButton)
        delta = -10;
    else if (button == GetDownButton())
        delta = -1;
    StepAndReport(delta);
}

void CAreaUpDownTriple::Layout()
{
    // Sizes set while the base is built lay out before every button exists.
    if (!m_tensDownButton)
        return;
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    DistributeAreas({m_hundredsUpButton, m_tensUpButton, GetUpButton()}, CRect(0, 0, w, kRowHeight), 0, true);
    DistributeAreas({m_hundredsDownButton, m_tensDownButton, GetDownButton()}, CRect(0, h - kRowHeight, w, kRowHeight),
                    0, true);
    for (CAreaButtonSoft* button : {m_hundredsUpButton, m_tensUpButton, GetUpButton(), m_hundredsDownButton,
                                    m_tensDownButton, GetDownButton()})
        button->SetIconMaxHeight(kRowHeight / 2);
    // At the constructor's height of 240 the counter starts at 40 and is 160 high, between the
    // button rows.
    GetCounter()->SetRect(
        CRect(m_hundredsUpButton->GetX(), kRowHeight, 3 * GetDownButton()->GetWidth(), h - 2 * kRowHeight));
}
