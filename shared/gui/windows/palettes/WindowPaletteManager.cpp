/*
 * Hosts the palette blocks in the shared grid window and sorts its notifications: those of the
 * grid's own subject go to the base handling, those of the palette manager go on to the blocks.
 * The manager is observed only while the window is visible.
 */
#include "gui/windows/palettes/WindowPaletteManager.h"

#include "gui/windows/palettes/BlockPalette.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardGrid.h"
#include "proxy/palettes/PrxPaletteManager.h"

CWindowPaletteManager::CWindowPaletteManager(CArea2* parent, CProxyStagorin* hub)
    : CWindowGrid(parent, hub, hub ? hub->GetDashboardPalette() : nullptr, kRecordKind, 4)
    , m_palettes(hub ? hub->GetPaletteManager() : nullptr)
{
    SetName("CWindowPaletteManager");
}

CBlock* CWindowPaletteManager::CreateBlock(std::int32_t cell)
{
    return new CBlockPalette(this, GetHub(), cell);
}

void CWindowPaletteManager::OnNotify(CSubject* subject, std::uint32_t notification)
{
    // Without a hub m_palettes is null, so a null subject would match it below.
    if (!subject)
        return;
    if (subject == GetSubject()) {
        OnGridNotify(notification);
        return;
    }
    if (subject == m_palettes)
        NotifyBlocks();
}

void CWindowPaletteManager::OnVisibilityChanged()
{
    if (m_palettes) {
        if (IsVisible())
            Observe(m_palettes);
        else
            Unobserve(m_palettes);
    }
    CWindowGrid::OnVisibilityChanged();
}
