/*
 * Extends the single spinner with a second pair of buttons that step by 10. OnButton() turns the
 * pressed button into a signed step and hands it to the base's StepAndReport(), which moves the
 * counter, calls UpdateButtons() here and then informs the owner. Layout() puts the button pairs
 * in the top and bottom rows, with the counter between them.
 */
#include "gui/widgets/AreaUpDownDual.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCounter.h"

#include <cstdint>

CAreaUpDownDual::CAreaUpDownDual(CArea2* parent) : CAreaUpDownSingle(parent)
{
    GetCounter()->SetDigits(2);
    m_tensUpButton = MakeStepButton(true);
    m_tensDownButton = MakeStepButton(false);
    SetFontSize(50);
    // A virtual call made in the base's constructor stays in the base, so the tens buttons get
    // their first state here.
    UpdateButtons();
    SetHeight(160);
    SetWidth(156);
}

void CAreaUpDownDual::OnButton(CAreaButton* button)
{
    // An unknown button leaves 0, which moves nothing but is still reported.
    std::int32_t delta = 0;
    if (button == m_tensUpButton)
        delta = 10;
    else if (button == GetUpButton())
        delta = 1;
    else if (button == m_tensDownButton)
        delta = -10;
    else if (button == GetDownButton())
        delta = -1;
    StepAndReport(delta);
}

void CAreaUpDownDual::UpdateButtons()
{
    // Called from the base's constructor too, before the tens buttons exist.
    if (!m_tensUpButton || !m_tensDownButton)
        return;
    const std::uint32_t v = GetCounter()->GetValue();
    const auto minimum = static_cast<std::uint32_t>(GetCounter()->GetMinimum());
    const auto maximum = static_cast<std::uint32_t>(GetCounter()->GetMaximum());
    // Enabled while a full step fits: with a maximum of 59, 49 may still go to 59 but 50 may not.
    // Likewise, with a minimum of 1, stepping down by 10 is possible from 11.
    m_tensUpButton->SetEnabled(v < maximum - 9);
    GetUpButton()->SetEnabled(v < maximum);
    GetDownButton()->SetEnabled(v > minimum);
    m_tensDownButton->SetEnabled(v > minimum + 9);
}

void CAreaUpDownDual::Layout()
{
    // Sizes set while the base is built lay out before every button exists.
    if (!m_tensDownButton)
        return;
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    DistributeAreas({m_tensUpButton, GetUpButton()}, CRect(0, 0, w, kRowHeight), 0, true);
    DistributeAreas({m_tensDownButton, GetDownButton()}, CRect(0, h - kRowHeight, w, kRowHeight), 0, true);
    for (CAreaButtonSoft* button : {m_tensUpButton, GetUpButton(), m_tensDownButton, GetDownButton()})
        button->SetIconMaxHeight(kRowHeight / 2);
    // Must follow the distribution above, because it takes its left edge and width from the
    // buttons just placed.
    GetCounter()->SetRect(
        CRect(m_tensUpButton->GetX(), kRowHeight, 2 * GetDownButton()->GetWidth(), h - 2 * kRowHeight));
}
