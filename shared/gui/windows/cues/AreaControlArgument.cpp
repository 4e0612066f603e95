/*
 * Shows one argument value in a titled panel and swaps its child controls as the kind of value
 * changes. SetArgument and fader or toggle events lead to Rebuild, which retires controls the kind
 * has no use for, creates those it lacks and lays them out. Child callbacks meet in OnChildEvent,
 * which updates the value where it can and then calls the owner's function. That function may set
 * another argument while a child is still in its callback, so Retire then parks the child in
 * m_retired until OnTick deletes it.
 */
#include "gui/windows/cues/AreaControlArgument.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaColourSample.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaLabel.h"
#include "utils/colour/ColourRgba.h"

#include <algorithm>

namespace {

constexpr std::int32_t kFontSize = 11;
constexpr std::int32_t kNarrow = 60;

enum class EChildren
{
    LabelAndFader,
    LabelAndButton,
    SampleAndButton,
    None,
    Unchanged,
};

// An unlisted kind gives Unchanged, which is not None: None takes every control away, Unchanged
// leaves those of the previous kind in place.
EChildren ChildrenOf(std::int32_t kind)
{
    switch (kind) {
    case ArgumentKind::Float:
        return EChildren::LabelAndFader;
    case ArgumentKind::Unsigned:
    case ArgumentKind::String:
    case ArgumentKind::Bool:
    case ArgumentKind::Coordinate:
    case ArgumentKind::Time:
    case ArgumentKind::MidiAddress:
    case ArgumentKind::Action:
    case ArgumentKind::Actionlist:
        return EChildren::LabelAndButton;
    case ArgumentKind::Colour:
        return EChildren::SampleAndButton;
    case ArgumentKind::Unknown:
        return EChildren::None;
    default:
        return EChildren::Unchanged;
    }
}

// The largest rectangle of the given height-to-width ratio inside the
// rectangle, centred.
CRect FitRatio(const CRect& rect, float ratio)
{
    // The full width is tried first, then the height sets the limit. A 92 by 28 rectangle with
    // ratio 0.5 would need height 46, so the height becomes 28 and the width 56, placed 18 in from
    // the left.
    std::int32_t width = rect.GetWidth();
    std::int32_t height = std::int32_t(float(width) * ratio);
    if (height > rect.GetHeight()) {
        height = rect.GetHeight();
        width = ratio > 0 ? std::int32_t(float(height) / ratio) : 0;
    }
    return CRect(rect.GetX() + (rect.GetWidth() - width) / 2, rect.GetY() + (rect.GetHeight() - height) / 2, width,
                 height);
}

} // namespace

CAreaControlArgument::CAreaControlArgument(CArea2* parent) : CArea2(parent, false, 100, 100)
{
    SetName("CAreaControlArgument");
    SetFontSize(kFontSize);
    Rebuild();
}

CAreaControlArgument::~CAreaControlArgument() = default;

void CAreaControlArgument::SetTitle(const std::string& text, bool translate)
{
    // Compared after translation, so the same key in another language still counts as a new title.
    const std::string title = translate ? CAreaServices::Translate(text, false) : text;
    if (title == m_title)
        return;
    m_title = title;
    Invalidate();
}

void CAreaControlArgument::SetArgument(const CArgument& value)
{
    if (!CArgument::Differs(value, m_value))
        return;
    m_value = value;
    Rebuild();
}

void CAreaControlArgument::SetOnChange(void* owner, ChangeFunction function)
{
    m_owner = owner;
    m_function = function;
}

void CAreaControlArgument::Retire(CArea2* child)
{
    if (!child)
        return;
    // Inside an event the child may be the one calling, so it is hidden, disabled and kept for a
    // tick. Rebuild clears its own pointer, so a late event from the child matches no member and
    // is ignored.
    if (!m_inEvent) {
        DeleteChild(child);
        return;
    }
    child->SetVisible(false);
    child->SetEnabled(false);
    m_retired.push_back(child);
    WakeTicks();
}

