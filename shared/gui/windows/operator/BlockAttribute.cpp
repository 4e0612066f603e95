/*
 * Shows one attribute value of a sub-fixture as a picture that is remade only when it would look
 * different. A value notice sets m_stale; LookChanged, Draw or a getter then runs Settle, which
 * calls Refresh to read the values, draw them into m_spare and swap that with m_value. Layout
 * takes a shorter path: it sizes the pictures and draws straight into m_value. Both paths leave
 * the values behind the picture in m_first and m_second, which the next Refresh compares with.
 */
#include "gui/windows/operator/BlockAttribute.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AttributeDrawing.h"
#include "gui/windows/operator/FixtureClass.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/personality/PrxPersReference.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::int32_t kDimmer = 3;
constexpr std::int32_t kColourRgb = 14;
constexpr std::int32_t kColourCmy = 16;
const CColourRgba kOutline(64, 64, 255, 255);

// Attributes whose picture keeps three quarters of the tile's width and its full height; Layout
// cuts the others to a square. In a 40 x 50 tile these get 30 x 50, the others 30 x 30.
bool KeepsTallBar(std::int32_t attribute)
{
    switch (attribute) {
    case 3:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 26:
    case 44:
    case 45:
        return true;
    default:
        return false;
    }
}

void MakeSquare(CQuorvixImage& image)
{
    const std::uint32_t side = std::min(image.GetWidth(), image.GetHeight());
    image.Resize(side, side, true);
}

} // namespace

CBlockAttribute::CBlockAttribute(CArea2* parent, CProxyStagorin* hub, std::int32_t attribute)
    : CArea2(parent, false, 50, 50)
    , m_attribute(attribute)
    , m_gobos(hub ? hub->GetGoboManager() : nullptr)
{
    SetName("CBlockAttribute");
    SetTextColour(CColourRgba(208, 208, 208, 255));
    SetBackgroundColour(CColourRgba(10, 10, 10, 255));
}

bool CBlockAttribute::IsShared() const
{
    return m_attribute == kDimmer || m_attribute == kColourRgb || m_attribute == kColourCmy;
}

// Clears m_stale because Refresh reads the new sub-fixture at once, so a notice left from the old
// one has nothing more to add. With null, Refresh returns false and the last picture stays.
void CBlockAttribute::SetSub(CPrxFixtureSub* sub)
{
    if (sub == m_sub)
        return;
    if (m_sub)
        Unobserve(m_sub);
    m_sub = sub;
    if (m_sub)
        Observe(m_sub);
    m_stale = false;
    if (Refresh())
        Invalidate();
}

void CBlockAttribute::SetOutline(bool outline)
{
    if (outline == m_outline)
        return;
    m_outline = outline;
    Invalidate();
}

void CBlockAttribute::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject || subject != m_sub)
        return;
    // Heard hidden as well: the pointer must not outlive the mirror.
    if (notification == NOTIFY_RELEASE) {
        Unobserve(m_sub);
        m_sub = nullptr;
        m_stale = false;
        return;
    }
    // Notices dropped while hidden are made up for by OnVisibilityChanged, which marks the tile
    // stale. Once m_stale is set, further notices can be dropped too, since the pending read takes
    // the values as they are then.
    if (!IsVisible() || notification < kNotifyAttribute || !Concerns(notification) || m_stale)
        return;
    // The values of a frame's notices are read once, when it comes to the
    // tile; it is drawn when they changed its picture.
    m_stale = true;
    InvalidateIfLookChanged();
}

bool CBlockAttribute::LookChanged()
{
    // Settling first makes the answer cover values that were announced but not yet read.
    Settle();
    return m_undrawn;
}

void CBlockAttribute::Settle()
{
    if (!m_stale)
        return;
    m_stale = false;
    // The result can be ignored: Refresh records a replaced picture in m_undrawn, which stays set
    // until Draw.
    Refresh();
}

const CQuorvixImage& CBlockAttribute::GetValuePicture()
{
    Settle();
    return m_value;
}

std::uint32_t CBlockAttribute::GetRedrawCount()
{
    Settle();
    return m_redraws;
}

void CBlockAttribute::OnVisibilityChanged()
{
    if (!m_sub)
        return;
    // The visibility has already changed here, so ReadsValues and ReadsAttribute answer with the
    // new state when the mirror asks.
    m_sub->ReadersChanged();
    if (IsVisible()) {
        m_stale = true;
        Invalidate();
    }
}

