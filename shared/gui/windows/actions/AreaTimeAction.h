#pragma once
#include "gui/Area2.h"

class CAreaTimeSection;
class CProxyStagorin;
class CPrxAction;
class CPrxSelectionAction;

// One action on the timeline: a bar in black, blue while the action is
// selected and red while it runs, with a marker at the exact time its
// trigger waits for and its label. A press selects the action alone.
class CAreaTimeAction : public CArea2
{
public:
    CAreaTimeAction(CAreaTimeSection* section, CProxyStagorin* hub);
    ~CAreaTimeAction() override;

    void SetAction(CPrxAction* action);
    CPrxAction* GetAction() const { return m_action; }
    // Black, blue when selected, red while active.
    CColourRgba BarColour() const;
    // The marker's x for the action's time.
    std::int32_t MarkerX() const;

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnVisibilityChanged() override;
    void Draw(CBaseImage& view) override;

private:
    CAreaTimeSection* m_section;
    CPrxAction* m_action = nullptr;
    CPrxSelectionAction* m_selection;
    bool m_observing = false;
};
