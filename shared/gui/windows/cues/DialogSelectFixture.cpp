/*
 * Shows the fixtures and the subs in two lists and edits the hub's fixture selection through them.
 * The dialog holds no selection of its own: a choice in a list goes to the shared selection, whose
 * notification then redraws the highlights and updates Ok. The fixture manager supplies the rows,
 * and its notifications renew the row counts and the watches on the single items. Either of the
 * two can be absent or be released while the dialog is open, so the methods test their pointers
 * before use.
 */
#include "gui/windows/cues/DialogSelectFixture.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/SelectionCalls.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/operator/FixtureClass.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <SDL.h>

namespace {

// From the manager or a watched item this notification is dropped, with no new watches, row counts
// or redraw. The selection's branch doesn't test for it.
constexpr std::uint32_t kNotifyMoved = 4;

} // namespace

CDialogSelectFixture::CDialogSelectFixture(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, kWidth, kHeight)
    , m_hub(hub)
    , m_fixtures(hub ? hub->GetFixtureManager() : nullptr)
    , m_selection(hub ? hub->GetSelectionFixture() : nullptr)
{
    SetName("CDialogSelectFixture");
    SetBackgroundColour(dialog_look::Background());
    m_caption = new CAreaCaptionBar(this, false);
    m_caption->SetCaption("SELECT FIXTURES", false, false);
    AddChild(m_caption);

    m_fixturesList = new FixtureGrid(this, false);
    m_fixturesList->SetName("fixtures list");
    m_subsList = new FixtureGrid(this, false);
    m_subsList->SetName("subs list");
    const auto header = [](void* owner, CAreaGrid* grid, std::int32_t column, std::string& text) {
        if (column == 0)
            text = CAreaServices::Translate(grid == static_cast<CDialogSelectFixture*>(owner)->m_fixturesList
                                                ? "Fixtures"
                                                : "Subs",
                                            true);
    };
    // The cast to FixtureGrid holds because this callback is set only on the two lists created
    // above.
    const auto cell = [](void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                         CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons) {
        if (column == 0)
            static_cast<CDialogSelectFixture*>(owner)->GetCell(static_cast<FixtureGrid*>(grid), row, text, colour,
                                                                highlighted, icons);
    };
    // Both lists share the same callbacks, which tell them apart by comparing the grid pointer
    // with m_fixturesList.
    for (FixtureGrid* list : {m_fixturesList, m_subsList}) {
        list->SetColumnCount(1);
        list->SetHeaderCallback(this, header);
        list->SetCellCallback(this, cell);
        list->m_countOwner = this;
        list->m_count = [](void* owner, FixtureGrid* which) -> std::int32_t {
            const auto* dialog = static_cast<CDialogSelectFixture*>(owner);
            if (!dialog->m_fixtures)
                return 0;
            // The count, the item lookup, GetCell, Refresh and ScrollToSelection all pass true for
            // whole fixtures. They must keep the same argument, or a row number would mean
            // different fixtures in different places.
            return which == dialog->m_fixturesList ? dialog->m_fixtures->GetCount(true)
                                                   : dialog->m_fixtures->GetSubCount();
        };
        list->m_itemOwner = this;
        list->m_item = [](void* owner, FixtureGrid* which, std::int32_t row) -> CPrxFixtureSub* {
            const auto* dialog = static_cast<CDialogSelectFixture*>(owner);
            if (!dialog->m_fixtures)
                return nullptr;
            if (which == dialog->m_fixturesList)
                return dialog->m_fixtures->GetFixture(row, true);
            return dialog->m_fixtures->GetSubByIndex(row);
        };
        list->m_chosenOwner = this;
        list->m_chosen = [](void* owner, FixtureGrid* which, std::int32_t reason) {
            static_cast<CDialogSelectFixture*>(owner)->OnChosen(which, reason);
        };
        AddChild(list);
    }
    // A double click on a fixture confirms; the Subs list has none.
    m_fixturesList->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        auto* dialog = static_cast<CDialogSelectFixture*>(owner);
        // The row is checked against the current count, so a double click that hits no fixture row
        // doesn't close the dialog.
        if (dialog->m_fixtures && row >= 0 && row < dialog->m_fixtures->GetCount(true))
            dialog->SetDialogResult(1);
    });
    m_cancel = soft_buttons::Add(this, "Cancel", true, "Cancel", &CDialogSelectFixture::OnButton);
    m_ok = soft_buttons::Add(this, "Ok", true, "Ok", &CDialogSelectFixture::OnButton);
    SetFocus(m_fixturesList);

    if (m_fixtures)
        Observe(m_fixtures);
    if (m_selection)
        Observe(m_selection);
    // Runs the manager's branch by hand to start watching the items. With no manager the subject
    // is null and OnNotify returns at once, so the Refresh below still sets empty lists and a
    // disabled Ok. Both need the lists and m_ok to exist already.
    OnNotify(m_fixtures, NOTIFY_UNKNOWN);
    Refresh();
}

