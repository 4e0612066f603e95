#pragma once
#include "gui/Area2.h"
#include "gui/windows/queries/QueryCueList.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaGrid;
class CProxyStagorin;
class CPrxCuelist;
class CPrxDashboardGrid;
class CPrxOptions;
class CPrxSelectionPlayback;

// The load dialog: lists the cues of the first selected playback's cuelist
// while a grid dashboard holds its load query, and sends the chosen cue, or
// a cancellation, to that dashboard. The buttons answer on press, each
// press once; a double click on a row answers with that row at once. A grid
// window opens it over itself and deletes it when the query ends; the
// dialog never closes itself.
//
// User-interface thread only.
class CDialogQueryLoad : public CArea2
{
public:
    // The answers the dashboard grids take.
    static constexpr std::int32_t kLoad = 5;
    static constexpr std::int32_t kCancel = 6;

    CDialogQueryLoad(CArea2* parent, CProxyStagorin* hub, CPrxDashboardGrid* grid);
    ~CDialogQueryLoad() override;

    CPrxCuelist* GetCuelist() const { return m_cues.GetCuelist(); }
    std::int32_t GetChosenCue() const { return m_cues.GetChosenRow(); }
    CAreaButtonSoft* GetOkButton() const { return m_ok; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaGrid* GetCueList() const { return m_cues.GetGrid(); }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }

    // Shows the cuelist (null: none) with its current cue chosen.
    void SetCuelist(CPrxCuelist* cuelist);
    // A press on a row, and a double click on it.
    void ChooseRow(std::int32_t row);
    void LoadRow(std::int32_t row);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    static void OnCellDoubleClick(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    // Ok only while a cue is chosen.
    static void OnCuesChanged(void* owner);
    void SetCaptions();
    CAreaButtonSoft* ButtonOfKey(int key) const;

    CPrxDashboardGrid* m_grid;
    CPrxOptions* m_options;
    CQueryCueList m_cues;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_ok = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
};
