/*
 * Shows the fixtures as a grid of blocks and turns clicks and drags into selection changes. A
 * press records the selection state of each active block and sub-tile; every move then compares
 * the drag rectangle with that record and sends only the differences. A release ends the drag, and
 * a click without movement toggles one item. Separately, the view asks the manufacturers of its
 * fixtures to load, checking on ticks while some fixture still has none.
 */
#include "gui/windows/operator/ViewFixture.h"

#include "engine/vocabulary/Notification.h"
#include "gui/windows/operator/BlockFixture.h"
#include "gui/windows/operator/BlockFixtureSub.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardGrid.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <limits>

namespace {

// The sub-fixture sweep looks at blocks this far around the drag rectangle.
constexpr std::int32_t kSubReach = 25;
// A drag rectangle within this many pixels each way restores nothing.
constexpr std::int32_t kRestoreFrom = 3;

} // namespace

CViewFixture::CViewFixture(CArea2* parent, CProxyStagorin* hub)
    : CWindowGrid(parent, hub, hub ? hub->GetDashboardFixture() : nullptr, 0, 8)
    , m_fixtures(hub ? hub->GetFixtureManager() : nullptr)
    , m_selection(hub ? hub->GetSelectionFixture() : nullptr)
{
    SetName("CViewFixture");
}

CPrxFixture* CViewFixture::FixtureOfCell(std::int32_t cell) const
{
    if (!m_fixtures || cell < 0)
        return nullptr;
    // The sum is made in 64 bits and checked before it is narrowed. With 100 cells a page, cell 5
    // on page 2 would be number 205; without a dashboard the page counts as 0.
    const std::int64_t page = GetSubject() ? std::int64_t(GetSubject()->GetPage()) : 0;
    const std::int64_t number = std::int64_t(cell) + page * CBaseDashboardGrid::GetCellsPerPage();
    if (number > std::numeric_limits<std::int32_t>::max())
        return nullptr;
    return m_fixtures->GetFixture(std::int32_t(number), true);
}

bool CViewFixture::IsCellSelected(std::int32_t cell)
{
    CPrxFixture* fixture = FixtureOfCell(cell);
    return fixture && m_selection && m_selection->Contains(fixture);
}

void CViewFixture::ClearSelection()
{
    if (m_selection)
        m_selection->Clear();
}

void CViewFixture::SetCellSelected(std::int32_t cell, bool selected)
{
    CPrxFixture* fixture = FixtureOfCell(cell);
    if (!fixture || !m_selection)
        return;
    if (selected)
        m_selection->Add(fixture);
    else
        m_selection->Remove(fixture);
}

// The pointer handlers cast this window's blocks to CBlockFixture without a test, so another block
// type made here would break them.
CBlock* CViewFixture::CreateBlock(std::int32_t cell)
{
    return new CBlockFixture(this, GetHub(), cell);
}

void CViewFixture::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (subject == GetSubject()) {
        OnGridNotify(notification);
        return;
    }
    if (subject == m_fixtures) {
        LoadManufacturers();
        NotifyBlocks();
        // Ticks may have come to rest once every fixture had its manufacturer, and a changed list
        // can bring in one that has none yet.
        CheckManufacturersAgain();
    }
}

void CViewFixture::CheckManufacturersAgain()
{
    WakeTicks();
}

void CViewFixture::OnTick(double seconds)
{
    // Made visible, the list is looked at anew (OnVisibilityChanged).
    if (!IsVisible()) {
        RestFromTicks();
        return;
    }
    // A fixture's personality arrives after the list that holds it: looked
    // for twice a second until every fixture has its manufacturer.
    m_sinceLoadCheck += seconds;
    if (m_sinceLoadCheck < 0.5)
        return;
    m_sinceLoadCheck = 0;
    if (!LoadManufacturers())
        RestFromTicks();
}

