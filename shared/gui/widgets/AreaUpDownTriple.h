#pragma once
#include "gui/widgets/AreaUpDownSingle.h"

// The three-digit spinner: columns of buttons stepping by 100, 10 and 1.
// Its buttons stay enabled; steps past an end wrap or stop at it.
class CAreaUpDownTriple : public CAreaUpDownSingle
{
public:
    explicit CAreaUpDownTriple(CArea2* parent);
    static CAreaUpDownTriple* CreateInto(CArea2* parent) { return new CAreaUpDownTriple(parent); }

    void OnButton(CAreaButton* button) override;
    void UpdateButtons() override {}
    void Layout() override;

    CAreaButtonSoft* GetHundredsUpButton() const { return m_hundredsUpButton; }
    CAreaButtonSoft* GetTensUpButton() const { return m_tensUpButton; }
    CAreaButtonSoft* GetHundredsDownButton() const { return m_hundredsDownButton; }
    CAreaButtonSoft* GetTensDownButton() const { return m_tensDownButton; }

private:
    CAreaButtonSoft* m_hundredsUpButton = nullptr;
    CAreaButtonSoft* m_tensUpButton = nullptr;
    CAreaButtonSoft* m_hundredsDownButton = nullptr;
    CAreaButtonSoft* m_tensDownButton = nullptr;
};
