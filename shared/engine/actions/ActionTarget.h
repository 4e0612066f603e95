#pragma once

// What an action is aimed at. Nothing fills it: it holds no fixture and its
// mode stays "the linked fixtures" for the action's life; only its modified
// flag follows the action's.
class CActionTarget
{
public:
    static constexpr int kModeLinkedFixtures = 0;

    int GetMode() const { return kModeLinkedFixtures; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

private:
    bool m_modified = false;
};
