/*
 * Shows the fixture whose number the dashboard cell gives, filled with sub-fixture tiles,
 * attribute tiles or one panel picture. Refresh looks the fixture up and SetFixture moves the
 * observation to it; RebuildChildren then picks the kind of content and reuses fitting children.
 * Layout places them by fixture class, and Draw paints the icon and label. When the content is
 * attribute tiles, m_attributes lists the same objects as the child list, so the two must be
 * emptied together. Hiding the block drops the fixture and its children.
 */
#include "gui/windows/operator/BlockFixture.h"

#include "engine/vocabulary/Notification.h"
#include "gui/windows/operator/BlockAttribute.h"
#include "gui/windows/operator/BlockFixturePanel.h"
#include "gui/windows/operator/BlockFixtureSub.h"
#include "gui/windows/operator/BlockLayout.h"
#include "gui/windows/operator/FixtureClass.h"
#include "gui/windows/operator/ViewFixture.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/personality/PrxPersReference.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <limits>

namespace {

constexpr std::uint32_t kClassDimmer = 5;
constexpr std::uint32_t kClassPanel = 9;
constexpr std::int32_t kPanelPictureFrom = 16;
const CColourRgba kLabelGrey(192, 192, 192, 255);

// Always gives a tile of its own; Shared gives one tile to the first supported attribute of the
// group; Never gives none; Few gives one while the fixture supports at most four attributes.
enum class ETileRule { Always, Shared, Never, Few };

ETileRule RuleOf(std::int32_t attribute)
{
    switch (attribute) {
    case 0:
    case 5:
    case 11:
    case 17:
    case 18:
    case 19:
    case 26:
    case 27:
    case 29:
    case 31:
    case 36:
    case 44:
    case 45:
        return ETileRule::Always;
    case 3:
    case 14:
    case 16:
        return ETileRule::Shared;
    case 4:
    case 7:
    case 15:
        return ETileRule::Never;
    default:
        return ETileRule::Few;
    }
}

} // namespace

CBlockFixture::CBlockFixture(CArea2* parent, CProxyStagorin* hub, std::int32_t cell)
    : CBlock(parent, hub, cell, CColourRgba(112, 112, 255, 255), "Fixture", hub ? hub->GetDashboardFixture() : nullptr)
    , m_fixtures(hub ? hub->GetFixtureManager() : nullptr)
    , m_selection(hub ? hub->GetSelectionFixture() : nullptr)
{
    SetName(kName);
}

void CBlockFixture::Refresh()
{
    const std::int64_t number = GetNumber();
    CPrxFixture* fixture = nullptr;
    // A larger number would turn into another one in the 32-bit cast; it gives no fixture instead,
    // which empties the block.
    if (m_fixtures && number <= std::numeric_limits<std::int32_t>::max())
        fixture = m_fixtures->GetFixture(std::int32_t(number), true);
    SetFixture(fixture);
}

// The member is set before RebuildChildren, which builds the tiles from it. Setting the same
// fixture again does nothing.
void CBlockFixture::SetFixture(CPrxFixture* fixture)
{
    if (fixture == m_fixture)
        return;
    if (m_fixture)
        Unobserve(m_fixture);
    m_fixture = fixture;
    if (m_fixture)
        Observe(m_fixture);
    RebuildChildren();
    Invalidate();
    CheckManufacturers();
}

void CBlockFixture::CheckManufacturers()
{
    // Under any other kind of parent this does nothing.
    if (auto* view = dynamic_cast<CViewFixture*>(GetParent()))
        view->CheckManufacturersAgain();
}

void CBlockFixture::OnVisibilityChanged()
{
    if (IsVisible()) {
        if (m_fixture)
            Observe(m_fixture);
    } else {
        // Ends the observation and, through RebuildChildren, deletes the tiles, so a hidden block
        // keeps no pointer to the fixture.
        SetFixture(nullptr);
    }
    CBlock::OnVisibilityChanged();
}

