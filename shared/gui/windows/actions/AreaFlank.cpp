/*
 * Shows one of three flanks as a lit button and reports presses. SetFlank and a press both store
 * the index and let ShowFlank set the three buttons from it, but a press also runs the callback.
 */
#include "gui/windows/actions/AreaFlank.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/SoftButtons.h"

CAreaFlank::CAreaFlank(CArea2* parent) : CAreaGroup(parent, 200, 80)
{
    SetName("CAreaFlank");
    SetTitle("Flank", true);
    m_buttons[0] = soft_buttons::Add(this, "On Change", true, "On Change", &CAreaFlank::OnButton);
    m_buttons[1] = soft_buttons::Add(this, "On Down", true, "On Down", &CAreaFlank::OnButton);
    m_buttons[2] = soft_buttons::Add(this, "On Up", true, "On Up", &CAreaFlank::OnButton);
    // Three to a row in the editor's 200-pixel column: a smaller font lets
    // each word of their captions fit.
    for (CAreaButtonSoft* button : m_buttons)
        button->SetFontSize(12);
    ShowFlank();
}

// Any value is stored as given; one that matches no index, such as the initial 3, turns all three
// buttons off.
void CAreaFlank::SetFlank(std::int32_t flank)
{
    m_flank = flank;
    ShowFlank();
}

void CAreaFlank::ShowFlank()
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->SetOn(std::int32_t(i) == m_flank);
}

void CAreaFlank::OnButton(void* owner, CAreaButton* button)
{
    auto* group = static_cast<CAreaFlank*>(owner);
    for (std::size_t i = 0; i < group->m_buttons.size(); ++i) {
        if (group->m_buttons[i] != button)
            continue;
        // Stored and shown before the callback runs, so that the owner reads the new flank from
        // GetFlank.
        group->m_flank = std::int32_t(i);
        group->ShowFlank();
        if (group->m_callback)
            group->m_callback(group->m_owner, group);
    }
}

void CAreaFlank::Layout()
{
    CAreaGroup::Layout();
    DistributeAreas({m_buttons[0], m_buttons[1], m_buttons[2]}, GetContentRect(), 4, true);
}
