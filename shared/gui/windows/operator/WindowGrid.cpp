/*
 * Shows the cells of a grid dashboard as blocks and page buttons and passes the operator's input
 * back to it. While the window is visible, OnGridNotify sorts the dashboard's notifications by
 * number, updating a single cell or running Refresh over all of them, which also brings the query
 * dialogs up to date. A pointer press starts a sweep, whose moves request selection changes
 * through SetCellSelected. Block indexes serve as cell numbers throughout, and page buttons follow
 * from cell 64.
 */
#include "gui/windows/operator/WindowGrid.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/operator/Block.h"
#include "gui/windows/operator/GridQueryDialogs.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardGrid.h"

#include <algorithm>

namespace {

// Shared by all grid windows and looked up at each dialog update, so a replacement also reaches
// windows that already exist. It is not owned: whoever sets it must keep it alive until it is
// replaced or removed.
CGridQueryDialogs* g_queryDialogs = nullptr;
const CColourRgba kBlue(0, 0, 255, 255);

} // namespace

void CWindowGrid::SetQueryDialogs(CGridQueryDialogs* dialogs)
{
    g_queryDialogs = dialogs;
}

CGridQueryDialogs* CWindowGrid::GetQueryDialogs()
{
    return g_queryDialogs;
}

CWindowGrid::CWindowGrid(CArea2* parent, CProxyStagorin* hub, CPrxDashboardGrid* subject, std::int32_t queryKind,
                         std::int32_t pageButtonCount)
    : CArea2(parent, false, 400, 300)
    , m_hub(hub)
    , m_display(hub ? hub->GetDashboardDisplay() : nullptr)
    , m_subject(subject)
    , m_queryKind(queryKind)
    , m_pageButtonCount(pageButtonCount)
{
}

CWindowGrid::~CWindowGrid() = default;

void CWindowGrid::CreateChildren()
{
    // A second call does nothing, so children are never doubled.
    if (!m_blocks.empty() || !m_pageButtons.empty())
        return;
    for (std::int32_t cell = 0; cell < kMaxBlocks; ++cell) {
        CBlock* block = CreateBlock(cell);
        // A skipped cell leaves no gap in m_blocks. Index and cell number therefore agree only as
        // long as the cells without a block come after all those with one.
        if (!block)
            continue;
        AddChild(block);
        m_blocks.push_back(block);
    }
    const std::int32_t count = std::clamp(m_pageButtonCount, 0, kMaxPageButtons);
    for (std::int32_t k = 0; k < count; ++k) {
        auto* button = new CAreaButtonSoft(this, false);
        // Press and release share one handler, which passes on the button's state at that moment.
        button->SetOnPress(this, &CWindowGrid::OnPageButton);
        button->SetOnRelease(this, &CWindowGrid::OnPageButton);
        AddChild(button);
        m_pageButtons.push_back(button);
    }
    Layout();
}

std::int32_t CWindowGrid::CellOf(const CArea2* area) const
{
    // Null entries are never stored, so a null area, like a page button, gives -1.
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
        if (m_blocks[i] == area)
            return std::int32_t(i);
    return -1;
}

void CWindowGrid::OnPageButton(void* owner, CAreaButton* button)
{
    static_cast<CWindowGrid*>(owner)->PageButton(button);
}

void CWindowGrid::PageButton(CAreaButton* button)
{
    // Page button k is cell 64 + k, whatever blocks exist before it.
    for (std::size_t k = 0; k < m_pageButtons.size(); ++k)
        if (m_pageButtons[k] == button && m_subject)
            m_subject->SetPressed(kMaxBlocks + std::int32_t(k), button->IsPressed());
}

std::string CWindowGrid::PageCaption(const CAreaButtonSoft& button, const std::string& label)
{
    if (button.TextFits(label))
        return label;
    // "A-B" becomes "A". Without a "-", find returns npos and substr keeps the whole label, even
    // though it does not fit.
    return label.substr(0, label.find('-'));
}

void CWindowGrid::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (subject && subject == m_subject)
        OnGridNotify(notification);
}