void CBlockFixture::OnNotify(CSubject* subject, std::uint32_t notification)
{
    CBlock::OnNotify(subject, notification);
    if (!subject || subject != m_fixture)
        return;
    if (notification == NOTIFY_RELEASE) {
        // The tiles point into the fixture as well; this removes them along with the block's own
        // pointer.
        SetFixture(nullptr);
    } else if (notification == NOTIFY_PERSONALITY || notification == 206) {
        RebuildChildren();
        // RebuildChildren lays out only when the children changed. A new personality can change
        // the class, and with it the arrangement, while the tiles stay the same.
        Layout();
        Invalidate();
        CheckManufacturers();
    } else if (notification < 500) {
        RebuildChildren();
    }
}

void CBlockFixture::OnPointerDown(const CPoint&, int, bool&) {}

void CBlockFixture::OnPointerUp(const CPoint&, bool&) {}

void CBlockFixture::OnClick(const CPoint&, int, bool&) {}

CArea2* CBlockFixture::SubTileAt(const CPoint& point)
{
    CArea2* child = GetChildAt(point);
    // The block itself, an attribute tile and the panel picture all give null; the name tells a
    // sub-fixture tile from them.
    return child != this && child && child->GetName() == CBlockFixtureSub::kName ? child : nullptr;
}

void CBlockFixture::OnDoubleClick(const CPoint& point, int, bool& handled)
{
    if (!IsEnabled() || !m_selection)
        return;
    // On a sub-fixture tile handled stays as it came, and the fixture's selection is not touched.
    if (SubTileAt(point))
        return;
    handled = true;
    if (m_fixture)
        m_selection->ToggleSubs(m_fixture);
    else
        m_selection->Clear();
}

void CBlockFixture::DeleteAll()
{
    DeleteChildren();
    // The list does not own the tiles; left filled, it would point at deleted ones.
    m_attributes.clear();
}

std::vector<CArea2*> CBlockFixture::Children() const
{
    std::vector<CArea2*> children;
    children.reserve(std::size_t(GetChildCount()));
    for (int i = 0; i < GetChildCount(); ++i)
        children.push_back(GetChild(i));
    return children;
}

// Brings the children in line with the fixture: a panel picture for class 9 from 16 sub-fixtures,
// else one tile per sub-fixture, else attribute tiles. Fitting children are kept and given their
// new fixture, and Layout runs only when something was added or removed.
void CBlockFixture::RebuildChildren()
{
    const int before = GetChildCount();
    if (!m_fixture || !IsVisible()) {
        DeleteAll();
        if (before > 0)
            Layout();
        return;
    }
    bool changed = false;
    const std::int32_t subs = m_fixture->GetSubCount();
    if (fixture_class::ClassOf(m_fixture) == kClassPanel && subs >= kPanelPictureFrom) {
        // An existing panel is reused only as the sole child; any other content is deleted first.
        auto* panel = GetChildCount() == 1 ? dynamic_cast<CBlockFixturePanel*>(GetChild(0)) : nullptr;
        if (!panel) {
            DeleteAll();
            panel = new CBlockFixturePanel(this);
            AddChild(panel);
            changed = true;
        }
        panel->SetFixture(m_fixture);
    } else if (subs > 0) {
        if (!m_attributes.empty()) {
            DeleteAll();
            changed = true;
        }
        // Runs backwards, so a deletion does not shift the children still to be checked. This
        // removes a panel picture left from before.
        for (int i = GetChildCount() - 1; i >= 0; --i)
            if (GetChild(i)->GetName() != CBlockFixtureSub::kName) {
                DeleteChild(GetChild(i));
                changed = true;
            }
        // Surplus tiles go from the end: from eight sub-fixtures to six, the last two are deleted
        // and the first six are bound again below.
        while (GetChildCount() > subs) {
            DeleteChild(GetChild(GetChildCount() - 1));
            changed = true;
        }
        while (GetChildCount() < subs) {
            AddChild(new CBlockFixtureSub(this, m_hub));
            changed = true;
        }
        // The cast relies on the loops above, which leave only children with the sub-fixture
        // tile's name, exactly one per sub-fixture.
        for (std::int32_t i = 0; i < subs; ++i)
            static_cast<CBlockFixtureSub*>(GetChild(i))->SetFixture(m_fixture->GetSub(i));
    } else {
        MakeAttributeTiles();
        changed = true;
    }
    // Must precede Layout, as the single mode decides which pictures the tile makes when it is
    // laid out.
    if (m_attributes.size() == 1)
        m_attributes.front()->SetSingle(true);
    if (changed || GetChildCount() != before)
        Layout();
}

