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

// The record-method dialog: asks how a recording is stored (append or
// insert a new cue, replace, merge, or cancel) while a grid dashboard holds
// its record query, and sends each choice to that dashboard. A grid window
// opens it over itself and deletes it when the query ends; the dialog never
// closes itself.
//
// Mode 0 (the fixture view) offers Append, Insert and the list of the cues
// of the first selected playback's cuelist; modes 1 (groups) and 2
// (palettes) only Replace, Merge and Cancel. Replace names the chosen cue:
// the row pressed, else the current cue of the cuelist the dialog follows
// (0 without one). In mode 0 it is off until a cue row is shown and chosen,
// so that no cue the operator never saw is recorded again.
//
// User-interface thread only.
class CDialogQuery : public CArea2
{
public:
    // The record methods the dashboard grids take.
    enum Method : std::int32_t
    {
        kAppend = 0,
        kInsert = 1,
        kReplace = 2,
        kMerge = 3,
        kCancel = 6,
    };

    CDialogQuery(CArea2* parent, CProxyStagorin* hub, CPrxDashboardGrid* grid, std::int32_t mode);
    ~CDialogQuery() override;

    std::int32_t GetMode() const { return m_mode; }
    CPrxCuelist* GetCuelist() const { return m_cues.GetCuelist(); }
    std::int32_t GetSelectedCue() const { return m_cues.GetChosenRow(); }
    // Null for the buttons the mode does not offer.
    CAreaButtonSoft* GetAppendButton() const { return m_append; }
    CAreaButtonSoft* GetInsertButton() const { return m_insert; }
    CAreaButtonSoft* GetReplaceButton() const { return m_replace; }
    CAreaButtonSoft* GetMergeButton() const { return m_merge; }
    CAreaButtonSoft* GetCancelButton() const { return m_cancel; }
    CAreaButtonSoft* GetDefaultButton() const { return m_default; }
    CAreaGrid* GetCueList() const { return m_cues.GetGrid(); }
    CAreaCaptionBar* GetCaptionBar() const { return m_captionBar; }

    // Shows the cuelist (null: none) with its current cue chosen.
    void SetCuelist(CPrxCuelist* cuelist);
    // Chooses a row of the cue list, as a press on it does.
    void ChooseRow(std::int32_t row);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    // Replace, where the list is shown, only while a cue is chosen.
    static void OnCuesChanged(void* owner);
    CAreaButtonSoft* MakeButton(const char* text);
    void SetCaptions();
    // The button of a key; handled tells whether the key belongs to the dialog.
    CAreaButtonSoft* ButtonOfKey(int key, bool& handled) const;

    CPrxDashboardGrid* m_grid;
    CPrxOptions* m_options;
    std::int32_t m_mode;
    CQueryCueList m_cues;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaButtonSoft* m_append = nullptr;
    CAreaButtonSoft* m_insert = nullptr;
    CAreaButtonSoft* m_replace = nullptr;
    CAreaButtonSoft* m_merge = nullptr;
    CAreaButtonSoft* m_cancel = nullptr;
    CAreaButtonSoft* m_default = nullptr;
};
