/*
 * Wraps the programmer view in a dark area and stretches the view over it at each layout.
 */
#include "gui/windows/main/AreaProgrammer.h"

#include "gui/windows/programmer/AreaViewProgrammer.h"

CAreaProgrammer::CAreaProgrammer(CArea2* parent, CProxyStagorin* hub) : CArea2(parent, false)
{
    SetName("CAreaProgrammer");
    SetBackgroundColour(CColourRgba(48, 48, 48, 255));
    m_view = CAreaViewProgrammer::CreateInto(this, hub);
}

CAreaProgrammer* CAreaProgrammer::CreateInto(CArea2* parent, CProxyStagorin* hub)
{
    auto* area = new CAreaProgrammer(parent, hub);
    // Without a parent the new area is returned unattached, and the caller has to place it.
    if (parent)
        parent->AddChild(area);
    return area;
}

void CAreaProgrammer::Layout()
{
    if (m_view)
        m_view->SetRect(CRect(0, 0, GetWidth(), GetHeight()));
}