bool CBlockAttribute::ReadsAttribute(std::int32_t attribute) const
{
    if (!IsVisible())
        return false;
    if (attribute == m_attribute)
        return true;
    return IsShared() && (attribute == kDimmer || attribute == kColourRgb || attribute == kColourCmy);
}

void CBlockAttribute::OnPointerMove(const CPoint& point)
{
    ForwardPointerMoveToParent(point);
}

// A value notice is 500 plus the attribute. The Dimmer tile reacts to 503, 514 and 516, a colour
// tile to its own number and to 503.
bool CBlockAttribute::Concerns(std::uint32_t notification) const
{
    const std::uint32_t own = kNotifyAttribute + std::uint32_t(m_attribute);
    if (notification == own)
        return true;
    if (m_attribute == kDimmer)
        return notification == kNotifyAttribute + kColourRgb || notification == kNotifyAttribute + kColourCmy;
    if (m_attribute == kColourRgb || m_attribute == kColourCmy)
        return notification == kNotifyAttribute + kDimmer;
    return false;
}

void CBlockAttribute::ReadValues(CArgument& first, CArgument& second)
{
    // Everything is reset first, so an attribute the sub-fixture lacks leaves an empty argument
    // and a false flag instead of an earlier value.
    first = CArgument();
    second = CArgument();
    m_readColour = false;
    m_readLevel = false;
    if (!m_sub)
        return;
    if (!IsShared()) {
        first = m_sub->GetValue(m_attribute);
        return;
    }
    // What the sub-fixture plays is looked up once a refresh: the picture
    // is drawn from what was read here.
    if (m_sub->SupportsAttribute(kColourRgb)) {
        first = m_sub->GetValue(kColourRgb);
        m_readColour = true;
    } else if (m_sub->SupportsAttribute(kColourCmy)) {
        first = m_sub->GetValue(kColourCmy);
        m_readColour = true;
    }
    if (m_sub->SupportsAttribute(kDimmer)) {
        second = m_sub->GetValue(kDimmer);
        m_readLevel = true;
    }
}

// Three checks run from cheap to dear: equal values, equal bar look (shared tiles), equal pixels.
// The first that finds no difference keeps the picture. The new values are stored after the first
// check, even when the picture then stays.
bool CBlockAttribute::Refresh()
{
    if (!m_sub)
        return false;
    CArgument first;
    CArgument second;
    ReadValues(first, second);
    if (!CArgument::Differs(first, m_first) && !CArgument::Differs(second, m_second))
        return false;
    m_first = std::move(first);
    m_second = std::move(second);
    // Every pixel of a bar has the display colour: a bar of another one
    // differs from the one shown without comparing them.
    bool otherColour = false;
    if (IsShared() && m_valueHasLook) {
        // The bar the values give looks as the one shown: the same pixels.
        CColourValue colour;
        bool number = false;
        float level = 1.0f;
        SharedBar(m_value.GetWidth(), m_value.GetHeight(), colour, number, level);
        const SLevelBarLook look = LevelBarLookOf(m_value.GetWidth(), m_value.GetHeight(), colour, number, level);
        // Returning before RenderValue leaves m_drawnLook and m_valueHasLook describing the
        // picture still shown.
        if (look == m_drawnLook)
            return false;
        otherColour = look.display != m_drawnLook.display;
    }
    // Drawn on what a new picture of the size holds (a bar sets every pixel).
    m_spare.Resize(m_value.GetWidth(), m_value.GetHeight(), true);
    // The spare may still hold an older picture. What the drawing leaves untouched would show
    // through and count as a difference below.
    if (CColourRgba* pixels = m_spare.GetPixels(); pixels && !IsShared())
        std::fill_n(pixels, m_spare.GetPixelCount(), CColourRgba());
    // The look recorded is that of the picture kept: the new one, or the
    // one shown when it has the same pixels.
    RenderValue(m_spare);
    if (!otherColour && !m_spare.Differs(m_value))
        return false;
    std::swap(m_value, m_spare);
    m_undrawn = true;
    ++m_redraws;
    return true;
}