// Counts before it builds, because the Few rule depends on the total. A fixture with attributes 3,
// 6, 14 and 16 counts four and gets tiles for 3 and 6. With attribute 8 as well it counts five, so
// 6 and 8 drop out and the tile for 3 stands alone.
void CBlockFixture::MakeAttributeTiles()
{
    DeleteAll();
    std::int32_t supported = 0;
    for (std::int32_t id = 0; id < 60; ++id)
        if (m_fixture->SupportsAttribute(id))
            ++supported;
    if (supported == 0)
        return;
    bool sharedTaken = false;
    for (std::int32_t id = 0; id < 60; ++id) {
        if (!m_fixture->SupportsAttribute(id))
            continue;
        switch (RuleOf(id)) {
        case ETileRule::Always:
            break;
        case ETileRule::Shared:
            // Ids rise, so the lowest supported one of 3, 14 and 16 takes the shared tile.
            if (sharedTaken)
                continue;
            sharedTaken = true;
            break;
        case ETileRule::Never:
            continue;
        case ETileRule::Few:
            if (supported > 4)
                continue;
            break;
        }
        auto* tile = new CBlockAttribute(this, m_hub, id);
        tile->SetSub(m_fixture);
        AddChild(tile);
        m_attributes.push_back(tile);
    }
}

void CBlockFixture::Layout()
{
    ApplyFontSize();
    RebuildPanel();
    // No icon is drawn at size 0, so the next Draw makes the icon again.
    m_iconSize = 0;
    if (!m_fixture || GetChildCount() == 0)
        return;
    const CRect content = GetContentRect();
    switch (fixture_class::ClassOf(m_fixture)) {
    case kClassDimmer:
        LayoutDimmer(content);
        break;
    case kClassPanel:
        LayoutPanel(content);
        break;
    default:
        LayoutBestFit(content);
        break;
    }
}

void CBlockFixture::LayoutBestFit(const CRect& content)
{
    // Without attribute tiles the children are sub-fixture tiles or a panel picture.
    if (m_attributes.empty()) {
        DistributeAreas(Children(), content, 1, true);
        return;
    }
    block_layout::LayoutGrid(Children(), content);
}

void CBlockFixture::LayoutDimmer(const CRect& content)
{
    const std::vector<CArea2*> children = Children();
    const auto n = std::int32_t(children.size());
    if (n < 13) {
        DistributeAreas(children, content, 1, true);
        return;
    }
    // Rounded up to full rows of twelve: 30 tiles give (30 + 11) / 12 = 3 rows. Each row is cut
    // into twelve cells, so the six tiles of the last one keep the width of the others and leave
    // the rest empty.
    const std::int32_t rows = (n + 11) / 12;
    std::vector<CRect> bands;
    std::vector<CRect> cells;
    block_layout::SplitRect(0, content, rows, bands);
    std::size_t next = 0;
    for (const CRect& band : bands) {
        block_layout::SplitRect(1, band, 12, cells);
        for (const CRect& cell : cells) {
            if (next >= children.size())
                return;
            children[next++]->SetRect(cell);
        }
    }
}

