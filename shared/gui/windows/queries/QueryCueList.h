#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "utils/colour/ColourRgba.h"

class CArea2;
class CAreaGrid;
class CPrxCuelist;
class CPrxSelectionPlayback;
class CQuorvixImage;
class CSubject;

// The cue list of the record-method and load dialogs: the cues of the first
// selected playback's cuelist, numbered from 1, with one row chosen (at
// first the cuelist's current cue). The dialog owns it, observes for it and
// hands it its notifications; after every change of the list or of the
// chosen row it calls the dialog back, which sets its buttons.
//
// User-interface thread only.
class CQueryCueList
{
public:
    using Changed = void (*)(void* owner);

    CQueryCueList(CArea2* dialog, CPrxSelectionPlayback* playbacks, void* owner, Changed changed);

    // The grid of the cues, a child of the dialog; a dialog without one
    // still follows the cuelist and its current cue.
    CAreaGrid* MakeGrid(std::int32_t numberWidth);
    CAreaGrid* GetGrid() const { return m_grid; }

    CPrxCuelist* GetCuelist() const { return m_cuelist; }
    std::int32_t GetChosenRow() const { return m_chosen; }
    // Whether a cue of the cuelist shown is chosen.
    bool HasChosenRow() const;

    // Observes the playback selection and shows the cuelist of its first playback.
    void Start();
    // Shows the cuelist (null: none) with its current cue chosen.
    void SetCuelist(CPrxCuelist* cuelist);
    // Chooses a row, as a press on it does; nothing without a grid.
    void ChooseRow(std::int32_t row);
    // True when the notification was the playback selection's or the cuelist's.
    bool OnNotify(CSubject* subject, std::uint32_t notification);
    // The number column as wide as its title and numbers need (at least
    // the width the grid was made with), the labels the rest of the grid;
    // after the dialog sets the grid's rectangle.
    void FitColumns();

private:
    static void OnCell(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                       CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons);
    static void OnHeader(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text);
    static void OnCellPress(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    void FollowSelection();
    // Row count, a redraw of the list and the dialog's call back.
    void Refresh();

    CArea2* m_dialog;
    CPrxSelectionPlayback* m_playbacks;
    void* m_owner;
    Changed m_changed;
    CAreaGrid* m_grid = nullptr;
    std::int32_t m_numberWidth = 0;
    CPrxCuelist* m_cuelist = nullptr;
    std::int32_t m_chosen = 0;
};
