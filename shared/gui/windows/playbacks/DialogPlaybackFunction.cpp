/*
 * Shows the button functions as a one-column grid and keeps the chosen one in m_function, where
 * row n stands for function n. A press goes through OnCellPress to OnPress, which stores the row,
 * redraws and lets UpdateState decide whether Ok can be used. The grid asks back for each cell
 * through GetCellContent, which reads m_function afresh. The kind given to the constructor is kept
 * unchanged for the opener and has no influence on the rows.
 */
#include "gui/windows/playbacks/DialogPlaybackFunction.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "utils/cues/PlaybackFunctions.h"

#include <algorithm>

CDialogPlaybackFunction::CDialogPlaybackFunction(CArea2* parent, std::uint32_t kind)
    : CArea2(parent, false, kWidth, kHeight)
    , m_kind(kind)
{
    SetName("CDialogPlaybackFunction");
    SetBackgroundColour(dialog_look::Background());
    m_caption = CAreaCaptionBar::CreateInto(this, false);
    m_caption->SetCaption("Select Function", true, false);
    AddChild(m_caption);
    m_ok = new CAreaButtonSoft(this, false);
    m_ok->SetName("Ok");
    m_ok->SetText("Ok", true);
    // Ok and Cancel close through shared handlers, so this class has no click handler of its own.
    m_ok->SetOnClick(this, &dialog_look::CloseWithOk);
    AddChild(m_ok);
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetName("Cancel");
    m_cancel->SetText("Cancel", true);
    m_cancel->SetOnClick(this, &dialog_look::CloseWithCancel);
    AddChild(m_cancel);
    m_list = CAreaGrid::CreateInto(this, false);
    m_list->SetName("functions");
    m_list->SetColumnCount(1);
    m_list->SetHeaderCallback(this, &CDialogPlaybackFunction::GetHeaderText);
    m_list->SetCellCallback(this, &CDialogPlaybackFunction::GetCellContent);
    m_list->SetOnCellPress(this, &CDialogPlaybackFunction::OnCellPress);
    AddChild(m_list);
    // Both calls need the widgets made above. m_function is still 0 here, so the dialog starts
    // with the first function chosen and Ok enabled.
    Layout();
    UpdateState();
}

void CDialogPlaybackFunction::SetFunction(std::uint32_t function)
{
    m_function = function;
    if (function < kFunctionCount)
        m_list->ScrollToRow(static_cast<std::int32_t>(function), true);
}

void CDialogPlaybackFunction::UpdateState()
{
    m_list->SetRowCount(kFunctionCount);
    m_ok->SetEnabled(m_function < kFunctionCount);
}

void CDialogPlaybackFunction::OnPress(std::int32_t row)
{
    // A press outside the five rows keeps the earlier choice.
    if (row < 0 || row >= static_cast<std::int32_t>(kFunctionCount))
        return;
    m_function = static_cast<std::uint32_t>(row);
    m_list->Invalidate();
    Invalidate();
    UpdateState();
}

std::string CDialogPlaybackFunction::GetRowText(std::int32_t row) const
{
    if (row < 0 || row >= static_cast<std::int32_t>(kFunctionCount))
        return std::string();
    return PlaybackFunctionName(row);
}

bool CDialogPlaybackFunction::IsRowChosen(std::int32_t row) const
{
    // The sign is tested before the cast, since -1 would become 4294967295 and match a preset of
    // that number.
    return row >= 0 && static_cast<std::uint32_t>(row) == m_function;
}

void CDialogPlaybackFunction::GetHeaderText(void*, CAreaGrid*, std::int32_t column, std::string& text)
{
    if (column == 0)
        text = "FUNCTION";
}

void CDialogPlaybackFunction::GetCellContent(void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                             std::string& text, CColourRgba& colour, bool& highlighted,
                                             std::vector<CQuorvixImage>&)
{
    if (column == 0)
        static_cast<CDialogPlaybackFunction*>(owner)->GetCell(row, text, colour, highlighted);
}

void CDialogPlaybackFunction::GetCell(std::int32_t row, std::string& text, CColourRgba& colour,
                                      bool& highlighted) const
{
    text = GetRowText(row);
    highlighted = IsRowChosen(row);
    // The chosen row's text takes the background colour so that it stands out against the
    // highlight.
    colour = highlighted ? GetBackgroundColour() : GetTextColour();
}

void CDialogPlaybackFunction::OnCellPress(void* owner, CAreaGrid*, std::int32_t, std::int32_t row)
{
    static_cast<CDialogPlaybackFunction*>(owner)->OnPress(row);
}

void CDialogPlaybackFunction::OnKeyDown(int key, bool& handled)
{
    // handled is set just when WorkButtons reports that it used the key; otherwise the caller's
    // value stays.
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel))
        handled = true;
}

void CDialogPlaybackFunction::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogPlaybackFunction::Layout()
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    // At a height of 300 a row is (300 - 16) / 5 = 56 high. Cancel then starts at 244, and Ok at
    // 300 - 112 - 4 = 184, ending at 240, a gap of 4 above Cancel. A height of 16 or less gives 0
    // and not a negative size.
    const std::int32_t rowHeight = height > 16 ? (height - 16) / 5 : 0;
    m_caption->SetRect(CRect(0, 0, m_caption->GetWidth(), height));
    m_cancel->SetRect(CRect(width - 100, height - rowHeight, 100, rowHeight));
    m_ok->SetRect(CRect(width - 100, height - 2 * rowHeight - 4, 100, rowHeight));
    const std::int32_t left = m_caption->GetWidth() + 4;
    // Takes its right edge from m_ok, which must be placed before it.
    m_list->SetRect(CRect(left, 0, std::max(m_ok->GetX() - 4 - left, 0), height));
}
