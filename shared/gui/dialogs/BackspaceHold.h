#pragma once

// A Backspace held down in a dialog for a second clears its field once; a
// new press starts a new count. Feed it the key presses and the frame ticks.
class CBackspaceHold
{
public:
    void Press()
    {
        m_seconds = 0;
        m_held = true;
    }
    void Release() { m_held = false; }
    // Whether this tick completes the second.
    bool Tick(double seconds)
    {
        if (!m_held || m_seconds >= 1)
            return false;
        m_seconds += static_cast<float>(seconds);
        return m_seconds >= 1;
    }

private:
    float m_seconds = 0;
    bool m_held = false;
};
