/*
 * Creates, places and removes the input and output lists, and routes the grids' callbacks to
 * virtual methods that a derived item overrides. Show is the centre: it makes a grid together with
 * its caption bar, lets the derived item set them up, has the rows counted and lays everything out
 * again. The two are made and removed as a pair, so a null grid pointer tells that its direction
 * is not shown.
 */
#include "gui/windows/monitor/ViewMonitorItem.h"

#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "utils/text/Utf8Text.h"

#include <algorithm>

CViewMonitorItem::CViewMonitorItem(CArea2* parent, CProxyCue* hub) : CArea2(parent, false, 600, 300), m_hub(hub)
{
    SetName("CViewMonitorItem");
}

std::int32_t CViewMonitorItem::GetCaptionWidth() const
{
    return GetWidth() < 800 ? 40 : 50;
}

std::string CViewMonitorItem::ShownText(const std::string& text)
{
    // Repaired before it is measured, because replacing bad sequences can change the length.
    std::string shown = ValidUtf8(text);
    if (shown.size() <= kShownTextBytes)
        return shown;
    // Cut between characters: the text may end in the middle of none.
    std::size_t cut = 0;
    // The cut moves on only over characters that end within the limit. After 255 single-byte
    // characters, a two-byte one would end at 257, so the text stops at 255 bytes.
    while (cut < shown.size()) {
        const std::size_t next = NextCharacterStart(shown, cut);
        if (next > kShownTextBytes)
            break;
        cut = next;
    }
    shown.resize(cut);
    return shown;
}

void CViewMonitorItem::SetCaption(CAreaCaptionBar* bar, const std::string& text)
{
    if (bar)
        bar->SetCaption(text, true, true);
}

// The grid must exist, while the bar may be null. Show meets this by storing both pointers before
// it calls the setup methods.
void CViewMonitorItem::SetupGrid(CAreaGrid* grid, std::uint32_t columns, CAreaCaptionBar* bar,
                                 const std::string& caption)
{
    grid->SetColumnCount(columns);
    grid->SetFixedColumns(false);
    SetCaption(bar, caption);
}

void CViewMonitorItem::ForgetWatched()
{
    if (m_watched)
        Unobserve(m_watched);
    m_watched = nullptr;
}

void CViewMonitorItem::OnVisibilityChanged()
{
    if (!m_watched)
        return;
    // SetWatched only stores the proxy; observing it starts here. The recount makes up for changes
    // missed while hidden.
    if (IsVisible()) {
        Observe(m_watched);
        RefreshCounts();
    } else {
        Unobserve(m_watched);
    }
}

void CViewMonitorItem::ShowInputs(bool on)
{
    Show(true, on);
}

void CViewMonitorItem::ShowOutputs(bool on)
{
    Show(false, on);
}

void CViewMonitorItem::Show(bool input, bool on)
{
    // References to the members themselves, so the assignments below set or clear the item's own
    // pointers for either direction.
    CAreaGrid*& grid = input ? m_inputGrid : m_outputGrid;
    CAreaCaptionBar*& caption = input ? m_inputCaption : m_outputCaption;
    if (on && !grid) {
        grid = new CAreaGrid(this, true);
        grid->SetHeaderCallback(this, &CViewMonitorItem::OnHeader);
        grid->SetCellCallback(this, &CViewMonitorItem::OnCell);
        grid->SetOnSelectionChange(this, &CViewMonitorItem::OnSelection);
        const bool mirrored = !input && GetLayoutKind() == 1 && m_inputGrid;
        caption = new CAreaCaptionBar(this, mirrored);
        if (input)
            SetupInputGrid();
        else
            SetupOutputGrid();
        AddChild(grid);
        AddChild(caption);
        RefreshCounts();
    } else if (!on && grid) {
        // The members are cleared before the children are deleted, so nothing that runs during the
        // deletion can reach a dying grid through the getters.
        CAreaGrid* goneGrid = grid;
        CAreaCaptionBar* goneCaption = caption;
        grid = nullptr;
        caption = nullptr;
        DeleteChild(goneGrid);
        DeleteChild(goneCaption);
    } else {
        return;
    }
    // The output bar is flipped only beside an input list, so one that already exists must follow
    // when the input list comes or goes.
    if (input)
        MirrorOutputCaption();
    Invalidate();
    // This calls the derived layout, which may also set the column widths of a new grid.
    Layout();
}

void CViewMonitorItem::MirrorOutputCaption()
{
    if (m_outputCaption)
        m_outputCaption->SetFlipped(GetLayoutKind() == 1 && m_inputGrid);
}

void CViewMonitorItem::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const std::int32_t c = GetCaptionWidth();
    const auto place = [](CArea2* area, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
        if (area)
            area->SetRect(CRect(x, y, std::max(0, width), std::max(0, height)));
    };
    if (m_inputGrid && m_outputGrid) {
        if (GetLayoutKind() == 1) {
            // At width 900 with captions of 50, each grid gets (900 - 8 - 100) / 2 = 396: the
            // input grid spans 50 to 446, the output grid 450 to 846, and its caption ends at 896.
            const std::int32_t gridWidth = std::max(0, (w - 8 - 2 * c) / 2);
            place(m_inputCaption, 0, 0, c, h);
            place(m_inputGrid, c, 0, gridWidth, h);
            place(m_outputGrid, c + gridWidth + 4, 0, gridWidth, h);
            place(m_outputCaption, w - 4 - c, 0, c, h);
        } else {
            const std::int32_t half = std::max(0, (h - 4) / 2);
            place(m_inputCaption, 0, 0, c, half);
            place(m_inputGrid, c, 0, w - 4 - c, half);
            place(m_outputCaption, 0, h - half, c, half);
            place(m_outputGrid, c, h - half, w - 4 - c, half);
        }
        return;
    }
    // A single list takes the full height. With neither shown both pointers are null and nothing
    // is placed.
    CAreaCaptionBar* caption = m_inputGrid ? m_inputCaption : m_outputCaption;
    CAreaGrid* grid = m_inputGrid ? m_inputGrid : m_outputGrid;
    place(caption, 0, 0, c, h);
    place(grid, c, 0, w - 8 - c, h);
}

void CViewMonitorItem::OnHeader(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text)
{
    // Show registers the owner as a CViewMonitorItem pointer, so the cast back from void* must
    // name this class and not a derived one.
    static_cast<CViewMonitorItem*>(owner)->GetHeaderText(grid, column, text);
}

void CViewMonitorItem::OnCell(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row,
                              std::string& text, CColourRgba& colour, bool& highlighted,
                              std::vector<CQuorvixImage>& icons)
{
    static_cast<CViewMonitorItem*>(owner)->GetCellText(grid, column, row, text, colour, highlighted, icons);
}

void CViewMonitorItem::OnSelection(void* owner, CAreaGrid* grid)
{
    static_cast<CViewMonitorItem*>(owner)->OnSelectionChange(grid);
}
