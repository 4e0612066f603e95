/*
 * Shows the timecode source as the one lit button among four. SetSource and a button press both
 * store the number in m_source and relight the buttons through ShowSource, but only a press calls
 * the owner's callback.
 */
#include "gui/windows/options/GroupTimecodeSource.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/SoftButtons.h"

CGroupTimecodeSource::CGroupTimecodeSource(CArea2* parent) : CAreaGroup(parent, 400, 70)
{
    SetName("CGroupTimecodeSource");
    SetTitle("Timecode Source", true);
    m_buttons[0] = soft_buttons::Add(this, "Internal", true, "Internal", &CGroupTimecodeSource::OnButton);
    m_buttons[1] = soft_buttons::Add(this, "SMPTE", false, "SMPTE", &CGroupTimecodeSource::OnButton);
    m_buttons[2] = soft_buttons::Add(this, "MTC", false, "MTC", &CGroupTimecodeSource::OnButton);
    m_buttons[3] = soft_buttons::Add(this, "Art-Net", false, "Art-Net", &CGroupTimecodeSource::OnButton);
    // The initial source 4 matches no index from 0 to 3, so all buttons start unlit.
    ShowSource();
}

void CGroupTimecodeSource::SetSource(std::int32_t source)
{
    m_source = source;
    ShowSource();
}

void CGroupTimecodeSource::ShowSource()
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->SetOn(std::int32_t(i) == m_source);
}

void CGroupTimecodeSource::OnButton(void* owner, CAreaButton* button)
{
    auto* group = static_cast<CGroupTimecodeSource*>(owner);
    for (std::size_t i = 0; i < group->m_buttons.size(); ++i) {
        if (group->m_buttons[i] != button)
            continue;
        // Stored before the callback, so that GetSource already returns the new choice there.
        // Pressing the lit button again reports it again.
        group->m_source = std::int32_t(i);
        group->ShowSource();
        if (group->m_callback)
            group->m_callback(group->m_owner, group);
    }
}

void CGroupTimecodeSource::Layout()
{
    CAreaGroup::Layout();
    DistributeAreas({m_buttons[0], m_buttons[1], m_buttons[2], m_buttons[3]}, GetContentRect(), 4, true);
}