// Returns true while at least one fixture has no manufacturer, which is what keeps the ticks
// running.
bool CViewFixture::LoadManufacturers()
{
    bool waiting = false;
    for (std::int32_t i = 0; m_fixtures && i < m_fixtures->GetCount(false); ++i) {
        CPrxFixture* fixture = m_fixtures->GetFixture(i, false);
        const auto* bound =
            fixture ? dynamic_cast<const CPrxPersFixturePersonality*>(fixture->PeekPersonality()) : nullptr;
        CPrxPersManufacturer* manufacturer = bound ? bound->GetReference().GetManufacturer() : nullptr;
        if (fixture && !manufacturer)
            waiting = true;
        // The insertion comes last in the test, so a manufacturer enters the set only when it is
        // about to be loaded, and several fixtures of the same make lead to one Load.
        if (manufacturer && manufacturer->GetState() != 1 && m_loadAsked.insert(manufacturer).second)
            manufacturer->Load();
    }
    return waiting;
}

void CViewFixture::OnVisibilityChanged()
{
    if (m_fixtures) {
        if (IsVisible()) {
            Observe(m_fixtures);
            // Stands in for the notifications that were not observed while the view was hidden.
            OnNotify(m_fixtures, NOTIFY_LIST);
        } else {
            Unobserve(m_fixtures);
        }
    }
    CWindowGrid::OnVisibilityChanged();
}

CBlockFixture* CViewFixture::FixtureBlockAt(const CPoint& point)
{
    CArea2* child = GetChildAt(point);
    // The name test is what makes the cast below valid, since other areas may lie under the point.
    if (!child || child == this || child->GetName() != CBlockFixture::kName)
        return nullptr;
    return static_cast<CBlockFixture*>(child);
}

void CViewFixture::OnPointerDown(const CPoint& point, int, bool& handled)
{
    handled = true;
    CBlockFixture* pressed = FixtureBlockAt(point);
    if (!pressed)
        return;
    const std::int32_t b = CellOf(pressed);
    m_known.clear();
    m_pending.clear();
    const std::vector<CBlock*>& blocks = GetBlocks();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        auto* block = static_cast<CBlockFixture*>(blocks[i]);
        if (!block->IsActive())
            continue;
        const bool selected = IsCellSelected(std::int32_t(i));
        // The mark keeps the state at the press for the whole drag, while m_known follows what has
        // been sent since. The sweeps need both: the mark to restore an item, m_known to avoid
        // repeats.
        block->SetMark(selected);
        if (CPrxFixture* fixture = FixtureOfCell(std::int32_t(i)))
            m_known[fixture] = selected;
        for (int c = 0; c < block->GetChildCount(); ++c) {
            CArea2* child = block->GetChild(c);
            if (child->GetName() != CBlockFixtureSub::kName)
                continue;
            auto* tile = static_cast<CBlockFixtureSub*>(child);
            const bool subSelected = m_selection && tile->GetFixture() && m_selection->Contains(tile->GetFixture());
            tile->SetMark(subSelected);
            if (tile->GetFixture())
                m_known[tile->GetFixture()] = subSelected;
        }
    }
    m_dragStart = CRect(point.GetX(), point.GetY(), 1, 1);
    m_moved = false;
    // SubTileAt expects the point relative to the block, while the handler receives it relative to
    // the view.
    const CPoint inBlock(point.GetX() - pressed->GetX(), point.GetY() - pressed->GetY());
    if (auto* tile = static_cast<CBlockFixtureSub*>(pressed->SubTileAt(inBlock))) {
        // The pressed item decides for the whole drag: starting on a selected one deselects all
        // that the rectangle touches, starting on an unselected one selects it.
        m_target = !(m_selection && tile->GetFixture() && m_selection->Contains(tile->GetFixture()));
        m_subsDrag = true;
    } else {
        m_target = !IsCellSelected(b);
        m_blocksDrag = true;
    }
}

void CViewFixture::OnPointerMove(const CPoint& point)
{
    if (m_blocksDrag)
        SweepBlocks(point);
    else if (m_subsDrag)
        SweepSubs(point);
    else
        return;
    // Any move during a drag counts, however short, and keeps the following click from toggling
    // the item again.
    m_moved = true;
}