CDialogSelectFixture::~CDialogSelectFixture()
{
    // The watched items can outlive the dialog, so it takes itself off them here.
    m_fixtureWatch.Clear(this);
    m_subWatch.Clear(this);
}

// Null when the selection is empty, absent or released, so a caller has to test the result.
CPrxFixtureSub* CDialogSelectFixture::GetFirstFixture() const
{
    return m_selection && m_selection->GetCount() > 0 ? m_selection->GetFixture(0) : nullptr;
}

void CDialogSelectFixture::Refresh()
{
    m_fixturesList->SetRowCount(m_fixtures ? static_cast<std::uint32_t>(m_fixtures->GetCount(true)) : 0u);
    m_subsList->SetRowCount(m_fixtures ? static_cast<std::uint32_t>(m_fixtures->GetSubCount()) : 0u);
    // Ok needs both the manager and the selection, and at least one selected item.
    m_ok->SetEnabled(m_fixtures && m_selection && m_selection->GetCount() > 0);
}

void CDialogSelectFixture::GetCell(FixtureGrid* list, std::int32_t row, std::string& text, CColourRgba& colour,
                                   bool& highlighted, std::vector<CQuorvixImage>& icons)
{
    // Set before the early returns, so a row without an item still has a defined colour.
    colour = GetTextColour();
    if (!m_fixtures || !m_selection)
        return;
    CPrxFixtureSub* item = list == m_fixturesList ? m_fixtures->GetFixture(row, true) : m_fixtures->GetSubByIndex(row);
    if (!item)
        return;
    text = item->GetLabel();
    highlighted = m_selection->Contains(item);
    fixture_class::AddIcon(icons, item);
    // A highlighted row swaps to the background colour for its text, to stand out from the
    // highlight.
    colour = highlighted ? GetBackgroundColour() : GetTextColour();
}

// Hands the items the grid collected in m_chosenItems, with the grid's reason, to the shared
// selection at once. Nothing is held back until Ok, and Cancel here only sets the result.
void CDialogSelectFixture::OnChosen(FixtureGrid* list, std::int32_t reason)
{
    if (!m_selection)
        return;
    const std::vector<CPrxFixtureSub*>& chosen = list->m_chosenItems;
    selection_calls::Apply(*m_selection, reason, chosen);
}

// Brings both watches in line with the manager's present fixtures and subs; without a manager they
// are emptied.
void CDialogSelectFixture::Rewatch()
{
    if (!m_fixtures) {
        m_fixtureWatch.Clear(this);
        m_subWatch.Clear(this);
        return;
    }
    m_fixtures->ObserveFixtures(this, &m_fixtureWatch);
    m_fixtures->ObserveSubs(this, &m_subWatch);
}

// Searches the rows for the first main fixture, since the list scrolls by row number. With no such
// fixture, or one that isn't among the rows, the list stays where it is.
void CDialogSelectFixture::ScrollToSelection()
{
    if (!m_fixtures || !m_selection)
        return;
    CPrxFixtureSub* first = m_selection->GetMainFixture(0);
    if (!first)
        return;
    const std::int32_t count = m_fixtures->GetCount(true);
    for (std::int32_t row = 0; row < count; ++row)
        if (m_fixtures->GetFixture(row, true) == first) {
            m_fixturesList->ScrollToRow(row, false);
            return;
        }
}

