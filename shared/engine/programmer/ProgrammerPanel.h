#pragma once
#include <cstdint>

// What the programmer, the fixture selection and the command line use of
// the dashboard programmer: its buttons, its current attribute group and its
// refresh mark. The dashboard programmer implements it.
class CProgrammerPanel
{
public:
    // Buttons the programmer and the command line read or switch.
    static constexpr int32_t kKnockout = 1;
    static constexpr int32_t kDump = 3;
    static constexpr int32_t kShift = 4;
    static constexpr int32_t kRecord = 7;
    static constexpr int32_t kSwap = 10;
    // The attribute group that is no group.
    static constexpr int32_t kNoGroup = 8;

    virtual ~CProgrammerPanel() = default;
    // Whether button 0..19 is on; false above.
    virtual bool GetButton(int32_t button) const = 0;
    // 0 Beam .. 7 Frame, 8 none.
    virtual int32_t GetAttributeGroup() const = 0;
    // Switching a button to the state it has does nothing.
    virtual void SetButton(int32_t button, bool on) = 0;
    // Switches the button off with the panel's follow-ups.
    virtual void ReleaseButton(int32_t button) = 0;
    // Recompute the buttons and wheels from the programmer on the next tick.
    virtual void MarkForRefresh() = 0;
};
