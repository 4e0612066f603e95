/*
 * Lists feature ids in a one-column grid and remembers the chosen id, not its row. Both
 * constructors fill m_attributes and hand over to Build, which creates the widgets and then calls
 * Update. From there a press goes through PressRow to m_chosen, and Update brings the row count,
 * the Ok state and the drawing into line; OnCell supplies name and glyph when the grid asks for a
 * cell.
 */
#include "gui/windows/values/DialogSelectAttribute.h"
#include "gui/windows/values/ValueDialogLook.h"

#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "utils/fixtures/AttributeFeatures.h"

CDialogSelectAttribute::CDialogSelectAttribute(CArea2* parent) : CArea2(parent, false, 500, 300)
{
    // kNone serves as the end of the id range as well as the mark for no choice, so none of these
    // ids can be mistaken for it.
    for (std::uint32_t feature = 0; feature < kNone; ++feature)
        m_attributes.push_back(feature);
    // The list comes first because Build ends in Update, which takes the row count from it.
    Build();
}

CDialogSelectAttribute::CDialogSelectAttribute(CArea2* parent, const std::vector<std::uint32_t>& attributes)
    : CArea2(parent, false, 500, 300), m_attributes(attributes)
{
    Build();
}

void CDialogSelectAttribute::Build()
{
    SetName("CDialogSelectAttribute");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Select Attribute", true, true);
    AddChild(m_captionBar);
    m_grid = new CAreaGrid(this, false);
    m_grid->SetName("attributes");
    m_grid->SetColumnCount(1);
    m_grid->SetCellCallback(this, &CDialogSelectAttribute::OnCell);
    m_grid->SetHeaderCallback(this, &CDialogSelectAttribute::OnHeader);
    m_grid->SetOnCellPress(this, &CDialogSelectAttribute::OnPress);
    m_grid->SetOnCellDoubleClick(this, &CDialogSelectAttribute::OnDoubleClick);
    AddChild(m_grid);
    m_cancel = dialog_look::AddCloseButton(this, false);
    m_ok = dialog_look::AddCloseButton(this, true);
    SetFocus(m_grid);
    Update();
}

void CDialogSelectAttribute::SetAttributes(const std::vector<std::uint32_t>& attributes)
{
    // m_chosen is left alone, so Ok stays enabled with no row highlighted if the chosen id has
    // gone from the list.
    m_attributes = attributes;
    Update();
}

void CDialogSelectAttribute::PressRow(std::int32_t row)
{
    // With 60 attributes, rows 0 to 59 choose one; -1 or 60 gives kNone, and Update then disables
    // Ok.
    m_chosen = row >= 0 && static_cast<std::size_t>(row) < m_attributes.size() ? m_attributes[std::size_t(row)]
                                                                                : kNone;
    Update();
}

std::string CDialogSelectAttribute::GetRowText(std::int32_t row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_attributes.size())
        return std::string();
    return FeatureName(m_attributes[std::size_t(row)]);
}

void CDialogSelectAttribute::Update()
{
    m_grid->SetRowCount(static_cast<std::uint32_t>(m_attributes.size()));
    m_ok->SetEnabled(m_chosen != kNone);
    m_grid->Invalidate();
}

void CDialogSelectAttribute::OnCell(void* owner, CAreaGrid*, std::int32_t column, std::int32_t row,
                                    std::string& text, CColourRgba& colour, bool& highlighted,
                                    std::vector<CQuorvixImage>& icons)
{
    auto* self = static_cast<CDialogSelectAttribute*>(owner);
    // Set before the range check, so cells without an attribute get the text colour as well.
    colour = self->GetTextColour();
    if (column != 0 || row < 0 || static_cast<std::size_t>(row) >= self->m_attributes.size())
        return;
    const std::uint32_t feature = self->m_attributes[std::size_t(row)];
    text = FeatureName(feature);
    // Compares ids rather than rows: a list that holds the chosen id twice shows both rows
    // highlighted.
    highlighted = feature == self->m_chosen;
    if (highlighted)
        colour = self->GetBackgroundColour();
    // Without a glyph manager the row shows its name alone.
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        icons.push_back(glyphs->GetImage("attribute", text, 32));
}

void CDialogSelectAttribute::OnHeader(void*, CAreaGrid*, std::int32_t column, std::string& text)
{
    if (column == 0)
        text = value_dialog_look::ColumnTitle("Attributes");
}

void CDialogSelectAttribute::OnPress(void* owner, CAreaGrid*, std::int32_t, std::int32_t row)
{
    static_cast<CDialogSelectAttribute*>(owner)->PressRow(row);
}

void CDialogSelectAttribute::OnDoubleClick(void* owner, CAreaGrid*, std::int32_t, std::int32_t)
{
    // The press before it has chosen the row.
    static_cast<CDialogSelectAttribute*>(owner)->SetDialogResult(1);
}

void CDialogSelectAttribute::OnKeyDown(int key, bool& handled)
{
    // A key that works neither button leaves handled as it came.
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel))
        handled = true;
}

void CDialogSelectAttribute::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogSelectAttribute::Layout()
{
    value_dialog_look::LayOutPickList(*this, m_captionBar, m_grid, m_ok, m_cancel);
}
