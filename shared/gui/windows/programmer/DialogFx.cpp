/*
 * Edits a list of effect values together through a one-column grid of shapes and three faders.
 * Input arrives in the static callbacks, which get the dialog back from their owner pointer,
 * rewrite m_values and then call Changed so that the opener can read the list. Refresh goes the
 * other way, from m_values to the faders and the grid, whose cells are asked for again through
 * OnCell. The row numbers of the grid are places in m_shapes, so that list must keep its order
 * while the dialog lives.
 */
#include "gui/windows/programmer/DialogFx.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/GridColumns.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/Subject.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <SDL.h>

#include <algorithm>

namespace {

// Hands out a copy: a caller that changes it must pack it again with CArgumentOfShape and store
// it, as OnFader and OnPress do.
CFxValue ShapeOf(const CArgument& value)
{
    return value.GetShape();
}

} // namespace

CDialogFx::CDialogFx(CArea2* parent, CSubject* observed, std::uint32_t feature, const std::vector<CArgument>& values)
    : CArea2(parent, false, 500, 300)
    , m_feature(feature)
    , m_values(values)
    , m_shapes(ShapesOfFeature(feature))
    , m_observed(observed)
{
    SetBackgroundColour(CColourRgba(48, 48, 48, 255));
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption(FeatureName(feature), false, false);
    AddChild(m_captionBar);
    m_grid = new CAreaGrid(this, true);
    m_grid->SetColumnCount(1);
    m_grid->SetHeaderCallback(this, &CDialogFx::OnHeader);
    m_grid->SetCellCallback(this, &CDialogFx::OnCell);
    m_grid->SetOnCellPress(this, &CDialogFx::OnPress);
    m_grid->SetOnCellDoubleClick(this, &CDialogFx::OnDoubleClick);
    m_grid->SetDetailCallback(this, &CDialogFx::OnDetail);
    m_grid->SetRowCount(static_cast<std::uint32_t>(m_shapes.size()));
    AddChild(m_grid);
    m_close = new CAreaButtonSoft(this, false);
    m_close->SetOnClick(this, &CDialogFx::OnButton);
    AddChild(m_close);
    m_size = new CAreaFaderSoft(this, true, false);
    m_speed = new CAreaFaderSoft(this, true, false);
    m_phase = new CAreaFaderSoft(this, true, false);
    // Speed and phase can be negative. The minimum must stay in step with the lower clamp in
    // OnFader, and Refresh starts its search for the largest speed from it.
    m_speed->SetMinimum(-1);
    m_phase->SetMinimum(-1);
    for (CAreaFaderSoft* fader : {m_size, m_speed, m_phase}) {
        fader->SetOnChange(this, &CDialogFx::OnFader);
        AddChild(fader);
    }
    if (m_observed)
        Observe(m_observed);
    // Both calls use the faders, the grid and the Close button, so they come after these are made.
    SetCaptions();
    Refresh();
}

// Shape 0 comes first for whatever feature is asked: feature 4 gives 0, 8, 9, 10, 11, and a
// feature without a branch here gives 0 alone. The order is the order of the grid's rows.
std::vector<std::int32_t> CDialogFx::ShapesOfFeature(std::uint32_t feature)
{
    std::vector<std::int32_t> shapes{0};
    if (feature == 1)
        shapes.insert(shapes.end(), {1, 2, 3, 4, 5, 6, 7});
    if (feature == 4 || feature == 7)
        shapes.insert(shapes.end(), {8, 9, 10, 11});
    if (feature == 15)
        shapes.insert(shapes.end(), {12, 7});
    return shapes;
}

void CDialogFx::SetOnChange(void* owner, Callback function)
{
    m_owner = owner;
    m_callback = function;
}

CFxValue CDialogFx::GetValue() const
{
    return m_values.empty() ? CFxValue() : ShapeOf(m_values.front());
}

void CDialogFx::SetValue(const CFxValue& value)
{
    const CArgument argument = CArgument::CArgumentOfShape(value);
    // Only a list of exactly one equal value is left alone; three values that all equal the new
    // one still shrink to one. Changed is not called here, as the new value comes from the caller.
    if (m_values.size() == 1 && CArgument::Equals(m_values.front(), argument))
        return;
    m_values.assign(1, argument);
    Refresh();
}