void CAreaControlArgument::Rebuild()
{
    ++m_rebuilds;
    const EChildren children = ChildrenOf(m_value.GetKind());
    if (children == EChildren::Unchanged) {
        Invalidate();
        return;
    }
    const bool wantLabel = children == EChildren::LabelAndFader || children == EChildren::LabelAndButton;
    const bool wantFader = children == EChildren::LabelAndFader;
    const bool wantButton = children == EChildren::LabelAndButton || children == EChildren::SampleAndButton;
    const bool wantSample = children == EChildren::SampleAndButton;

    // Clearing the pointer keeps Layout off the retired control and makes a later rebuild create a
    // new one.
    if (!wantLabel && m_label) {
        Retire(m_label);
        m_label = nullptr;
    }
    if (!wantFader && m_fader) {
        Retire(m_fader);
        m_fader = nullptr;
    }
    if (!wantButton && m_change) {
        Retire(m_change);
        m_change = nullptr;
    }
    if (!wantSample && m_sample) {
        Retire(m_sample);
        m_sample = nullptr;
    }
    if (wantLabel) {
        if (!m_label) {
            m_label = new CAreaLabel(this, false, false);
            m_label->SetName("value");
            m_label->SetAlignment(2);
            AddChild(m_label);
        }
        m_label->SetText(m_value.ToDisplayText(), false, false);
    }
    if (wantFader) {
        if (!m_fader) {
            m_fader = new CAreaFaderSoft(this, true, true);
            m_fader->SetName("fader");
            m_fader->SetOnChange(this, &CAreaControlArgument::OnFader);
            AddChild(m_fader);
        }
        // The limits may come in reverse: 1 and 0 still give the fader the range 0 to 1.
        m_fader->SetMinimum(std::min(m_value.GetMinimum(), m_value.GetMaximum()));
        m_fader->SetMaximum(std::max(m_value.GetMinimum(), m_value.GetMaximum()));
        m_fader->SetLevel(m_value.GetFloat());
    }
    if (wantSample) {
        if (!m_sample) {
            m_sample = new CAreaColourSample(this);
            m_sample->SetName("colour");
            m_sample->SetOnPress(this, &CAreaControlArgument::OnSample);
            AddChild(m_sample);
        }
        m_sample->SetTextColour(CColourRgba::CColourRgbaOfColourValue(m_value.GetColour()));
    }
    if (wantButton && !m_change) {
        m_change = new CAreaButtonSoft(this, false);
        m_change->SetName("CHANGE");
        m_change->SetText("CHANGE", true);
        m_change->SetOnClick(this, &CAreaControlArgument::OnButton);
        AddChild(m_change);
    }
    // A rebuild can happen while the area is hidden, and a child made then must not show.
    for (CArea2* child : {static_cast<CArea2*>(m_label), static_cast<CArea2*>(m_fader), static_cast<CArea2*>(m_change),
                          static_cast<CArea2*>(m_sample)})
        if (child)
            child->SetVisible(IsVisible());
    Layout();
    Invalidate();
}

void CAreaControlArgument::OnFader(void* owner, CAreaFaderSoft* fader)
{
    static_cast<CAreaControlArgument*>(owner)->OnChildEvent(fader);
}

void CAreaControlArgument::OnButton(void* owner, CAreaButton* button)
{
    static_cast<CAreaControlArgument*>(owner)->OnChildEvent(button);
}

void CAreaControlArgument::OnSample(void* owner, CAreaColourSample* sample, int)
{
    static_cast<CAreaControlArgument*>(owner)->OnChildEvent(sample);
}

