#pragma once
#include "gui/Area2.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaFaderSoft;
class CAreaGrid;
class CDialogPlaybackAssignment;
class CDialogPlaybackBundle;
class CDialogPlaybackFunction;
class CPreviewCuelist;
class CProxyStagorin;
class CPrxCueManager;
class CPrxDashboardBank;
class CPrxDashboardDisplay;
class CPrxDashboardPlayback;
class CPrxOptions;
class CPrxPlayback;
class CPrxPlaybackManager;
class CPrxSelectionCuelist;

// Display page 17: one playback, the one the display dashboard has chosen
// (a kind and a position in the bank its bank dashboard shows). Its stored
// settings (bundle, background, fader start, the two button functions) are
// edited through the playback mirror; its speed, attack and effect-rate
// faders and its three run buttons (right, left, stop) act through the
// playback dashboard, exactly as a remote panel's controls do. The cuelist
// the dashboard names is shown as a preview.
class CWindowPlayback : public CArea2
{
public:
    // The run buttons, numbered as the dashboard's buttons less one.
    enum ERunButton : std::int32_t { kRight, kLeft, kStop, kRunButtonCount };
    enum EButton : std::int32_t { kAssign, kSetBundle, kClear, kEditCuelist, kBankSafe, kClose, kButtonCount };
    enum EFader : std::int32_t { kSpeed, kAttack, kFxRate, kFaderCount };
    static constexpr std::int32_t kCuelistPage = 7;

    CWindowPlayback(CArea2* parent, CProxyStagorin* hub);
    static CWindowPlayback* CreateInto(CArea2* parent, CProxyStagorin* hub);
    ~CWindowPlayback() override;

    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    CAreaButtonSoft* GetButton(EButton button) const { return m_buttons[std::size_t(button)]; }
    CAreaButtonSoft* GetRunButton(ERunButton button) const { return m_runButtons[std::size_t(button)]; }
    CAreaFaderSoft* GetFader(EFader fader) const { return m_faders[std::size_t(fader)]; }
    CAreaGrid* GetGrid() const { return m_grid; }
    CPreviewCuelist* GetPreview() const { return m_preview; }
    // The dialogs open over the window; null while closed.
    CDialogPlaybackBundle* GetBundleDialog() const { return m_bundleDialog; }
    CDialogPlaybackAssignment* GetAssignmentDialog() const { return m_assignmentDialog; }
    CDialogPlaybackFunction* GetFunctionDialog() const { return m_functionDialog; }
    // What the window shows; null while nothing is chosen.
    CPrxPlayback* GetPlayback() const { return m_playback; }
    CPrxDashboardPlayback* GetDashboard() const { return m_dashboard; }
    // The text of a properties cell, as the grid draws it.
    std::string CellText(std::int32_t column, std::int32_t row) const;

    // Finds the playback and its dashboard that the display has chosen and
    // shows them.
    void Follow();
    // Caption, enable states, run buttons and faders from the dashboard.
    using CArea2::Refresh;
    void Refresh();
    // The preview and the cuelist buttons from the dashboard's label.
    void UpdateCuelist();

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;
    void OnCommand(int, bool&) override {}
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;

private:
    static void OnControlClick(void* owner, CAreaButton* button);
    static void OnFaderChange(void* owner, CAreaFaderSoft* fader);
    static void OnRunButton(void* owner, CAreaButton* button);
    static void GetHeaderText(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text);
    static void GetCellText(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                            CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons);
    static void OnCellDoubleClick(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    void OnControl(CArea2* control);
    void SetCaptions();
    void OnPlaybackNotify(std::uint32_t notification);
    void OnDashboardNotify(std::uint32_t notification);
    void ShowPlayback(CPrxPlayback* playback);
    void ShowDashboard(CPrxDashboardPlayback* dashboard, CPrxDashboardBank* bank);
    void DropPlayback();
    void StopWatching();
    void ShowLevel(EFader fader);
    void OpenBundleDialog();
    void OpenFunctionDialog(std::uint32_t kind, std::int32_t function);
    CAreaButton* ButtonOfKey(int key) const;

    CPrxDashboardBank* m_faderBank;
    CPrxDashboardBank* m_buttonBank;
    CPrxDashboardDisplay* m_display;
    CPrxPlaybackManager* m_manager;
    CPrxSelectionCuelist* m_cuelistSelection;
    CPrxCueManager* m_cueManager;
    CPrxOptions* m_options;
    CPrxDashboardPlayback* m_dashboard = nullptr;
    CPrxDashboardBank* m_dashboardBank = nullptr;
    CPrxPlayback* m_playback = nullptr;
    CAreaCaptionBar* m_captionBar = nullptr;
    std::array<CAreaButtonSoft*, kButtonCount> m_buttons{};
    std::array<CAreaButtonSoft*, kRunButtonCount> m_runButtons{};
    std::array<CAreaFaderSoft*, kFaderCount> m_faders{};
    CAreaGrid* m_grid = nullptr;
    CPreviewCuelist* m_preview = nullptr;
    CProxyStagorin* m_hub;
    CDialogPlaybackBundle* m_bundleDialog = nullptr;
    CDialogPlaybackAssignment* m_assignmentDialog = nullptr;
    CDialogPlaybackFunction* m_functionDialog = nullptr;
    bool m_watching = false;
};