void CWindowGrid::OnGridNotify(std::uint32_t n)
{
    if (!m_subject)
        return;
    // The ranges are open upwards, so they must be tested from the highest down. Label
    // notification 1164 means cell 64, the first page button.
    if (n >= kNotifyLabel) {
        const std::uint32_t cell = n - kNotifyLabel;
        // Capped before the conversion to a signed number, so that a huge cell cannot turn
        // negative. The range tests below use the uncapped cell.
        const std::string label = m_subject->GetLabel(std::int32_t(std::min<std::uint32_t>(cell, 1000)));
        if (cell < m_blocks.size()) {
            m_blocks[cell]->SetLabel(label);
        } else if (cell >= std::uint32_t(kMaxBlocks) && cell - kMaxBlocks < m_pageButtons.size()) {
            CAreaButtonSoft* button = m_pageButtons[cell - kMaxBlocks];
            button->SetText(PageCaption(*button, label), false);
        }
        return;
    }
    // 1000 to 1099. Only blocks have an active flag, so cells from 64 up are ignored.
    if (n >= kNotifyActive) {
        const std::uint32_t cell = n - kNotifyActive;
        if (cell < std::uint32_t(kMaxBlocks) && cell < m_blocks.size())
            m_blocks[cell]->SetActive(m_subject->IsActive(std::int32_t(cell)));
        return;
    }
    // 700 to 999 change nothing here, and must not fall into the range below.
    if (n >= kNotifyHeld)
        return;
    // 600 to 699: 665 is cell 65, the second page button.
    if (n >= kNotifyOn) {
        const std::uint32_t cell = n - kNotifyOn;
        if (cell < std::uint32_t(kMaxBlocks)) {
            if (cell < m_blocks.size())
                m_blocks[cell]->SetOn(m_subject->IsLit(std::int32_t(cell)));
        } else if (cell - kMaxBlocks < m_pageButtons.size()) {
            m_pageButtons[cell - kMaxBlocks]->SetOn(m_subject->IsLit(std::int32_t(cell)));
        }
        return;
    }
    if (n < CPrxDashboardGrid::kNotifyQuery)
        RecolourPageButtons();
    // A selection change touches no label or flag of the cells, so the full refresh is spared.
    if (n == kNotifySelection)
        return;
    Refresh();
}

void CWindowGrid::RecolourPageButtons()
{
    const CColourRgba colour = m_subject && m_subject->IsSelectionMode() ? kBlue : GetTextColour();
    for (CAreaButtonSoft* button : m_pageButtons)
        button->SetTextColour(colour);
}

void CWindowGrid::NotifyBlocks()
{
    if (!m_subject)
        return;
    for (CBlock* block : m_blocks)
        block->OnNotify(m_subject, 0);
}

void CWindowGrid::Refresh()
{
    if (!m_subject)
        return;
    // While either query is open the blocks are hidden, yet their flags and labels are still
    // updated, so they are right when they return.
    const bool asking = m_subject->IsRecordQueryOpen() || m_subject->IsLoadQueryOpen();
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        CBlock* block = m_blocks[i];
        const auto cell = std::int32_t(i);
        block->SetActive(m_subject->IsActive(cell));
        block->SetOn(m_subject->IsLit(cell));
        block->SetLabel(m_subject->GetLabel(cell));
        const bool shown = !asking && IsVisible();
        if (block->IsVisible() != shown)
            block->SetVisible(shown);
    }
    for (std::size_t k = 0; k < m_pageButtons.size(); ++k) {
        const std::int32_t cell = kMaxBlocks + std::int32_t(k);
        m_pageButtons[k]->SetOn(m_subject->IsLit(cell));
        m_pageButtons[k]->SetText(PageCaption(*m_pageButtons[k], m_subject->GetLabel(cell)), false);
    }
    UpdateQueryDialogs();
}

void CWindowGrid::UpdateQueryDialogs()
{
    CGridQueryDialogs* dialogs = g_queryDialogs;
    if (m_subject->IsRecordQueryOpen()) {
        // Otherwise pointer moves would go on changing the selection while the query is open.
        m_sweeping = false;
        // Refresh runs many times during one query; the stored pointer keeps it from making a
        // second dialog. If none could be made, the next refresh tries again.
        if (!m_recordDialog && dialogs) {
            m_recordDialog = dialogs->MakeRecordDialog(this, m_hub, m_subject, m_queryKind);
            if (m_recordDialog)
                OpenDialog(m_recordDialog, false);
        }
    } else if (m_recordDialog) {
        // Forgotten before it goes: closing it reports back here.
        CArea2* dialog = m_recordDialog;
        m_recordDialog = nullptr;
        // Deleted only if it is still the modal child; the stored pointer is compared, not
        // followed.
        if (GetModalChild() == dialog)
            DeleteChild(dialog);
    }
    if (m_subject->IsLoadQueryOpen()) {
        m_sweeping = false;
        if (!m_loadDialog && dialogs) {
            m_loadDialog = dialogs->MakeLoadDialog(this, m_hub, m_subject);
            if (m_loadDialog)
                OpenDialog(m_loadDialog, false);
        }
    } else if (m_loadDialog) {
        CArea2* dialog = m_loadDialog;
        m_loadDialog = nullptr;
        if (GetModalChild() == dialog)
            DeleteChild(dialog);
    }
}

void CWindowGrid::OnDialogClosed(CArea2* dialog, std::int32_t)
{
    // A dialog that closed, by itself or because another one was opened
    // over it, is deleted by the area tree: neither is remembered after.
    if (dialog == m_recordDialog) {
        // Closing the record dialog also ends a sweep, while closing the load dialog only clears
        // its pointer.
        m_recordDialog = nullptr;
        m_sweeping = false;
    }
    if (dialog == m_loadDialog)
        m_loadDialog = nullptr;
}

