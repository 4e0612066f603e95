#pragma once
#include <cstdint>
#include <string>

#include "utils/actions/ActionNames.h"
#include "utils/colour/ColourRgba.h"

// The data of an action that the engine's action and its user-interface
// mirror share: how the touch panel shows it, its label and colour, and its
// learn, active and confirm flags.
class CBaseAction
{
public:
    static CColourRgba DefaultColour() { return CColourRgba::CColourRgbaOfRgba(208, 208, 208, 255); }

    std::int32_t GetType() const { return m_type; }
    const std::string& GetLabel() const { return m_label; }
    CColourRgba GetColour() const { return m_colour; }
    bool GetLearn() const { return m_learn; }
    bool GetActive() const { return m_active; }
    bool GetConfirm() const { return m_confirm; }

protected:
    std::int32_t m_type = kActionTouchTypeUnknown;
    std::string m_label;
    CColourRgba m_colour = DefaultColour();
    bool m_learn = false;
    bool m_active = false;
    bool m_confirm = false;
};
