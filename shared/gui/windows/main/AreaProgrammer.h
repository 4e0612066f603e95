#pragma once
#include "gui/Area2.h"

class CProxyStagorin;

// The holder of the on-screen programmer in the bottom band of the main
// screen: a plain dark area whose only child, the programmer view, fills it.
class CAreaProgrammer : public CArea2
{
public:
    CAreaProgrammer(CArea2* parent, CProxyStagorin* hub);
    static CAreaProgrammer* CreateInto(CArea2* parent, CProxyStagorin* hub);

    void Layout() override;

    CArea2* GetView() const { return m_view; }

private:
    CArea2* m_view = nullptr;
};
