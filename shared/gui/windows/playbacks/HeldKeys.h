#pragma once
#include <bitset>

// Which of a strip's key buttons the keyboard holds, so that a key's
// repeated presses while held reach the dashboard as one press.
class CHeldKeys
{
public:
    static constexpr int kCount = 8;

    // True when the button was not held before.
    bool Press(int button)
    {
        if (button < 0 || button >= kCount || m_held.test(static_cast<std::size_t>(button)))
            return false;
        m_held.set(static_cast<std::size_t>(button));
        return true;
    }
    bool IsHeld(int button) const
    {
        return button >= 0 && button < kCount && m_held.test(static_cast<std::size_t>(button));
    }
    // True when the button was held.
    bool Release(int button)
    {
        if (button < 0 || button >= kCount || !m_held.test(static_cast<std::size_t>(button)))
            return false;
        m_held.reset(static_cast<std::size_t>(button));
        return true;
    }

private:
    std::bitset<kCount> m_held;
};
