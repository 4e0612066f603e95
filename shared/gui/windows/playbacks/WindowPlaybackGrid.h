#pragma once
#include "gui/Area2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaLabel;
class CAreaPlaybackCell;
class CProxyStagorin;
class CPrxDashboardBank;
class CPrxDashboardDisplay;
class CPrxOptions;
class CPrxPlayback;
class CPrxPlaybackManager;
class CPrxSelectionPlayback;
class CWatchSet;

// The frame of the two playback grid pages of the display: the playbacks of
// the fader banks or of the button banks (the shown kind, kept in the
// option "tab_play") as eight bank rows of eight cells, each cell with the
// playback's label, a frame in its run state colour and its level; a
// caption bar naming the kind; and a column of seven buttons (the kind
// switch, Clear, Assign, Set Bundle, Bank Safe, Swap and Edit) that the
// keys press as well. The buttons' enable states follow the playback
// selection on every refresh. What a button and a cell do is the
// editor's and the run view's business; here only the kind switch acts.
class CWindowPlaybackGrid : public CArea2
{
public:
    static constexpr std::int32_t kRows = 8;
    static constexpr std::int32_t kColumns = 8;
    static constexpr std::int32_t kCellCount = kRows * kColumns;
    static constexpr std::uint32_t kWatchLimit = 8192;
    // The shown kind before the option was read.
    static constexpr std::int32_t kKindNotRead = 3;
    static constexpr std::int32_t kButtonColumnWidth = 90;

    // The seven buttons in the order they are made.
    enum EButton : std::int32_t { kKindSwitch, kClear, kAssign, kSetBundle, kBankSafe, kSwap, kEdit, kButtonCount };

    CWindowPlaybackGrid(CArea2* parent, CProxyStagorin* hub);
    ~CWindowPlaybackGrid() override;

    // 0 fader playbacks, any other value button playbacks.
    std::int32_t GetKind() const { return m_kind; }
    CAreaButtonSoft* GetButton(EButton button) const { return m_buttons[std::size_t(button)]; }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }
    CAreaLabel* GetRowLabel(std::int32_t row) const;
    CAreaLabel* GetColumnLabel(std::int32_t column) const;
    // Cell number = bank x 8 + position; null outside 0..63.
    CAreaPlaybackCell* GetCell(std::int32_t number) const;
    const std::vector<CAreaPlaybackCell*>& GetCells() const { return m_cells; }
    // The playback held with Swap, or null.
    CPrxPlayback* GetHeld() const { return m_held; }
    const CWatchSet& GetWatchSet() const { return *m_watchSet; }

    // The enable states of the buttons from the playback selection, Swap's
    // on look from the hold, and the cells from the playback mirrors.
    using CArea2::Refresh;
    virtual void Refresh();
    // A click of one of the seven buttons.
    virtual void OnButton(CAreaButton* button);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;
    void OnVisibilityChanged() override;

protected:
    // A press (pressed) or a release of a cell.
    virtual void OnCellPress(CAreaPlaybackCell* cell, bool pressed);

    // Switches between fader and button playbacks: the captions, the cells
    // and the refresh follow, the playback selection is cleared, and the
    // option is sent when it differs.
    void SwitchKind();
    void SetCaptions();
    // The playbacks of the selection's list (entries not answered yet left out).
    std::vector<CPrxPlayback*> SelectedPlaybacks() const;
    void SetHeld(CPrxPlayback* playback) { m_held = playback; }
    // Asks the engine to empty the playback selection; the mirror empties at once.
    void ClearSelection();

    CProxyStagorin* GetHub() const { return m_hub; }
    CPrxPlaybackManager* GetManager() const { return m_manager; }
    CPrxSelectionPlayback* GetSelection() const { return m_selection; }
    CPrxDashboardDisplay* GetDisplay() const { return m_display; }
    CPrxDashboardBank* GetDashboardBank(std::int32_t kind) const { return kind == 0 ? m_faderBank : m_buttonBank; }

private:
    static void OnButtonClick(void* owner, CAreaButton* button);
    static void OnClearLongPress(void* owner, CAreaButton* button);
    static void OnCellEvent(void* owner, CAreaPlaybackCell* cell, bool pressed);
    void OnWatchedNotify(CSubject* subject, std::uint32_t notification);
    void OnOptions(std::uint32_t notification);
    // Observes the mirror of every playback the cells show.
    void ObservePlaybacks();
    // Gives each cell its playback of the shown kind and marks the selected ones.
    void FillCells();
    void MarkSelection();
    // Shows the kind: captions, cells and refresh.
    void ShowKind(std::int32_t kind);
    CAreaButton* ButtonOfKey(int key) const;

    CProxyStagorin* m_hub;
    CPrxDashboardBank* m_faderBank;
    CPrxDashboardBank* m_buttonBank;
    CPrxDashboardDisplay* m_display;
    CPrxPlaybackManager* m_manager;
    CPrxSelectionPlayback* m_selection;
    CPrxOptions* m_options;
    std::int32_t m_kind = kKindNotRead;
    // The kind sent to the options and not reported back yet; -1 for none.
    std::int32_t m_sentKind = -1;
    CPrxPlayback* m_held = nullptr;
    std::vector<CAreaPlaybackCell*> m_cells;
    std::unique_ptr<CWatchSet> m_watchSet;
    CAreaCaptionBar* m_captionBar = nullptr;
    std::array<CAreaButtonSoft*, kButtonCount> m_buttons{};
    std::array<CAreaLabel*, kRows> m_rowLabels{};
    std::array<CAreaLabel*, kColumns> m_columnLabels{};
    bool m_watching = false;
};