// The first value stands for the whole list when the grid highlights a row, even if the others
// have different shapes.
std::int32_t CDialogFx::FirstShape() const
{
    return m_values.empty() ? 0 : ShapeOf(m_values.front()).GetShape();
}

void CDialogFx::Changed()
{
    if (m_callback)
        m_callback(m_owner, this);
}

void CDialogFx::SetCaptions()
{
    m_close->SetText("Close", true);
    m_size->SetText("Size", true, true);
    m_speed->SetText("Speed", true, true);
    m_phase->SetText("Phase", true, true);
}

void CDialogFx::Refresh()
{
    // Starting at the faders' minimum lets an empty list show the lowest level. Otherwise the
    // largest value wins: speeds of -0.5 and 0.25 put the fader at 0.25.
    float size = m_size->GetMinimum();
    float speed = m_speed->GetMinimum();
    for (const CArgument& value : m_values) {
        size = std::max(size, ShapeOf(value).GetSize());
        speed = std::max(speed, ShapeOf(value).GetSpeed());
    }
    m_size->SetLevel(size);
    m_speed->SetLevel(speed);
    // The fader spreads phases up to its own level, which the last value
    // holds; reading that back keeps the level the operator set.
    m_phase->SetLevel(m_values.empty() ? 0.0f : ShapeOf(m_values.back()).GetOffset());
    m_grid->Invalidate();
    Invalidate();
}

void CDialogFx::OnButton(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CDialogFx*>(owner);
    if (button == self->m_close)
        self->SetDialogResult(1);
}

// Size and speed overwrite that part in each value, so differences between fixtures are lost on
// the first move; the other parts of the effect stay. The grid needs no redraw, since it shows
// only shapes.
void CDialogFx::OnFader(void* owner, CAreaFaderSoft* fader)
{
    auto* self = static_cast<CDialogFx*>(owner);
    const float level = fader->GetMaxLevel();
    if (fader == self->m_size) {
        for (CArgument& value : self->m_values) {
            CFxValue fx = ShapeOf(value);
            fx.SetSize(std::clamp(level, 0.0f, 1.0f));
            value = CArgument::CArgumentOfShape(fx);
        }
    } else if (fader == self->m_speed) {
        for (CArgument& value : self->m_values) {
            CFxValue fx = ShapeOf(value);
            fx.SetSpeed(std::clamp(level, -1.0f, 1.0f));
            value = CArgument::CArgumentOfShape(fx);
        }
    } else if (fader == self->m_phase && !self->m_values.empty()) {
        // Phase is spread instead of copied: level 1 over four values gives offsets 0.25, 0.5,
        // 0.75 and 1. The last one equals the level, apart from rounding, which is what Refresh
        // reads back. The check for an empty list keeps the divisor at 1 or more.
        const float step = level / static_cast<float>(self->m_values.size());
        float phase = 0;
        for (CArgument& value : self->m_values) {
            phase += step;
            CFxValue fx = ShapeOf(value);
            fx.SetOffset(std::clamp(phase, -1.0f, 1.0f));
            value = CArgument::CArgumentOfShape(fx);
        }
    }
    self->Changed();
}

void CDialogFx::OnHeader(void*, CAreaGrid*, std::int32_t column, std::string& text)
{
    if (column == 0)
        text = CAreaServices::Translate("Shapes", true);
}

void CDialogFx::OnCell(void* owner, CAreaGrid*, std::int32_t, std::int32_t row, std::string& text,
                       CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons)
{
    auto* self = static_cast<CDialogFx*>(owner);
    // A row outside the list leaves the outputs as the grid passed them.
    if (row < 0 || static_cast<std::size_t>(row) >= self->m_shapes.size())
        return;
    const std::int32_t shape = self->m_shapes[static_cast<std::size_t>(row)];
    text = CFxValue::ShapeName(shape);
    // The name is both the cell's text and the key of its icon, so renaming a shape also changes
    // which image is looked up. An image without width is left out and the row shows text only.
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager()) {
        CQuorvixImage icon = glyphs->GetImage("shape", text, 32);
        if (icon.GetWidth() > 0)
            icons.push_back(std::move(icon));
    }
    highlighted = shape == self->FirstShape();
    colour = highlighted ? self->GetBackgroundColour() : self->GetTextColour();
}

