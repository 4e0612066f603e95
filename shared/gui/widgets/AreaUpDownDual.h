#pragma once
#include "gui/widgets/AreaUpDownSingle.h"

// The two-digit spinner: a column of buttons stepping by 10 beside the
// column stepping by 1. A button that cannot step without leaving the range
// is disabled.
class CAreaUpDownDual : public CAreaUpDownSingle
{
public:
    explicit CAreaUpDownDual(CArea2* parent);
    static CAreaUpDownDual* CreateInto(CArea2* parent) { return new CAreaUpDownDual(parent); }

    void OnButton(CAreaButton* button) override;
    void UpdateButtons() override;
    void Layout() override;

    CAreaButtonSoft* GetTensUpButton() const { return m_tensUpButton; }
    CAreaButtonSoft* GetTensDownButton() const { return m_tensDownButton; }

private:
    CAreaButtonSoft* m_tensUpButton = nullptr;
    CAreaButtonSoft* m_tensDownButton = nullptr;
};
