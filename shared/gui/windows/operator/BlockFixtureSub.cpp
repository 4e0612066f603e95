/*
 * Shows one sub-fixture as a grid of attribute tiles, with its number over a filled panel and its
 * selection expressed in colours. SetFixture binds the sub-fixture and its personality model, then
 * builds the tiles. Later notifications from either one lead to a rebuild or a repaint, while the
 * selection is watched only as long as the area is visible. Layout places the tiles and records
 * the panel size that Draw uses afterwards. The child list and m_tiles name the same tiles, so
 * both have to be renewed together.
 */
#include "gui/windows/operator/BlockFixtureSub.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/windows/operator/BlockAttribute.h"
#include "gui/windows/operator/BlockLayout.h"
#include "gui/windows/operator/FixtureClass.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/personality/PrxPersModel.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "utils/fixtures/PersonalityVocabulary.h"

#include <cstdio>

namespace {

constexpr std::uint32_t kClassDimmerChannel = 6;
constexpr std::uint32_t kClassPixel = 10;
constexpr std::int32_t kDimmer = 3;
constexpr std::int32_t kColourRgb = 14;
constexpr std::int32_t kColourCmy = 16;
// The set of attributes may have changed.
constexpr std::uint32_t kNotifyAttributes = 82;
constexpr std::uint32_t kNotifyVirtualDimmer = 206;
constexpr std::uint32_t kNotifyModelFeatures = 69;
const CColourRgba kSelected(64, 64, 255, 255);

} // namespace

CBlockFixtureSub::CBlockFixtureSub(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 27, 68)
    , m_hub(hub)
    , m_selection(hub ? hub->GetSelectionFixture() : nullptr)
{
    SetName(kName);
}

std::uint32_t CBlockFixtureSub::GetClass() const
{
    return fixture_class::ClassOf(m_sub);
}

// These two classes get exactly one tile that fills the area. Layout, Draw and UpdateSelectionLook
// each branch on this, so they have to agree with the cases in RebuildAttributes.
bool CBlockFixtureSub::IsSingleTileClass() const
{
    const std::uint32_t fixtureClass = GetClass();
    return fixtureClass == kClassDimmerChannel || fixtureClass == kClassPixel;
}

// Moves the observation from the old model to the new one. Null only ends the old observation,
// which is how SetFixture and a released sub-fixture let go of the model.
void CBlockFixtureSub::SetModel(CPrxPersModel* model)
{
    if (model == m_model)
        return;
    if (m_model)
        Unobserve(static_cast<CSubject*>(m_model));
    m_model = model;
    if (m_model)
        Observe(static_cast<CSubject*>(m_model));
}

void CBlockFixtureSub::SetFixture(CPrxFixtureSub* sub)
{
    if (sub == m_sub)
        return;
    // The old model is let go before the sub-fixture changes, so no observation of it outlives the
    // binding.
    SetModel(nullptr);
    if (m_sub)
        Unobserve(m_sub);
    m_sub = sub;
    if (m_sub) {
        Observe(m_sub);
        SetModel(fixture_class::ModelOf(m_sub));
    }
    RebuildAttributes();
    // Comes after the rebuild because for a single-tile class the selection is an outline on the
    // tile that was just made.
    UpdateSelectionLook();
}

void CBlockFixtureSub::RebuildAttributes()
{
    // Deletes the tiles through the child list. The pointers in m_tiles then dangle, so the list
    // is cleared before anything reads it.
    DeleteChildren();
    m_tiles.clear();
    if (m_sub) {
        std::vector<std::int32_t> attributes;
        const std::uint32_t fixtureClass = GetClass();
        if (fixtureClass == kClassDimmerChannel) {
            attributes.push_back(kDimmer);
        } else if (fixtureClass == kClassPixel) {
            attributes.push_back(kColourRgb);
        } else {
            bool sharedTaken = false;
            // Ids run from 0 to 59, so the tiles come out in ascending attribute order.
            for (std::int32_t id = 0; id < 60; ++id) {
                if (!m_sub->SupportsAttribute(id))
                    continue;
                // Dimmer, RGB and CMY share one tile, and the lowest supported id takes it. A
                // sub-fixture supporting 3, 14 and 20 gets tiles for 3 and 20; one supporting 14
                // and 16 gets a tile for 14 alone.
                if (id == kDimmer || id == kColourRgb || id == kColourCmy) {
                    if (sharedTaken)
                        continue;
                    sharedTaken = true;
                }
                attributes.push_back(id);
            }
        }
        for (std::int32_t id : attributes) {
            auto* tile = new CBlockAttribute(this, m_hub, id);
            tile->SetSub(m_sub);
            AddChild(tile);
            m_tiles.push_back(tile);
        }
        // Also applies when an ordinary class happens to support just one attribute, not only to
        // the single-tile classes.
        if (m_tiles.size() == 1)
            m_tiles.front()->SetSingle(true);
    }
    Layout();
    Invalidate();
}

