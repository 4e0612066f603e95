/*
 * Draws one attribute of a palette as an icon and a value picture, and keeps the picture current.
 * Notifications arrive on three levels, from the palette, its streams and their changes; the upper
 * two renew the watches below them, and all lead to RefreshValue. That compares first the value
 * and then the pixels before asking for a repaint. Layout sizes both pictures and draws them
 * afresh, and Draw merely blends the finished pictures.
 */
#include "gui/windows/palettes/BlockPaletteAttribute.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AttributeDrawing.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteChange.h"
#include "proxy/palettes/PrxPaletteStream.h"
#include "proxy/personality/PrxPersReference.h"
#include "utils/fixtures/AttributeFeatures.h"

namespace {

const CColourRgba kValueText(208, 208, 208, 255);
constexpr std::uint32_t kNotifyValue = 56;
constexpr std::uint32_t kNotifyAttribute = 500;

} // namespace

CBlockPaletteAttribute::CBlockPaletteAttribute(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 50, 50)
    , m_gobos(hub ? hub->GetGoboManager() : nullptr)
{
    SetName("CBlockPaletteAttribute");
    SetTextColour(kValueText);
}

// Both watch sets register this tile as observer, so they are emptied while it still exists.
CBlockPaletteAttribute::~CBlockPaletteAttribute()
{
    m_streams.Clear(this);
    m_changes.Clear(this);
}

bool CBlockPaletteAttribute::KeepsTallPicture(std::uint32_t attribute)
{
    switch (attribute) {
    case 3:  // Dimmer
    case 6:  // Iris
    case 8:  // Focus .. Strobe random
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 26: // Ctc
    case 44: // Fog
    case 45: // Fan
        return true;
    default:
        return false;
    }
}

// The old palette and its watches go before the pointer changes; the NOTIFY_UNKNOWN then sets up
// the new watches and the value. Null leaves m_shown and the picture as they were.
void CBlockPaletteAttribute::SetPalette(CPrxPalette* palette)
{
    if (palette == m_palette)
        return;
    if (m_palette)
        Unobserve(m_palette);
    m_streams.Clear(this);
    m_changes.Clear(this);
    m_palette = palette;
    if (m_palette) {
        Observe(m_palette);
        OnNotify(m_palette, NOTIFY_UNKNOWN);
    }
}

void CBlockPaletteAttribute::SetAttribute(std::uint32_t attribute)
{
    if (attribute == m_attribute)
        return;
    m_attribute = attribute;
    // The picture's shape follows the attribute (a bar or a square): a
    // tile handed another attribute is laid out again, not only its icon.
    Layout();
    Invalidate();
    // Layout has already drawn the value if the tile has a size; this call is still needed to
    // watch the changes of the new attribute.
    if (m_palette)
        OnNotify(m_palette, NOTIFY_UNKNOWN);
}

void CBlockPaletteAttribute::WatchAll()
{
    CPrxPalette::WatchStreams(m_palette, &m_streams, this);
    CPrxPalette::WatchChangesOf(m_palette, m_attribute, &m_changes, this);
}

// The subject is matched against the palette, then the streams, then the changes. A released
// stream or change is just removed from its set, without reading the value again.
void CBlockPaletteAttribute::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (subject == m_palette) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST) {
            WatchAll();
            RefreshValue();
        } else if (notification == NOTIFY_RELEASE) {
            SetPalette(nullptr);
        }
        return;
    }
    if (m_streams.Contains(subject)) {
        if (notification == NOTIFY_RELEASE) {
            m_streams.Remove(this, subject);
        } else if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST ||
                   notification == kNotifyAttribute) {
            // 500: a change of the stream took another attribute (or its
            // first one, as the engine answers): it may be this one now.
            CPrxPalette::WatchChangesOf(m_palette, m_attribute, &m_changes, this);
            RefreshValue();
        }
        return;
    }
    if (m_changes.Contains(subject)) {
        if (notification == NOTIFY_RELEASE)
            m_changes.Remove(this, subject);
        else if (notification == NOTIFY_UNKNOWN || notification == kNotifyValue || notification == kNotifyAttribute)
            RefreshValue();
    }
}

void CBlockPaletteAttribute::OnPointerMove(const CPoint& point)
{
    ForwardPointerMoveToParent(point);
}

// Leaves the picture untouched without a palette or without pixels. RefreshValue passes a scratch
// picture, Layout the shown one.
void CBlockPaletteAttribute::RenderValue(const CArgument& value, CQuorvixImage& picture) const
{
    if (!m_palette || picture.GetPixelCount() == 0)
        return;
    const CPrxPersReference none;
    DrawAttributeValue(m_attribute, value, GetTextColour(), GetBackgroundColour(), none, picture, m_gobos);
}

// If a value moves from 0.500 to 0.501 but gives the same pixels, m_valueDraws rises, m_redraws
// does not, and nothing is repainted. m_shown still takes the new value, so the same comparison is
// not drawn twice.
void CBlockPaletteAttribute::RefreshValue()
{
    const CArgument value = m_palette ? m_palette->GetFirstValue(m_attribute) : CArgument();
    if (!CArgument::Differs(value, m_shown))
        return;
    ++m_valueDraws;
    CQuorvixImage picture(m_value.GetWidth(), m_value.GetHeight());
    RenderValue(value, picture);
    if (picture.Differs(m_value)) {
        m_value = picture;
        ++m_redraws;
        Invalidate();
    }
    m_shown = value;
}

void CBlockPaletteAttribute::DrawIcon()
{
    const std::int32_t w = GetWidth() / 2;
    const std::int32_t h = GetHeight() / 2;
    m_icon.Resize(std::uint32_t(std::max(w, 0)), std::uint32_t(std::max(h, 0)), true);
    m_icon.Fill(CColourRgba(0, 0, 0, 0), false);
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    // A tile one unit wide halves to an icon of width 0 and is skipped. Without a glyph manager
    // the icon stays transparent.
    if (glyphs && m_icon.GetPixelCount() > 0)
        glyphs->DrawImage(m_icon, "attribute", FeatureName(m_attribute), w, h, CColourRgba(std::uint32_t(0)), 32);
}

void CBlockPaletteAttribute::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    if (w <= 0 || h <= 0)
        return;
    DrawIcon();
    // For a tile of 80 x 40 the value starts at 60 x 40 and a square attribute shrinks it to 40 x
    // 40. Resizing from the tile each time lets a tall attribute regain the full area.
    m_value.Resize(std::uint32_t(std::int32_t(0.75 * double(w))), std::uint32_t(h), true);
    if (!KeepsTallPicture(m_attribute))
        m_value.ShrinkToAspect(1.0f);
    m_value.Fill(CColourRgba(0, 0, 0, 0), false);
    // m_shown must match what is drawn here, because RefreshValue compares against it.
    m_shown = m_palette ? m_palette->GetFirstValue(m_attribute) : CArgument();
    RenderValue(m_shown, m_value);
}

void CBlockPaletteAttribute::Draw(CBaseImage& view)
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    view.FillRows(GetBackgroundColour(), false);
    // The value sits in the lower-right corner: a 40 x 40 picture in an 80 x 40 tile goes to (40,
    // 0). The icon follows, so it lies on top where the two overlap.
    view.BlendImageAt(CPoint(w - std::int32_t(m_value.GetWidth()), h - std::int32_t(m_value.GetHeight())), m_value);
    view.BlendImageAt(CPoint(0, 0), m_icon);
}