void CDialogFx::OnPress(void* owner, CAreaGrid*, std::int32_t, std::int32_t row)
{
    auto* self = static_cast<CDialogFx*>(owner);
    if (row < 0 || static_cast<std::size_t>(row) >= self->m_shapes.size())
        return;
    const std::int32_t shape = self->m_shapes[static_cast<std::size_t>(row)];
    // Only the shape number is replaced; each value keeps its own size, speed and offset, so a
    // phase spread survives a change of shape.
    for (CArgument& value : self->m_values) {
        CFxValue fx = ShapeOf(value);
        fx.SetShape(shape);
        value = CArgument::CArgumentOfShape(fx);
    }
    // The highlight follows the new first value before the opener is told.
    self->Refresh();
    self->Changed();
}

// Only ends the dialog; writing the shape is the work of OnPress.
void CDialogFx::OnDoubleClick(void* owner, CAreaGrid*, std::int32_t, std::int32_t)
{
    static_cast<CDialogFx*>(owner)->SetDialogResult(1);
}

void CDialogFx::OnDetail(void*, CAreaGrid*, std::int32_t, std::int32_t, std::string& text, CColourRgba&)
{
    text.clear();
}

void CDialogFx::OnNotify(CSubject* subject, uint32_t notification)
{
    if (subject == m_observed && (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LANGUAGE)) {
        SetCaptions();
        // Captions in another language may need other widths.
        Layout();
        m_grid->Invalidate();
    }
    CArea2::OnNotify(subject, notification);
}

// The key is passed on as a press of Close here and as its release in OnKeyUp. Both handlers must
// accept the same keys, or the button would get one half of the pair.
void CDialogFx::OnKeyDown(int key, bool& handled)
{
    if (key == SDLK_RETURN || key == SDLK_ESCAPE) {
        m_close->SimulatePress();
        handled = true;
    }
}

void CDialogFx::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_RETURN || key == SDLK_ESCAPE) {
        m_close->SimulateRelease();
        handled = true;
    }
}

void CDialogFx::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    const std::int32_t barRight = m_captionBar->GetX() + m_captionBar->GetWidth();
    const std::int32_t gridX = barRight + 4;
    // "Close" and the faders above it take half the room beside the caption
    // bar, unless the shapes' list would then lose a name's middle: the list
    // then takes what its names need, the faders keeping what their
    // captions need.
    std::int32_t closeWidth =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(std::max(w - m_captionBar->GetWidth() - 8, 0)) / 2);
    // With w 500, a caption bar 40 wide at 0 and gridX 44, half the room is 226 for each side. If
    // the list needs 260, the faders shrink to 500 - 44 - 4 - 260 = 192, but not below
    // LeastFadersWidth, and the outer minimum keeps them from growing past 226.
    const std::int32_t listNeeds = grid_columns::NeededWidth(*m_grid, 0) + m_grid->GetScrollbarWidth() + 2;
    if (w - closeWidth - gridX - 4 < listNeeds)
        closeWidth = std::min(closeWidth, std::max(w - gridX - 4 - listNeeds, LeastFadersWidth()));
    // Close is placed first because the grid ends 4 pixels before it and the faders end 4 pixels
    // above it. fadersX then works out to the left edge of Close, so both share one column.
    m_close->SetRect(CRect(w - closeWidth, h - 50, closeWidth, 50));
    m_grid->SetRect(CRect(gridX, 0, m_close->GetX() - gridX - 4, h));
    const std::int32_t fadersX = gridX + m_grid->GetWidth() + 4;
    DistributeAreas({m_size, m_speed, m_phase}, CRect(fadersX, 0, w - fadersX, m_close->GetY() - 4), kFaderGap, true);
}

std::int32_t CDialogFx::LeastFadersWidth() const
{
    // A vertical fader shows its caption in a box 6 pixels narrower than itself.
    std::int32_t widest = 0;
    for (const CAreaFaderSoft* fader : {m_size, m_speed, m_phase}) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        fader->MeasureText(fader->GetText(), width, height);
        widest = std::max(widest, width);
    }
    // The widest caption counts for all three faders: at 44 pixels this gives 3 * 50 + 2 * 8 =
    // 166.
    return 3 * (widest + 6) + 2 * kFaderGap;
}
