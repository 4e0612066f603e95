#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CBlock;
class CGridQueryDialogs;
class CProxyStagorin;
class CPrxDashboardDisplay;
class CPrxDashboardGrid;

// The base of the windows that show one page of a grid dashboard: 64
// blocks in 8 rows with the page buttons underneath. It follows the
// dashboard's cells while visible (labels, on and active flags), sends
// page-button presses to it, lets the operator select or deselect several
// blocks by sweeping over them, and shows the query dialogs the dashboard
// asks for.
//
// The subclass supplies the blocks and the selection of the items; its
// creator calls CreateChildren right after construction. User-interface
// thread only.
class CWindowGrid : public CArea2
{
public:
    static constexpr std::int32_t kMaxBlocks = 64;
    static constexpr std::int32_t kMaxPageButtons = 8;
    static constexpr std::uint32_t kNotifyLabel = 1100;
    static constexpr std::uint32_t kNotifyActive = 1000;
    static constexpr std::uint32_t kNotifyHeld = 700;
    static constexpr std::uint32_t kNotifyOn = 600;
    static constexpr std::uint32_t kNotifySelection = 38;

    CWindowGrid(CArea2* parent, CProxyStagorin* hub, CPrxDashboardGrid* subject, std::int32_t queryKind,
                std::int32_t pageButtonCount);
    ~CWindowGrid() override;

    // The dialogs of every grid window made afterwards; null removes them.
    static void SetQueryDialogs(CGridQueryDialogs* dialogs);
    static CGridQueryDialogs* GetQueryDialogs();

    // Asks CreateBlock for every cell, then adds the page buttons.
    void CreateChildren();
    // The subject's notifications; the subclasses route them here.
    void OnGridNotify(std::uint32_t notification);

    // Notification 0 from the subject to every block: each re-reads its item.
    virtual void NotifyBlocks();
    // Blocks and page buttons from the subject; shows or closes the query dialogs.
    using CArea2::Refresh;
    virtual void Refresh();
    virtual bool IsCellSelected(std::int32_t cell);
    virtual void ClearSelection() {}
    virtual void SetCellSelected(std::int32_t cell, bool selected) {}
    // The block of a cell, or null when the cell gets none.
    virtual CBlock* CreateBlock(std::int32_t cell) = 0;

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    void OnDialogClosed(CArea2* dialog, std::int32_t result) override;
    void Layout() override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerMove(const CPoint& point) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;

    const std::vector<CBlock*>& GetBlocks() const { return m_blocks; }
    const std::vector<CAreaButtonSoft*>& GetPageButtons() const { return m_pageButtons; }
    CPrxDashboardGrid* GetSubject() const { return m_subject; }
    CProxyStagorin* GetHub() const { return m_hub; }
    CPrxDashboardDisplay* GetDisplayDashboard() const { return m_display; }
    bool IsSweeping() const { return m_sweeping; }
    CArea2* GetRecordDialog() const { return m_recordDialog; }
    CArea2* GetLoadDialog() const { return m_loadDialog; }
    // The cell of a block (its place in the block list), -1 for anything else.
    std::int32_t CellOf(const CArea2* area) const;
    // How many selection changes the last sweep step asked for.
    std::int32_t GetLastSweepRequests() const { return m_lastSweepRequests; }

    // The caption of a page button for the label: whole when it fits,
    // otherwise cut before the first "-".
    static std::string PageCaption(const CAreaButtonSoft& button, const std::string& label);

protected:
    void EndSweep() { m_sweeping = false; }
    // Selection requests the current sweep has sent, by cell.
    std::vector<signed char> m_sweepSent;
    std::int32_t m_lastSweepRequests = 0;

private:
    static void OnPageButton(void* owner, CAreaButton* button);
    void PageButton(CAreaButton* button);
    void RecolourPageButtons();
    void UpdateQueryDialogs();
    std::int32_t BlockCount() const { return std::int32_t(m_blocks.size()); }

    std::vector<CAreaButtonSoft*> m_pageButtons;
    std::vector<CBlock*> m_blocks;
    CProxyStagorin* m_hub;
    CPrxDashboardDisplay* m_display;
    CPrxDashboardGrid* m_subject;
    CPoint m_pressCell;
    CPoint m_currentCell;
    CArea2* m_recordDialog = nullptr;
    CArea2* m_loadDialog = nullptr;
    std::int32_t m_queryKind;
    std::int32_t m_pageButtonCount;
    bool m_sweeping = false;
    bool m_sweepSelects = false;
};
