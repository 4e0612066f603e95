#pragma once
#include <cstddef>
#include <cstdint>

// The grand master as the engine part and its mirror share it: one element,
// entry 0, whose lamp is the blackout flag, with its held flag and the
// grand master level (1.0 at start).
class CBaseDashboardMaster
{
public:
    virtual ~CBaseDashboardMaster() = default;

    // Stores the held flag of entry 0; the engine part and the mirror add
    // what pressing does.
    virtual void SetPressed(int32_t entry, bool state)
    {
        if (entry == 0)
            m_pressed = state;
    }

    bool IsOn() const { return m_on; }
    // False for any entry but 0.
    bool IsPressed(int32_t entry) const { return entry == 0 && m_pressed; }
    // 0 for any entry but 0.
    float GetLevel(int32_t entry) const { return entry == 0 ? m_level : 0.0f; }

protected:
    bool m_on = false;
    bool m_pressed = false;
    float m_level = 1.0f;
};
