#pragma once
#include "gui/Area2.h"
#include "gui/windows/playbacks/PageButtons.h"

#include <cstdint>
#include <vector>

class CAreaButton;
class CAreaDisplayPlayback;
class CAreaPlaybackButton;
class CProxyStagorin;
class CPrxDashboardBank;

// The button strip above the mid section: the playback display of the
// button bank, eight playback buttons and the bank paging buttons. Its
// height follows from the display and the paging buttons; its width from
// its parent. It has no keys.
class CAreaBankButton : public CArea2
{
public:
    CAreaBankButton(CArea2* parent, CProxyStagorin* hub);
    static CAreaBankButton* CreateInto(CArea2* parent, CProxyStagorin* hub);
    ~CAreaBankButton() override = default;

    // 0 and 171 bind the buttons again; 700 and above show the paging
    // buttons' held state; other numbers change nothing.
    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void Layout() override;

    CAreaDisplayPlayback* GetDisplay() const { return m_display; }
    CAreaButton* GetUpButton() const { return m_up; }
    CAreaButton* GetDownButton() const { return m_down; }
    CAreaPlaybackButton* GetButton(int position) const;

private:
    void BindPlaybacks();
    void ShowHeld();

    CPrxDashboardBank* m_dashboard;
    std::vector<CAreaPlaybackButton*> m_buttons;
    CAreaDisplayPlayback* m_display = nullptr;
    CAreaButton* m_up = nullptr;
    CAreaButton* m_down = nullptr;
    CPageButtons m_pages;
};