void CBlockAttribute::RenderValue(CQuorvixImage& picture)
{
    // Cleared first, so that an early return or an unshared attribute leaves no look for Refresh
    // to compare with.
    m_valueHasLook = false;
    if (!m_sub || picture.GetPixelCount() == 0)
        return;
    if (!IsShared()) {
        const CPrxPersReference* reference = fixture_class::ReferenceOf(m_sub);
        // An empty reference stands in when the fixture has none, as the drawing takes a reference
        // and not a pointer.
        const CPrxPersReference none;
        DrawAttributeValue(std::uint32_t(m_attribute), m_first, GetTextColour(), GetBackgroundColour(),
                           reference ? *reference : none, picture, m_gobos);
        return;
    }
    CColourValue colour;
    bool number = false;
    float level = 1.0f;
    SharedBar(picture.GetWidth(), picture.GetHeight(), colour, number, level);
    DrawLevelBar(picture, colour, number, level);
    // The look is made from the same size and bar values as the drawing, so Refresh can compare a
    // later one with it.
    m_drawnLook = LevelBarLookOf(picture.GetWidth(), picture.GetHeight(), colour, number, level);
    m_valueHasLook = true;
}

// Without a colour the bar takes the text colour; without a level it is full and shows no number.
// The number also needs a picture of at least 20 x 30 pixels.
void CBlockAttribute::SharedBar(std::uint32_t width, std::uint32_t height, CColourValue& colour, bool& number,
                                float& level) const
{
    // The values as ReadValues took them: the colour first, the level second.
    colour = CColourValue(GetTextColour());
    if (m_readColour)
        colour = m_first.GetColourAt(0);
    level = 1.0f;
    number = false;
    if (m_readLevel) {
        level = m_second.GetFloat();
        number = width >= 20 && height > 29;
    }
    // Black shows as dark grey: 80 % of the colour over a fifth of white.
    colour.ScaleInPlace(0.8f);
    colour.AddInPlace(CColourValue(CColourRgba(255, 255, 255, 255)).Scaled(0.2f));
}

void CBlockAttribute::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    if (w <= 0 || h <= 0)
        return;
    const std::string name = FeatureName(std::uint32_t(m_attribute));
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    // A single tile gives its value the whole area. A shared one is then all bar and gets no icon;
    // another gets a square value and a square icon. A 100 x 60 tile has a 60 x 60 value and a 30
    // x 30 icon.
    if (m_single) {
        m_value.Resize(std::uint32_t(w), std::uint32_t(h), true);
        if (!IsShared()) {
            m_icon.Resize(std::uint32_t(w / 2), std::uint32_t(h / 2), true);
            MakeSquare(m_icon);
            if (glyphs && m_icon.GetPixelCount() > 0) {
                const CQuorvixImage glyph = glyphs->GetImage("attribute", name, 32);
                if (glyph.GetPixelCount() > 0)
                    m_icon.ScaleImageFrom(glyph, true);
            }
            MakeSquare(m_value);
        }
    } else {
        m_icon.Resize(std::uint32_t(std::max(w / 2, 0)), std::uint32_t(std::max(h / 2, 0)), true);
        if (glyphs && m_icon.GetPixelCount() > 0)
            glyphs->DrawImage(m_icon, "attribute", name, w / 2, h / 2, CColourRgba(std::uint32_t(0)), 32);
        // The width is rounded down: a tile 50 wide gives a picture 37 wide.
        m_value.Resize(std::uint32_t(std::int32_t(0.75 * double(w))), std::uint32_t(h), true);
        if (!KeepsTallBar(m_attribute))
            MakeSquare(m_value);
    }
    m_value.Fill(CColourRgba(0, 0, 0, 0), false);
    // Read straight into the members, so the next Refresh compares with the values this picture
    // was drawn from.
    ReadValues(m_first, m_second);
    RenderValue(m_value);
}

void CBlockAttribute::Draw(CBaseImage& view)
{
    // Settle may swap in another picture and set m_undrawn, so it has to run before the flag is
    // cleared and before m_value is placed.
    Settle();
    m_undrawn = false;
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    // The tile paints its own background: the frame leaves it unfilled.
    view.FillRows(GetBackgroundColour(), false);
    // Anchored to the lower-right corner: a 30 x 30 picture in a 40 x 50 tile goes to (10, 20).
    view.BlendImageAt(CPoint(w - m_value.GetWidth(), h - m_value.GetHeight()), m_value);
    // Layout makes no icon for a single shared tile, so m_icon could hold one from an earlier
    // layout.
    if (!(m_single && IsShared()))
        view.BlendImageAt(CPoint(0, 0), m_icon);
    if (m_outline)
        view.DrawRectOutline(kOutline, GetClientRect());
}