void CWindowGrid::OnVisibilityChanged()
{
    if (!m_subject)
        return;
    if (IsVisible()) {
        // Changes made while hidden were not reported, so notification 0 follows at once to read
        // everything again.
        Observe(m_subject);
        OnGridNotify(0);
    } else {
        Unobserve(m_subject);
        m_sweeping = false;
    }
}

bool CWindowGrid::IsCellSelected(std::int32_t)
{
    // With this default, every sweep selects.
    return false;
}

void CWindowGrid::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    // The blocks get 94 or 96 percent of the height and the page buttons the rest: 600 gives 564,
    // 700 gives 672.
    const std::int32_t area = h * (h > 680 ? 96 : 94) / 100;
    const std::int32_t b = BlockCount();
    if (b == 0)
        return;
    // Fewer than 8 blocks stand in one column.
    const std::int32_t columns = std::max(1, b / 8);
    // Rounded up so that a partly filled last row has room, and at least 8 so that few blocks do
    // not grow tall. 64 blocks give 8 by 8, 20 give 2 columns of 10 rows, and 5 give 1 column with
    // 8 rows.
    const std::int32_t rowCount = std::max<std::int32_t>(8, (b + columns - 1) / columns);
    const std::int32_t cellWidth = w / columns;
    const std::int32_t cellHeight = area / rowCount;
    for (std::int32_t i = 0; i < b; ++i) {
        const std::int32_t x = (i % columns) * cellWidth;
        const std::int32_t y = (i / columns) * cellHeight;
        m_blocks[std::size_t(i)]->SetRect(CRect(x, y, cellWidth - 1, cellHeight - 1));
    }
    if (m_pageButtons.empty())
        return;
    // Starting at the last block's bottom edge gives the buttons the height lost in the integer
    // division too.
    const CRect last = m_blocks.back()->GetRect();
    const std::int32_t top = last.GetBottom();
    std::vector<CArea2*> buttons(m_pageButtons.begin(), m_pageButtons.end());
    DistributeAreas(buttons, CRect(0, top, last.GetRight(), h - top), 3, true);
}

void CWindowGrid::OnPointerDown(const CPoint& point, int, bool& handled)
{
    handled = true;
    // A press beside the blocks counts as handled but starts no sweep.
    const std::int32_t cell = CellOf(GetChildAt(point));
    if (cell < 0)
        return;
    // Column and row on a grid 8 wide, as Layout makes it for 64 blocks: cell 19 is column 3, row
    // 2.
    m_pressCell = CPoint(cell % 8, cell / 8);
    m_currentCell = m_pressCell;
    m_sweeping = true;
    // The pressed cell decides for the whole sweep: all cells get the opposite of its state.
    // Nothing is requested until the pointer moves.
    m_sweepSelects = !IsCellSelected(cell);
    // What each cell holds as the sweep starts; a move asks only for changes.
    m_sweepSent.assign(m_blocks.size(), -1);
    // Inactive cells keep -1, which equals neither wanted state, so one that turns active during
    // the sweep still gets its request.
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
        if (m_blocks[i]->IsActive())
            m_sweepSent[i] = IsCellSelected(std::int32_t(i)) ? 1 : 0;
}

void CWindowGrid::OnPointerMove(const CPoint& point)
{
    if (!m_sweeping)
        return;
    const std::int32_t cell = CellOf(GetChildAt(point));
    // Off the blocks, the rectangle keeps its last corner.
    if (cell >= 0)
        m_currentCell = CPoint(cell % 8, cell / 8);
    // Ordered so that a sweep works in any direction: from cell 19 to cell 33 it covers columns 1
    // to 3 and rows 2 to 4.
    const std::int32_t left = std::min(m_pressCell.GetX(), m_currentCell.GetX());
    const std::int32_t right = std::max(m_pressCell.GetX(), m_currentCell.GetX());
    const std::int32_t top = std::min(m_pressCell.GetY(), m_currentCell.GetY());
    const std::int32_t bottom = std::max(m_pressCell.GetY(), m_currentCell.GetY());
    m_lastSweepRequests = 0;
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        if (!m_blocks[i]->IsActive())
            continue;
        const std::int32_t column = std::int32_t(i) % 8;
        const std::int32_t row = std::int32_t(i) / 8;
        // Cells the rectangle has left are skipped as well, so they keep the state the sweep gave
        // them.
        if (column < left || column > right || row < top || row > bottom)
            continue;
        const signed char wanted = m_sweepSelects ? 1 : 0;
        if (i < m_sweepSent.size() && m_sweepSent[i] == wanted)
            continue;
        if (i < m_sweepSent.size())
            m_sweepSent[i] = wanted;
        SetCellSelected(std::int32_t(i), m_sweepSelects);
        ++m_lastSweepRequests;
    }
}

void CWindowGrid::OnPointerUp(const CPoint&, bool& handled)
{
    m_sweeping = false;
    handled = true;
}