void CBlockFixtureSub::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (subject == m_sub) {
        // Notifications of 500 and above are dropped here, without even the repaint that other
        // unlisted ones cause.
        if (notification > 499)
            return;
        // The pointer is cleared at once, since Draw, Layout and UpdateSelectionLook all test
        // m_sub before using it.
        if (notification == NOTIFY_RELEASE) {
            Unobserve(m_sub);
            m_sub = nullptr;
            SetModel(nullptr);
        } else if (notification == NOTIFY_PERSONALITY) {
            // A new personality can bring another model and another class, so the model is
            // exchanged before the tiles are chosen again.
            SetModel(fixture_class::ModelOf(m_sub));
            RebuildAttributes();
        } else if (notification == kNotifyAttributes || notification == kNotifyVirtualDimmer) {
            RebuildAttributes();
        } else {
            Invalidate();
        }
        return;
    }
    if (m_model && subject == static_cast<CSubject*>(m_model)) {
        if (notification == kNotifyModelFeatures) {
            RebuildAttributes();
        } else if (notification == NOTIFY_RELEASE) {
            Unobserve(subject);
            m_model = nullptr;
        }
        return;
    }
    if (m_selection && subject == m_selection) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST)
            UpdateSelectionLook();
    }
}

void CBlockFixtureSub::UpdateSelectionLook()
{
    if (!m_sub)
        return;
    const bool selected = m_selection && m_selection->Contains(m_sub);
    // Set first because the dim colour of an unselected area is read back from the background
    // below.
    SetBackgroundColour(selected ? kSelected : CColourRgba(10, 10, 10, 255));
    if (IsSingleTileClass() && m_tiles.size() == 1) {
        m_tiles.front()->SetOutline(selected);
        return;
    }
    SetTextColour(selected ? kSelected : CColourRgba(127, 127, 127, 255));
    // The number is drawn in the dim colour on a panel of the text colour: white on blue when
    // selected, otherwise the background's near-black on grey.
    SetDimColour(selected ? CColourRgba(255, 255, 255, 255) : GetBackgroundColour());
}

void CBlockFixtureSub::SetTextColour(const CColourRgba& colour)
{
    // An unchanged colour returns early, which spares a layout each time the selection changes
    // elsewhere.
    if (colour == GetTextColour())
        return;
    StoreTextColour(colour);
    Layout();
}

void CBlockFixtureSub::SetDimColour(const CColourRgba& colour)
{
    if (colour == GetDimColour())
        return;
    StoreDimColour(colour);
    Invalidate();
}

void CBlockFixtureSub::OnVisibilityChanged()
{
    if (!m_selection)
        return;
    if (IsVisible()) {
        Observe(m_selection);
        // Changes made while the area was hidden were not observed, so the look is brought up to
        // date by hand.
        UpdateSelectionLook();
    } else {
        Unobserve(m_selection);
    }
}

// The space left for the tiles below the number. At the initial 27 by 68 the corners are (2, 14)
// and (24, 65); below a height of 30 no room is kept for the number, and under 3 pixels either way
// the whole client area is returned.
CRect CBlockFixtureSub::GetContentRect() const
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    if (w < 3 || h < 3)
        return GetClientRect();
    if (h >= 68)
        return CRect::FromCorners(2, 14, w - 3, h - 3);
    if (h >= 30)
        return CRect::FromCorners(1, 11, w - 2, h - 3);
    return CRect::FromCorners(1, 1, w - 2, h - 2);
}

void CBlockFixtureSub::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    if (h > 29) {
        const std::int32_t size = h < 68 ? 9 : 10;
        if (size != GetFontSize())
            SetFontSize(size);
        // The place is filled in the text colour; no picture of its own is
        // kept for it.
        if (w > 0) {
            m_panelWidth = w;
            m_panelHeight = h;
        }
    }
    Invalidate();
    if (!m_sub)
        return;
    // The single tile keeps its own position and takes the full width and one pixel less than the
    // height; the grid and the content rectangle are not used.
    if (IsSingleTileClass()) {
        if (CArea2* first = GetChild(0))
            first->SetRect(CRect(first->GetX(), first->GetY(), w, h - 1));
        return;
    }
    std::vector<CArea2*> children;
    for (int i = 0; i < GetChildCount(); ++i)
        children.push_back(GetChild(i));
    block_layout::LayoutGrid(children, GetContentRect());
}

void CBlockFixtureSub::Draw(CBaseImage& view)
{
    if (!m_sub)
        return;
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    // Small areas and single-tile classes show no number, so the tiles are all there is to see.
    if (w < 21 || h < 31 || IsSingleTileClass())
        return;
    // The panel's place in the text colour.
    view.FillRect(GetTextColour(), CRect(0, 0, m_panelWidth, m_panelHeight));
    char number[16];
    // Indices count from 0 and the shown number from 1, so index 0 reads "1".
    std::snprintf(number, sizeof number, "%u", unsigned(m_sub->GetIndex() + 1));
    DrawText(view, number, GetDimColour(), CPoint(w / 2, h > 67 ? 1 : 0), 2, 0);
}
