#pragma once
#include "gui/windows/operator/WindowGrid.h"

class CPrxPaletteManager;

// The grid window of the palette dashboard: 64 palette blocks per page and
// 4 page buttons. It stands in the operator view and as a page of the
// display area. Any change of the palette list makes every block bind
// again.
//
// User-interface thread only.
class CWindowPaletteManager : public CWindowGrid
{
public:
    // The record kind handed to the record-method dialog.
    static constexpr std::int32_t kRecordKind = 2;

    CWindowPaletteManager(CArea2* parent, CProxyStagorin* hub);

    CBlock* CreateBlock(std::int32_t cell) override;
    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;

    CPrxPaletteManager* GetPaletteManager() const { return m_palettes; }

private:
    CPrxPaletteManager* m_palettes;
};
