#pragma once
#include "gui/windows/operator/WindowGrid.h"

#include <cstdint>
#include <set>
#include <unordered_map>

class CBlockFixture;
class CPrxFixture;
class CPrxFixtureManager;
class CPrxFixtureSub;
class CPrxPersManufacturer;
class CPrxSelectionFixture;

// The grid window of the fixture dashboard: 64 fixture blocks per page,
// each with its sub-fixture tiles, and 8 page buttons. A click toggles the
// fixture or sub-fixture under the pointer; a drag from a block (or from a
// sub-fixture tile) gives every block (or tile) the swept rectangle covers
// the state opposite to that of the pressed one, and gives back their
// earlier state to those it leaves again.
//
// A sweep asks the engine, at each pointer move, only for the items whose
// wanted state changed since its last request, all in one batch.
//
// User-interface thread only.
class CViewFixture : public CWindowGrid
{
public:
    CViewFixture(CArea2* parent, CProxyStagorin* hub);

    // The fixture of a cell on the dashboard's page; null without one.
    CPrxFixture* FixtureOfCell(std::int32_t cell) const;

    bool IsCellSelected(std::int32_t cell) override;
    void ClearSelection() override;
    void SetCellSelected(std::int32_t cell, bool selected) override;
    CBlock* CreateBlock(std::int32_t cell) override;
    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerMove(const CPoint& point) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void OnClick(const CPoint& point, int button, bool& handled) override;
    void OnTick(double seconds) override;

    // A block was given another fixture, or its fixture another personality:
    // the manufacturers are looked at again at the next check.
    void CheckManufacturersAgain();

    bool IsDraggingBlocks() const { return m_blocksDrag; }
    bool IsDraggingSubs() const { return m_subsDrag; }
    // The items the last sweep step looked at, and how many of them it sent
    // a request for (the rest already had the state wanted).
    std::int32_t GetLastSweepConsidered() const { return m_lastConsidered; }
    std::int32_t GetLastSweepSent() const { return m_lastSent; }

private:
    CBlockFixture* FixtureBlockAt(const CPoint& point);
    void SweepBlocks(const CPoint& point);
    void SweepSubs(const CPoint& point);
    // Records the wanted state of an item; true when a request is due.
    void Want(const CPrxFixtureSub* item, bool state);
    void SendWanted();
    // Asks the library to load each manufacturer of a patched fixture that
    // is not mirrored yet, once: the sub-fixtures come from the mirrors.
    // True while some fixture's personality or manufacturer has not arrived.
    bool LoadManufacturers();

    CPrxFixtureManager* m_fixtures;
    CPrxSelectionFixture* m_selection;
    bool m_blocksDrag = false;
    bool m_subsDrag = false;
    bool m_blocksSwept = false;
    bool m_subsSwept = false;
    CRect m_dragStart;
    bool m_moved = false;
    bool m_target = false;
    // The state each item had at the press, then the one last asked for.
    std::unordered_map<const CPrxFixtureSub*, bool> m_known;
    std::vector<std::pair<const CPrxFixtureSub*, bool>> m_pending;
    std::int32_t m_lastConsidered = 0;
    std::int32_t m_lastSent = 0;
    std::set<CPrxPersManufacturer*> m_loadAsked;
    double m_sinceLoadCheck = 0;
};
