#pragma once
#include <string>

class CArea2;
class CAreaButton;
class CPrxDashboardBank;

// The bank paging buttons both playback strips share: "up" works the bank
// dashboard's button 0 and "down" its button 1, and each shows as pressed
// while the pointer or the dashboard holds it.
class CPageButtons
{
public:
    // The two 40 x 40 buttons, "up" first, added to the parent.
    void Make(CArea2* parent, CPrxDashboardBank* dashboard);

    CAreaButton* GetUp() const { return m_up; }
    CAreaButton* GetDown() const { return m_down; }
    // Each button's held look from the pointer and the dashboard.
    void ShowHeld();

private:
    // A "button" with the skin image of the name at scale 32 as its icon.
    static CAreaButton* MakeButton(CArea2* parent, const std::string& imageName);
    static void OnPress(void* owner, CAreaButton* button);
    static void OnRelease(void* owner, CAreaButton* button);
    void OnButton(CAreaButton* button, bool press);

    CPrxDashboardBank* m_dashboard = nullptr;
    CAreaButton* m_up = nullptr;
    CAreaButton* m_down = nullptr;
    // The pointer holds the paging button: a refresh must not end the press.
    bool m_upHeld = false;
    bool m_downHeld = false;
};
