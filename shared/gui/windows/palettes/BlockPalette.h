#pragma once
#include "gui/windows/operator/Block.h"

class CBlockPaletteAttribute;
class CPrxPalette;
class CPrxPaletteManager;

// The block of one palette of the palette dashboard: a tile per attribute
// the palette holds, in the palette's attribute order, each showing the
// value the palette stores. The block's palette is the one numbered page x
// 64 + cell; it binds again whenever the grid changes page or refreshes. A
// press presses the dashboard's cell.
//
// User-interface thread only.
class CBlockPalette : public CBlock
{
public:
    static constexpr const char* kDefaultLabel = "Palette";

    CBlockPalette(CArea2* parent, CProxyStagorin* hub, std::int32_t cell);

    CPrxPalette* GetPalette() const { return m_palette; }
    std::int32_t GetAttributeCount() const { return GetChildCount(); }
    CBlockPaletteAttribute* GetAttributeTile(std::int32_t index) const;
    // How often the tiles were laid out again because their number changed.
    std::uint32_t GetRelayoutCount() const { return m_relayouts; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    // Binds the block to the palette of its number.
    using CBlock::Refresh;
    void Refresh() override;

private:
    void Bind(CPrxPalette* palette);
    void RebuildAttributes();

    CPrxPaletteManager* m_palettes;
    CPrxPalette* m_palette = nullptr;
    std::uint32_t m_relayouts = 0;
};
