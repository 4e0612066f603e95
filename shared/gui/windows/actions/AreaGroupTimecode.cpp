#include "gui/windows/actions/AreaGroupTimecode.h"

#include "gui/widgets/AreaLabel.h"

CAreaGroupTimecode::CAreaGroupTimecode(CArea2* parent) : CAreaGroup(parent, 200, 50)
{
    SetName("CAreaGroupTimecode");
    m_label = new CAreaLabel(this, false, false);
    m_label->SetAlignment(2);
    m_label->SetLabelFontSize(22);
    AddChild(m_label);
    SetTimecode(CTimecode());
}

void CAreaGroupTimecode::SetTimecode(const CTimecode& timecode)
{
    m_label->SetText(timecode.ToText(), false, false);
}

void CAreaGroupTimecode::Layout()
{
    CAreaGroup::Layout();
    m_label->SetRect(GetContentRect());
}
