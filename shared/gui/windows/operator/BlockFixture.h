#pragma once
#include "gui/windows/operator/Block.h"

#include <vector>

class CBlockAttribute;
class CPrxFixture;
class CPrxFixtureManager;
class CPrxSelectionFixture;

// The block of one fixture of the fixture dashboard: its class icon and
// label, and inside it one tile per sub-fixture, one tile per shown
// attribute for a fixture without sub-fixtures, or the picture of a large
// pixel panel. Unlike the other blocks a press does not press the
// dashboard's cell: the fixture view selects fixtures itself, and the cell
// press would toggle the fixture a second time. A double click toggles all
// its sub-fixtures.
//
// User-interface thread only.
class CBlockFixture : public CBlock
{
public:
    static constexpr const char* kName = "CBlockFixture";

    CBlockFixture(CArea2* parent, CProxyStagorin* hub, std::int32_t cell);

    void SetFixture(CPrxFixture* fixture);
    CPrxFixture* GetFixture() const { return m_fixture; }
    const std::vector<CBlockAttribute*>& GetAttributeTiles() const { return m_attributes; }
    // The sub-fixture tile under the point (in the block's coordinates), or null.
    CArea2* SubTileAt(const CPoint& point);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    // The values are read by the attribute tiles, each its own.
    bool ReadsValues() const override { return false; }
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void OnDoubleClick(const CPoint& point, int button, bool& handled) override;
    void OnClick(const CPoint& point, int button, bool& handled) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;
    void OnVisibilityChanged() override;
    using CBlock::Refresh;
    void Refresh() override;

private:
    // Tells the fixture view holding the block to look at the manufacturers again.
    void CheckManufacturers();
    void RebuildChildren();
    void MakeAttributeTiles();
    void DeleteAll();
    void LayoutBestFit(const CRect& content);
    void LayoutDimmer(const CRect& content);
    void LayoutPanel(const CRect& content);
    std::vector<CArea2*> Children() const;

    CPrxFixtureManager* m_fixtures;
    CPrxSelectionFixture* m_selection;
    CPrxFixture* m_fixture = nullptr;
    std::vector<CBlockAttribute*> m_attributes;
    // The class icon at the size drawn, made again when either changes or
    // the block is laid out.
    CQuorvixImage m_icon;
    std::uint32_t m_iconClass = 0;
    std::int32_t m_iconSize = 0;
};
