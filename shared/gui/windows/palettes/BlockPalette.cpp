/*
 * Fills one block with attribute tiles and keeps them matched to a palette. Refresh turns the
 * block's number into a palette, Bind moves the observation over to it, and a NOTIFY_UNKNOWN the
 * block sends itself builds the tiles on the same path as a real notification. The tiles follow
 * the stored values themselves; the block handles their number, order and attributes.
 */
#include "gui/windows/palettes/BlockPalette.h"

#include "engine/vocabulary/Notification.h"
#include "gui/windows/palettes/BlockPaletteAttribute.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteManager.h"

#include <limits>

namespace {

const CColourRgba kPaletteGreen(0, 255, 0, 255);
constexpr std::uint32_t kNotifyAttributes = 500;

} // namespace

CBlockPalette::CBlockPalette(CArea2* parent, CProxyStagorin* hub, std::int32_t cell)
    : CBlock(parent, hub, cell, kPaletteGreen, kDefaultLabel, hub ? hub->GetDashboardPalette() : nullptr)
    , m_palettes(hub ? hub->GetPaletteManager() : nullptr)
{
    SetName("CBlockPalette");
}

// The cast relies on the block's children being attribute tiles and nothing else.
CBlockPaletteAttribute* CBlockPalette::GetAttributeTile(std::int32_t index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return static_cast<CBlockPaletteAttribute*>(GetChild(index));
}

void CBlockPalette::Refresh()
{
    const std::int64_t number = GetNumber();
    CPrxPalette* palette = nullptr;
    // The range is tested before narrowing: 2147483648 gives no palette instead of wrapping to
    // another number.
    if (m_palettes && number >= 0 && number <= std::numeric_limits<std::int32_t>::max())
        palette = m_palettes->GetPalette(std::int32_t(number));
    Bind(palette);
}

void CBlockPalette::Bind(CPrxPalette* palette)
{
    if (palette == m_palette)
        return;
    if (m_palette)
        Unobserve(m_palette);
    m_palette = palette;
    if (m_palette) {
        Observe(m_palette);
        OnNotify(m_palette, NOTIFY_UNKNOWN);
    } else {
        RebuildAttributes();
    }
}

void CBlockPalette::OnNotify(CSubject* subject, std::uint32_t notification)
{
    CBlock::OnNotify(subject, notification);
    if (!subject || subject != m_palette)
        return;
    if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST || notification == kNotifyAttributes) {
        RebuildAttributes();
    } else if (notification == NOTIFY_RELEASE) {
        // The tiles stay here; each drops the palette on its own release notification.
        Unobserve(m_palette);
        m_palette = nullptr;
    }
}

void CBlockPalette::OnVisibilityChanged()
{
    if (IsVisible()) {
        if (m_palette)
            Observe(m_palette);
    } else {
        if (m_palette)
            Unobserve(m_palette);
        // Forgetting the palette lets a later Bind of the same one observe it again instead of
        // returning as unchanged.
        m_palette = nullptr;
        // The tiles let go of the palette as well: nothing hidden watches it.
        for (int i = 0; i < GetChildCount(); ++i)
            static_cast<CBlockPaletteAttribute*>(GetChild(i))->SetPalette(nullptr);
    }
    CBlock::OnVisibilityChanged();
}

// Reuses tiles by position. Going from 5 attributes to 3 deletes the last two, reassigns the rest
// and lays out once; an equal count only reassigns.
void CBlockPalette::RebuildAttributes()
{
    const int before = GetChildCount();
    const std::int32_t count = m_palette ? m_palette->GetAttributeCount() : 0;
    if (count <= 0) {
        if (before > 0) {
            DeleteChildren();
            ++m_relayouts;
            Layout();
        }
        return;
    }
    while (GetChildCount() > count)
        DeleteChild(GetChild(GetChildCount() - 1));
    while (GetChildCount() < count)
        AddChild(new CBlockPaletteAttribute(this, m_hub));
    for (std::int32_t i = 0; i < count; ++i) {
        auto* tile = static_cast<CBlockPaletteAttribute*>(GetChild(i));
        // The attribute first: a new tile then watches the palette once.
        tile->SetAttribute(m_palette->GetAttribute(i));
        tile->SetPalette(m_palette);
    }
    if (GetChildCount() != before) {
        ++m_relayouts;
        Layout();
    }
}