// Queues a change only if it differs from the last known state. An item that stays under the
// rectangle for ten moves is sent once, and once more if the rectangle leaves it and its old state
// has to return. An item not yet in m_known is always queued.
void CViewFixture::Want(const CPrxFixtureSub* item, bool state)
{
    if (!item)
        return;
    ++m_lastConsidered;
    const auto known = m_known.find(item);
    if (known != m_known.end() && known->second == state)
        return;
    m_known[item] = state;
    m_pending.emplace_back(item, state);
}

void CViewFixture::SendWanted()
{
    m_lastSent = std::int32_t(m_pending.size());
    // All changes of one move go to the selection in a single call.
    if (m_selection && !m_pending.empty())
        m_selection->AddRemove(m_pending);
    m_pending.clear();
}

void CViewFixture::SweepBlocks(const CPoint& point)
{
    m_lastConsidered = 0;
    const CRect drag = CRect::FromPoints(m_dragStart.GetOrigin(), point);
    // Sizes are negative when dragging left or up, so both signs are tested. In a tiny drag,
    // blocks outside the rectangle stay as they are.
    const bool restore = drag.GetWidth() > kRestoreFrom || drag.GetWidth() < -kRestoreFrom ||
                         drag.GetHeight() > kRestoreFrom || drag.GetHeight() < -kRestoreFrom;
    const std::vector<CBlock*>& blocks = GetBlocks();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        CBlock* block = blocks[i];
        if (!block->IsActive())
            continue;
        CPrxFixture* fixture = FixtureOfCell(std::int32_t(i));
        if (block->GetRect().Intersects(drag))
            Want(fixture, m_target);
        else if (restore)
            Want(fixture, block->GetMark());
    }
    m_blocksSwept = true;
    SendWanted();
}

void CViewFixture::SweepSubs(const CPoint& point)
{
    m_subsSwept = true;
    m_lastConsidered = 0;
    const CRect drag = CRect::FromPoints(m_dragStart.GetOrigin(), point);
    // The margin takes in blocks just beyond the rectangle, so that tiles it has recently left get
    // their old state back. Normalised first, since the drag may have negative sizes.
    CRect reach = drag.Normalised();
    reach.Outset(kSubReach);
    for (CBlock* each : GetBlocks()) {
        auto* block = static_cast<CBlockFixture*>(each);
        if (!block->IsActive() || !block->GetRect().Intersects(reach))
            continue;
        CPrxFixture* fixture = block->GetFixture();
        if (!fixture || fixture->GetSubCount() == 0)
            continue;
        for (int c = 0; c < block->GetChildCount(); ++c) {
            CArea2* child = block->GetChild(c);
            if (child->GetName() != CBlockFixtureSub::kName)
                continue;
            auto* tile = static_cast<CBlockFixtureSub*>(child);
            // Tile positions are relative to the block: a tile at (2, 14) in a block at (100, 50)
            // is compared with the drag at (102, 64).
            const CRect rect = tile->GetRect().Translated(block->GetPosition());
            Want(tile->GetFixture(), rect.Intersects(drag) ? m_target : tile->GetMark());
        }
    }
    SendWanted();
}

// Leaves m_moved set until the next press on a block, because OnClick reads it to tell a finished
// drag from a plain click.
void CViewFixture::OnPointerUp(const CPoint&, bool& handled)
{
    m_blocksDrag = false;
    m_subsDrag = false;
    m_blocksSwept = false;
    m_subsSwept = false;
    handled = true;
}

void CViewFixture::OnClick(const CPoint& point, int, bool& handled)
{
    if (m_moved || m_blocksSwept || m_subsSwept)
        return;
    CBlockFixture* block = FixtureBlockAt(point);
    if (!block || !m_selection)
        return;
    handled = true;
    CPrxFixture* fixture = block->GetFixture();
    // A click on a block without a fixture clears the whole selection.
    if (!fixture) {
        m_selection->Clear();
        return;
    }
    const CPoint inBlock(point.GetX() - block->GetX(), point.GetY() - block->GetY());
    if (auto* tile = static_cast<CBlockFixtureSub*>(block->SubTileAt(inBlock))) {
        if (tile->GetFixture())
            m_selection->Toggle(tile->GetFixture());
        // A click on a sub-tile ends here even if the tile has no sub-fixture, so it does not
        // toggle the whole fixture.
        return;
    }
    m_selection->Toggle(fixture);
}
