#pragma once
#include "gui/widgets/AreaGroup.h"

#include <cstdint>

class CAreaButton;
class CAreaButtonSoft;
class CAreaColourSample;

// The "Colour" group of the action editor: a sample of the colour the touch
// panel gives the action's button, and "Change". A press on either tells
// the editor.
//
// User-interface thread only.
class CAreaActionColour : public CAreaGroup
{
public:
    using Callback = void (*)(void* owner, CAreaActionColour* group);

    explicit CAreaActionColour(CArea2* parent);

    void SetCallback(void* owner, Callback function)
    {
        m_owner = owner;
        m_callback = function;
    }
    void SetColour(const CColourRgba& colour);
    CAreaColourSample* GetSample() const { return m_sample; }
    CAreaButtonSoft* GetChangeButton() const { return m_change; }

    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnSample(void* owner, CAreaColourSample* sample, int button);
    void Report();

    CAreaColourSample* m_sample = nullptr;
    CAreaButtonSoft* m_change = nullptr;
    void* m_owner = nullptr;
    Callback m_callback = nullptr;
};
