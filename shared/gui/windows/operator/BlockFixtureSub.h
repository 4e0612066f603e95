#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <vector>

class CBlockAttribute;
class CProxyStagorin;
class CPrxFixtureSub;
class CPrxPersModel;
class CPrxSelectionFixture;

// One sub-fixture inside its fixture's block: its number, whether it is
// selected, and one tile per attribute (a single tile that fills the block
// for dimmer channels and pixels). The fixture view finds these tiles by
// their area name "CBlockFixtureSub".
//
// User-interface thread only.
class CBlockFixtureSub : public CArea2
{
public:
    static constexpr const char* kName = "CBlockFixtureSub";

    CBlockFixtureSub(CArea2* parent, CProxyStagorin* hub);

    void SetFixture(CPrxFixtureSub* sub);
    CPrxFixtureSub* GetFixture() const { return m_sub; }
    void SetMark(bool mark) { m_mark = mark; }
    bool GetMark() const { return m_mark; }
    const std::vector<CBlockAttribute*>& GetTiles() const { return m_tiles; }
    // The class of the sub-fixture's personality (18 without one).
    std::uint32_t GetClass() const;
    void RebuildAttributes();

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    // The values are read by the attribute tiles, each its own.
    bool ReadsValues() const override { return false; }
    void SetTextColour(const CColourRgba& colour) override;
    void SetDimColour(const CColourRgba& colour) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;
    void OnVisibilityChanged() override;
    CRect GetContentRect() const override;

private:
    bool IsSingleTileClass() const;
    void UpdateSelectionLook();
    void SetModel(CPrxPersModel* model);

    // The size the panel's place had at the last layout tall enough for one.
    std::int32_t m_panelWidth = 0;
    std::int32_t m_panelHeight = 0;
    CProxyStagorin* m_hub;
    CPrxFixtureSub* m_sub = nullptr;
    CPrxPersModel* m_model = nullptr;
    CPrxSelectionFixture* m_selection;
    std::vector<CBlockAttribute*> m_tiles;
    bool m_mark = false;
};
