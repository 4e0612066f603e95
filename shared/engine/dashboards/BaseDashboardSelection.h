#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The selection buttons as the engine part and its mirror share them:
// 0 previous, 1 next, 2 all, 3 none, 4 and 5 without action. Nothing lights
// a lamp; the lamps stay false.
class CBaseDashboardSelection
{
public:
    static constexpr int32_t kButtonCount = 6;

    virtual ~CBaseDashboardSelection() = default;

    // Stores the held flag; the engine part and the mirror add what pressing does.
    virtual void SetPressed(int32_t button, bool state)
    {
        if (IsButton(button))
            m_pressed[static_cast<size_t>(button)] = state;
    }

    // False above button 5.
    bool IsLit(int32_t button) const { return IsButton(button) && m_lit[static_cast<size_t>(button)]; }
    bool IsPressed(int32_t button) const { return IsButton(button) && m_pressed[static_cast<size_t>(button)]; }

    static bool IsButton(int32_t button) { return button >= 0 && button < kButtonCount; }

protected:
    std::array<bool, kButtonCount> m_lit{};
    std::array<bool, kButtonCount> m_pressed{};
};
