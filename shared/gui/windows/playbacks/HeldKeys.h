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

    // A key press or release of the area's: `button` is the key's button
    // (-1 for a key that is not the area's, which stays unhandled). A key
    // held down repeats its press, and a release can end a press another
    // area took: the dashboard hears only the first press and the release
    // of a press it heard.
    template <class Dashboard>
    void Pass(int button, bool down, bool& handled, Dashboard* dashboard)
    {
        if (button < 0)
            return;
        handled = true;
        if (!(down ? Press(button) : Release(button)))
            return;
        if (dashboard)
            dashboard->SetPressed(button, down);
    }

private:
    std::bitset<kCount> m_held;
};
