#pragma once
#include "gui/Area2.h"
#include "gui/windows/playbacks/PageButtons.h"
#include "gui/windows/playbacks/HeldKeys.h"

#include <cstdint>
#include <vector>

class CAreaButton;
class CAreaDisplayPlayback;
class CAreaPlaybackFader;
class CAreaSelection;
class CAreaTempo;
class CProxyStagorin;
class CPrxDashboardBank;

// The fader strip of the main screen: the playback display of the fader
// bank, the bank paging buttons, the selection strip, the tempo area and
// eight playback faders, all working the dashboards as a remote panel does.
// Page Up and Page Down page the bank.
class CAreaBankFader : public CArea2
{
public:
    static constexpr std::int32_t kPageButtonSide = 40;

    CAreaBankFader(CArea2* parent, CProxyStagorin* hub);
    static CAreaBankFader* CreateInto(CArea2* parent, CProxyStagorin* hub);
    ~CAreaBankFader() override = default;

    // Any notification of the bank dashboard: the faders are bound again to
    // its playback dashboards and the paging buttons show their held state.
    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    // The strip's keys (Page Up and Down here, the arrows in the selection
    // strip, Tab and Pause in the tempo area) are the last of the main
    // screen's key table: the tree's own routing passes the strip by, and
    // the main area offers it a key only when no other area took it, so an
    // open dialog or the shown page window always has its keys first.
    void KeyDown(int key, bool& handled) override {}
    void KeyUp(int key, bool& handled) override {}
    void OfferKey(int key, bool down, bool& handled);
    // Whether the keyboard holds one of the strip's keys: its release
    // belongs to the strip, whoever takes keys now.
    bool HoldsKey(int key) const;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

    CAreaDisplayPlayback* GetDisplay() const { return m_display; }
    CAreaButton* GetUpButton() const { return m_up; }
    CAreaButton* GetDownButton() const { return m_down; }
    CAreaTempo* GetTempo() const { return m_tempo; }
    CAreaSelection* GetSelection() const { return m_selection; }
    CAreaPlaybackFader* GetFader(int position) const;
    // The width of a standard LED button, by which the strip decides on its
    // third empty slot.
    std::int32_t GetLedButtonWidth() const { return m_ledWidth; }

private:
    // 0 for Page Up, 1 for Page Down, -1 for other keys.
    static int ButtonOfKey(int key);

    CPrxDashboardBank* m_dashboard;
    CAreaDisplayPlayback* m_display = nullptr;
    CAreaButton* m_up = nullptr;
    CAreaButton* m_down = nullptr;
    CAreaTempo* m_tempo = nullptr;
    CAreaSelection* m_selection = nullptr;
    std::vector<CAreaPlaybackFader*> m_faders;
    std::int32_t m_ledWidth = 0;
    CPageButtons m_pages;
    CHeldKeys m_heldKeys;
};
