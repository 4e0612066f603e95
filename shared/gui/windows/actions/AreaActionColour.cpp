/*
 * Joins a colour sample and a change button into one group, where a press on either ends in Report
 * and so in the one callback. The static handlers get the group back from the owner pointer
 * registered in the constructor.
 */
#include "gui/windows/actions/AreaActionColour.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaColourSample.h"
#include "gui/widgets/SoftButtons.h"

CAreaActionColour::CAreaActionColour(CArea2* parent) : CAreaGroup(parent, 200, 80)
{
    SetName("CAreaActionColour");
    SetTitle("Colour", true);
    m_sample = new CAreaColourSample(this);
    m_sample->SetName("colour sample");
    m_sample->SetOnPress(this, &CAreaActionColour::OnSample);
    AddChild(m_sample);
    m_change = soft_buttons::Add(this, "Change", true, "Change colour", &CAreaActionColour::OnButton);
}

void CAreaActionColour::SetColour(const CColourRgba& colour)
{
    // The sample holds the colour; the group keeps no copy.
    m_sample->SetTextColour(colour);
}

void CAreaActionColour::Report()
{
    // Presses are dropped while no callback is set.
    if (m_callback)
        m_callback(m_owner, this);
}

void CAreaActionColour::OnButton(void* owner, CAreaButton*)
{
    static_cast<CAreaActionColour*>(owner)->Report();
}

void CAreaActionColour::OnSample(void* owner, CAreaColourSample*, int)
{
    static_cast<CAreaActionColour*>(owner)->Report();
}

void CAreaActionColour::Layout()
{
    CAreaGroup::Layout();
    DistributeAreas({m_sample, m_change}, GetContentRect(), 4, true);
}