void CDialogSelectFixture::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_fixtures && subject == m_fixtures) {
        if (notification == kNotifyMoved)
            return;
        if (notification == NOTIFY_RELEASE) {
            // The watches are cleared and the pointer dropped before Refresh, which then sees no
            // manager, sets both lists to zero rows and disables Ok.
            m_fixtureWatch.Clear(this);
            m_subWatch.Clear(this);
            m_fixtures = nullptr;
            Refresh();
            return;
        }
        Rewatch();
        Refresh();
        return;
    }
    if (m_selection && subject == m_selection) {
        if (notification == NOTIFY_RELEASE) {
            m_selection = nullptr;
            Refresh();
            return;
        }
        // Highlights in both lists come from the selection, so both are redrawn whichever list the
        // change came from.
        m_fixturesList->Invalidate();
        m_subsList->Invalidate();
        Refresh();
        const CPrxFixtureSub* first = m_selection->GetMainFixture(0);
        // Scrolls only after Down or Up, and only once the first main fixture has changed. If A
        // was first at the key press, a notification that still finds A leaves the request
        // waiting; one that finds B scrolls to B and ends it. m_scrollFrom is only compared, never
        // followed, so it may point to a fixture that has gone.
        if (m_scrollOnAnswer && first && first != m_scrollFrom) {
            m_scrollOnAnswer = false;
            ScrollToSelection();
        }
        return;
    }
    // A subject that is neither the manager nor the selection is looked up in the two watches, so
    // only the list that shows it is redrawn. A released item leaves its watch.
    for (auto [watch, list] : {std::pair{&m_fixtureWatch, m_fixturesList}, std::pair{&m_subWatch, m_subsList}}) {
        if (!watch->Contains(subject))
            continue;
        if (notification == NOTIFY_RELEASE)
            watch->Remove(this, subject);
        else if (notification != kNotifyMoved)
            list->Invalidate();
    }
}

void CDialogSelectFixture::OnButton(void* owner, CAreaButton* button)
{
    auto* dialog = static_cast<CDialogSelectFixture*>(owner);
    if (button == dialog->m_ok)
        dialog->SetDialogResult(1);
    else if (button == dialog->m_cancel)
        dialog->SetDialogResult(2);
}

void CDialogSelectFixture::OnKeyDown(int key, bool& handled)
{
    // Every key counts as handled, also those the switch ignores, so none is passed on as
    // unhandled.
    handled = true;
    switch (key) {
    case SDLK_TAB:
        // From anywhere but the Fixtures list, Tab goes to the Fixtures list.
        SetFocus(GetFocus() == m_fixturesList ? static_cast<CArea2*>(m_subsList) : m_fixturesList);
        break;
    case SDLK_LEFT:
        SetFocus(m_fixturesList);
        break;
    case SDLK_RIGHT:
        SetFocus(m_subsList);
        break;
    case SDLK_DOWN:
    case SDLK_UP:
        if (m_selection) {
            // The request and the old first fixture are recorded before the selection is asked to
            // move, so OnNotify has them whenever the answer comes. The arrows step the selection
            // whichever list has the focus.
            m_scrollOnAnswer = true;
            m_scrollFrom = m_selection->GetMainFixture(0);
            if (key == SDLK_DOWN)
                m_selection->NextFixture();
            else
                m_selection->PreviousFixture();
        }
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        m_ok->SimulatePress();
        break;
    case SDLK_ESCAPE:
        m_cancel->SimulatePress();
        break;
    default:
        break;
    }
}

void CDialogSelectFixture::OnKeyUp(int key, bool& handled)
{
    handled = true;
    // Passes on the release of a key for the same two buttons that Return and Escape press in
    // OnKeyDown.
    dialog_look::WorkButtons(key, false, m_ok, m_cancel);
}

void CDialogSelectFixture::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_caption->SetHeight(h);
    const std::int32_t column = w - 100;
    DistributeAreas({nullptr, nullptr, nullptr, nullptr, m_ok, m_cancel}, CRect(column, 0, 100, h), 4, false);
    const std::int32_t listX = m_caption->GetX() + m_caption->GetWidth() + 4;
    m_fixturesList->SetRect(CRect(listX, 0, 250, h));
    const std::int32_t subsX = listX + 250 + 4;
    // The Subs list takes the width left between the Fixtures list and the 100 wide button column,
    // less a gap of 4. With w 700 and listX 40, subsX is 294 and the width 600 - 4 - 294 = 302.
    m_subsList->SetRect(CRect(subsX, 0, column - 4 - subsX, h));
}
