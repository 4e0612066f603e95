#pragma once
#include "gui/Area2.h"
#include "gui/widgets/AreaGridSmart.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CProxyStagorin;
class CPrxCue;
class CPrxCuelist;
class CPrxOptions;
class CWatchSet;

// The read-only list of the cues of one cuelist inside the playback window:
// number (with ">" on the current cue), label, condition and times, and
// bars under the time cells that fill while a cue runs. A double click
// makes the cuelist jump to the cue. The owner hands the cuelist; a hidden
// preview forgets it, so it is handed again after showing. A cuelist that
// goes while shown is forgotten at once.
class CPreviewCuelist : public CArea2
{
public:
    static constexpr std::uint32_t kColumnCount = 6;
    static constexpr std::int32_t kNarrowWidth = 450;
    static constexpr std::uint32_t kDelayColumn = 3;
    // The smallest font size a title is shrunk to and still reads.
    static constexpr std::int32_t kSmallestTitleSize = 10;

    CPreviewCuelist(CArea2* parent, CProxyStagorin* hub);
    static CPreviewCuelist* CreateInto(CArea2* parent, CProxyStagorin* hub);
    ~CPreviewCuelist() override;

    // Nothing for the cuelist shown; else the preview lets go of the old
    // one and shows the new one (null: none) from scratch.
    void SetCuelist(CPrxCuelist* cuelist);
    CPrxCuelist* GetCuelist() const { return m_cuelist; }

    // The number of cues shown; 0 without a cuelist.
    void UpdateRowCount();
    std::string GetColumnTitle(std::int32_t column) const;
    // What a cell shows: text, colour and the share of its bar (0: none).
    void GetCellContent(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                        float& progress) const;
    // Row r with a cue: the cuelist jumps to it.
    void OnCellDoubleClick(std::int32_t row);

    CAreaGridSmart<CPrxCue>* GetGrid() const { return m_grid; }
    // False while the preview is too narrow for its six titles in the
    // smallest size: the delay column is then left out (no width).
    bool IsDelayShown() const { return m_delayShown; }
    const CWatchSet& GetWatchSet() const { return *m_watch; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void Layout() override;
    void OnVisibilityChanged() override;

private:
    using Grid = CAreaGridSmart<CPrxCue>;
    static void OnHeader(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text);
    static void OnCell(void* owner, Grid* grid, std::int32_t column, std::int32_t row, std::string& text,
                       CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons, float& progress);
    static std::int32_t OnCount(void* owner, Grid* grid);
    static CPrxCue* OnItem(void* owner, Grid* grid, std::int32_t row);
    static void OnDoubleClick(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    // The cuelist's notification 0 or NOTIFY_LIST: every cue watched anew.
    void Refill();
    void FitColumns();
    void Forget();
    void OnCueNotify(CPrxCue* cue, std::uint32_t notification);

    CProxyStagorin* m_hub;
    CPrxOptions* m_options;
    CPrxCuelist* m_cuelist = nullptr;
    Grid* m_grid = nullptr;
    std::unique_ptr<CWatchSet> m_watch;
    bool m_observingOptions = false;
    bool m_delayShown = true;
};
