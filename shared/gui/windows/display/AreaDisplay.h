#pragma once
#include "gui/Area2.h"

#include <array>
#include <cstdint>
#include <functional>

class CAreaButtonLed;
class CAreaImage;
class CDialogPower;
class CDialogProgress;
class CDisplayLinks;
class CProxyStagorin;
class CWindow;
class CPrxDashboardDisplay;
class CPrxFileManager;

// The upper part of the main screen: a row of twelve tab buttons and, below
// them, the windows of the desk, of which at most one is visible: the one of
// the display dashboard's current page. The dashboard holds the tabs and
// pages in the engine, so that remote panels and the screen share them; the
// display area forwards tab presses and F1 to F12 to it and follows it. It
// also shows the desk's status dialogs: power, show loading, recording and
// the rename dialog a remote panel asks for.
//
// Every window has its page and a place here; a place whose window is not
// part of the program yet stays empty, and its page shows nothing.
class CAreaDisplay : public CArea2
{
public:
    static constexpr int kTabCount = 12;
    static constexpr std::int32_t kNoPage = 33;
    // The tab of the desk's Power button.
    static constexpr std::int32_t kPowerTab = 12;
    // The close code with which a window asks to go back one page.
    static constexpr std::int32_t kBackCode = 13;

    // A window of the display area and the page on which it is visible.
    struct SWindowPlace
    {
        const char* name;
        std::int32_t page;
        CArea2* window;
    };

    CAreaDisplay(CArea2* parent, CProxyStagorin* hub);
    ~CAreaDisplay() override;

    // The links of the subsystems that build on the display area; null
    // removes them. Display areas made afterwards use them.
    static void SetLinks(CDisplayLinks* links);
    static CDisplayLinks* GetLinks();

    // Answers whether this desk's own Power button is held; without it the
    // power dialog never opens.
    void SetPowerHeldQuery(std::function<bool()> query) { m_powerHeld = std::move(query); }

    // Shows the window of the dashboard's page (33, none, while the display
    // area is hidden) and hides every other one. A window hidden lets go of
    // its pictures; kReturnMemorySeconds later the memory they took goes
    // back to the system.
    void ShowPage();
    static constexpr double kReturnMemorySeconds = 2.0;
    // Seconds until freed memory goes back to the system; 0 when nothing waits.
    double GetReturnMemoryIn() const { return m_returnMemoryIn; }
    // Tab lamps, user-tab captions and enabled states from the dashboard.
    void RefreshButtons();
    // Where every window stands: under the tab row, 10 pixels short of the bottom.
    CRect GetWindowRect() const;
    // The page ShowPage last used.
    std::int32_t GetShownPage() const { return m_shownPage; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnTick(double seconds) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void PaintChildBackground(CArea2* child) override;

    // Index = the tab number sent to the display dashboard.
    CAreaButtonLed* GetTab(int index) const;
    CAreaImage* GetLogo() const { return m_logo; }
    const std::array<SWindowPlace, 32>& GetWindows() const { return m_windows; }
    CDialogPower* GetPowerDialog() const { return m_powerDialog; }
    CDialogProgress* GetProgressDialog() const { return m_progressDialog; }
    CArea2* GetRecordingDialog() const { return m_recordingDialog; }
    CArea2* GetRenameDialog() const { return m_renameDialog; }

private:
    static void OnTabPress(void* owner, CAreaButtonLed* button, int pointerButton);
    static void OnTabRelease(void* owner, CAreaButtonLed* button);
    static void OnWindowClosed(void* owner, CWindow* window);
    void OnTabButton(CAreaButtonLed* button);
    void SetCaptions();
    void OnDashboard(std::uint32_t notification);
    void UpdatePowerDialog();
    void UpdateProgressDialog();
    void UpdateRecordingDialog();
    void OnRenameRequest();
    // The tab index of an F-key, -1 for any other key.
    static int TabOfKey(int key);

    CProxyStagorin* m_hub;
    CPrxDashboardDisplay* m_dashboard;
    CPrxFileManager* m_fileManager;
    CDisplayLinks* m_links;
    std::array<CAreaButtonLed*, kTabCount> m_tabs{};
    std::array<SWindowPlace, 32> m_windows;
    CAreaImage* m_logo = nullptr;
    CDialogPower* m_powerDialog = nullptr;
    CDialogProgress* m_progressDialog = nullptr;
    CArea2* m_recordingDialog = nullptr;
    CArea2* m_renameDialog = nullptr;
    std::function<bool()> m_powerHeld;
    std::int32_t m_shownPage = kNoPage;
    double m_returnMemoryIn = 0.0;
};