void CAreaControlArgument::OnChildEvent(CArea2* child)
{
    if (!child)
        return;
    // Only the outermost event clears the flag. A nested one must leave it set, or a child still
    // in its callback could be deleted at once.
    const bool outer = !m_inEvent;
    m_inEvent = true;
    bool tell = false;
    if (child == m_fader) {
        m_value = CArgument::CArgumentOfFloat(m_fader->GetMaxLevel());
        Rebuild();
        tell = true;
    } else if (child == m_change || child == m_sample) {
        // A Bool needs no editor, so each press flips it here. For other kinds a press only tells
        // the owner, which acts on it.
        if (m_value.GetKind() == ArgumentKind::Bool) {
            m_value.SetBool(!m_value.GetBool());
            Rebuild();
        }
        tell = true;
    }
    // The value is updated before this call because the owner reads it back from the area. The
    // area must outlive the call, as m_inEvent may be written afterwards.
    if (tell && m_function)
        m_function(m_owner, this);
    if (outer)
        m_inEvent = false;
}

void CAreaControlArgument::OnTick(double)
{
    // Woken again by the next child retired during an event.
    if (m_retired.empty()) {
        RestFromTicks();
        return;
    }
    // Ticks stay awake here, so the parked children go at a later tick, once the event has ended.
    if (m_inEvent)
        return;
    std::vector<CArea2*> retired;
    retired.swap(m_retired);
    for (CArea2* child : retired)
        DeleteChild(child);
}

void CAreaControlArgument::SetVisible(bool visible)
{
    // Showing the area shows its children too, so those waiting for deletion have to be hidden
    // again.
    CArea2::SetVisible(visible);
    for (CArea2* child : m_retired)
        child->SetVisible(false);
}

CRect CAreaControlArgument::GetContentRect() const
{
    // An area of 100 by 100 gives x 4, y 39, width 92 and height 61, which reaches the bottom
    // edge.
    return CRect(4, kTitleBand + 4, GetWidth() - 8, GetHeight() - kTitleBand - 4);
}

bool CAreaControlArgument::DrawsTitle() const
{
    return GetWidth() > kNarrow && GetWidth() < 1000 && !m_title.empty();
}

bool CAreaControlArgument::DrawsSeparator() const
{
    return GetWidth() > kNarrow && GetHeight() > 100;
}

void CAreaControlArgument::RenderPanel()
{
    // Emptied first, so that without a size or a glyph manager Draw finds no pixels and skips the
    // panel instead of blending one of an older size.
    m_panel = CQuorvixImage();
    if (GetWidth() <= 0 || GetHeight() <= 0)
        return;
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        glyphs->GetPanelImage(m_panel, GetWidth(), GetHeight(), false, false);
    if (m_panel.GetPixelCount() == 0)
        return;
    m_panel.Fill(GetTextColour(), true);
    if (DrawsSeparator())
        m_panel.DrawLine(3, kTitleBand + 1, GetWidth() - 4, kTitleBand + 1, GetTextColour().Scaled(0.6f));
}

void CAreaControlArgument::Layout()
{
    RenderPanel();
    const CRect content = GetContentRect();
    // A content height of 61 gives rows of 28: the upper starts at y 39, the lower at 68. The
    // clamp keeps a very low area from producing negative heights.
    const std::int32_t half = std::max((content.GetHeight() - 4) / 2, 0);
    const CRect upper(content.GetX(), content.GetY(), content.GetWidth(), half);
    const CRect lower(content.GetX(), content.GetY() + half + 1, content.GetWidth(), half);
    if (m_label)
        m_label->SetRect(upper);
    if (m_sample)
        m_sample->SetRect(FitRatio(upper, 0.5f));
    if (m_fader)
        m_fader->SetRect(lower);
    if (m_change)
        m_change->SetRect(FitRatio(lower, 0.33f));
}

void CAreaControlArgument::Draw(CBaseImage& view)
{
    view.FillRows(GetBackgroundColour(), false);
    if (m_panel.GetPixelCount() > 0)
        view.BlendImageAt(CPoint(0, 0), m_panel);
    if (DrawsTitle())
        DrawText(view, m_title, GetDimColour(), CPoint(GetWidth() / 2, kTitleBand / 2 + 2), 2, 2);
    if (!IsEnabled())
        StippleBackground(view);
}