void CBlockFixture::LayoutPanel(const CRect& content)
{
    const std::vector<CArea2*> children = Children();
    // A panel picture, or a lone tile, takes the whole content.
    if (children.size() == 1) {
        children.front()->SetRect(content);
        return;
    }
    const CPrxPersReference* reference = fixture_class::ReferenceOf(m_fixture);
    const auto m = std::int32_t(reference ? reference->GetMatrixWidth() : 0);
    const std::int32_t s = m_fixture->GetSubCount();
    // Without sub-fixtures or a matrix more than one wide there are no rows to follow.
    if (s <= 0 || m <= 1) {
        LayoutBestFit(content);
        return;
    }
    // Rounded up: ten sub-fixtures in a matrix four wide give rows of 4, 4 and 2. A row is split
    // by its own count, so the last two tiles share the full width. Pixels left over by the height
    // division stay free at the bottom.
    const std::int32_t rows = (s + m - 1) / m;
    const std::int32_t rowHeight = content.GetHeight() / rows;
    for (std::int32_t row = 0; row < rows; ++row) {
        std::vector<CArea2*> group;
        for (std::int32_t i = row * m; i < std::min(s, (row + 1) * m) && std::size_t(i) < children.size(); ++i)
            group.push_back(children[std::size_t(i)]);
        const CRect band(content.GetX(), content.GetY() + row * rowHeight, content.GetWidth(), rowHeight);
        std::vector<CRect> cells;
        block_layout::SplitRect(1, band, std::int32_t(group.size()), cells);
        for (std::size_t i = 0; i < group.size() && i < cells.size(); ++i)
            group[i]->SetRect(cells[i]);
    }
}

void CBlockFixture::Draw(CBaseImage& view)
{
    const std::int32_t h = GetHeight();
    std::int32_t iconY = 0;
    // Icon sizes by block height: 12 up to 60, 14 from 61 to 75, 16 from 76. Above 80 the icon
    // also moves down by 2.
    std::int32_t iconSize = 12;
    if (h > 80) {
        iconY = 2;
        iconSize = 16;
    } else if (h >= 76) {
        iconSize = 16;
    } else if (h >= 61) {
        iconSize = 14;
    }
    const std::int32_t iconX = 4;
    DrawPanel(view);
    // Without a fixture the class is unknown, which keeps the branch below from using a null
    // m_fixture; the block's own label is drawn instead.
    const std::uint32_t fixtureClass = m_fixture ? fixture_class::ClassOf(m_fixture) : fixture_class::kUnknown;
    std::int32_t textX = iconX;
    const std::int32_t textY = h <= 60 ? 0 : 3;
    std::string text = GetLabel();
    if (fixtureClass != fixture_class::kUnknown) {
        if (fixtureClass != m_iconClass || iconSize != m_iconSize) {
            m_iconClass = fixtureClass;
            m_iconSize = iconSize;
            // Emptied first, so a class without a glyph does not show the icon of the class
            // before.
            m_icon = CQuorvixImage();
            const CQuorvixImage glyph = fixture_class::Icon(fixtureClass);
            if (glyph.GetPixelCount() > 0) {
                m_icon = CQuorvixImage{std::uint32_t(iconSize), std::uint32_t(iconSize)};
                m_icon.ScaleImageFrom(glyph, true);
            }
        }
        if (m_icon.GetPixelCount() > 0)
            view.BlendImageAt(CPoint(iconX, iconY), m_icon);
        text = m_fixture->GetLabel();
        // The label moves right by the icon's size even when the class has no glyph.
        textX += iconSize;
    }
    text = FittedLabel(text, GetWidth() - textX);
    const bool selected = IsOn();
    // The fixed grey is for a fixture that is not selected; a selected or empty block takes the
    // block's label colour at the height of the text.
    const CColourRgba colour = m_fixture && !selected ? kLabelGrey : LabelColour(textY + 5);
    DrawText(view, text, colour, CPoint(textX, textY), 0, 0);
}
