/*
 * Edits which fixtures and sub-fixtures belong to the matrix. Picks in the three lists go into the
 * hub's member and fixture selections, and the buttons act on those selections, not on the grids.
 * The grids keep no highlight of their own either: their cell callbacks ask the selections.
 * Changes to the matrix, the selections or the fixture manager come back through OnNotify, which
 * repaints and calls Refresh for row counts and button states. The dialog observes these objects
 * only while it is visible, and OnVisibilityChanged starts and stops that.
 */
#include "gui/windows/matrixlayout/DialogMatrixMember.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGridSmart.h"
#include "gui/widgets/SoftButtons.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixMember.h"
#include "proxy/matrix/PrxSelectionMatrixMember.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "utils/fixtures/PersonalityVocabulary.h"
#include "utils/text/CompareNoCase.h"

#include <SDL.h>

#include <algorithm>

namespace {

const CColourRgba kRed(255, 0, 0, 255);
constexpr int kCommandSelectAll = 10;

// The fixture class of a fixture or sub-fixture, -1 while its model is not
// known.
int64_t ClassOf(const CPrxFixtureSub* fixture)
{
    if (!fixture)
        return -1;
    // A personality counts only when it is bound to a model. Otherwise the search moves to the
    // parent fixture, and the test owner != fixture stops it from recursing without end on a
    // fixture that is its own parent.
    const auto* bound = dynamic_cast<const CPrxPersFixturePersonality*>(fixture->PeekPersonality());
    if (bound && bound->GetReference().GetModel())
        return bound->GetReference().GetClass();
    // A sub-fixture is of its fixture's class.
    if (const auto* owner = dynamic_cast<const CPrxFixture*>(fixture->GetParent()); owner && owner != fixture)
        return ClassOf(owner);
    return -1;
}

CQuorvixImage ClassIcon(const CPrxFixtureSub* fixture)
{
    const int64_t fixtureClass = ClassOf(fixture);
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    // The class must be tested before the cast below, which would turn -1 into 4294967295. Without
    // a class or a glyph manager the image is empty, and the cell callbacks test its pixel count
    // before they add it.
    if (fixtureClass < 0 || !glyphs)
        return CQuorvixImage();
    return glyphs->GetImage("class", FixtureClassName(static_cast<uint32_t>(fixtureClass)), 32);
}

// A list's header: translated, in capitals.
std::string Header(const char* text)
{
    std::string header = CAreaServices::Translate(text, true);
    for (char& c : header)
        c = UpperCaseAscii(c);
    return header;
}

// Shows the grid's chosen items to the selection by the gesture's reason.
template <typename Selection, typename T>
void PassChosen(Selection& selection, const std::vector<T*>& chosen, int32_t reason)
{
    // Reason 0 ignores the chosen items, and a reason not listed leaves the selection as it is.
    // FixturesChosen reads the same codes in a switch of its own, so a new reason has to go into
    // both.
    switch (reason) {
    case 0: selection.Clear(); break;
    case 1: selection.AddList(chosen); break;
    case 2: selection.SetList(chosen); break;
    case 3: selection.ToggleList(chosen); break;
    default: break;
    }
}

} // namespace

// Each object taken from the hub may be null, and the code tests it wherever it is used. Nothing
// is observed yet: that starts in OnVisibilityChanged.
CDialogMatrixMember::CDialogMatrixMember(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 850, 400)
    , m_hub(hub)
    , m_matrix(hub ? hub->GetMatrix() : nullptr)
    , m_fixtureManager(hub ? hub->GetFixtureManager() : nullptr)
    , m_memberSelection(hub ? hub->GetSelectionMatrixMember() : nullptr)
    , m_fixtureSelection(hub ? hub->GetSelectionFixture() : nullptr)
{
    SetName("CDialogMatrixMember");
    SetBackgroundColour(dialog_look::Background());

    m_members = new CAreaGridSmart<CPrxMatrixMember>(this, false);
    m_members->SetName("Members");
    m_members->SetColumnCount(1);
    m_members->SetHeaderCallback(this, [](void*, CAreaGrid*, int32_t column, std::string& text) {
        if (column == 0)
            text = Header("Members");
    });
    m_members->SetCellCallback(this, [](void* owner, CAreaGrid*, int32_t, int32_t row, std::string& text,
                                        CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons) {
        auto* dialog = static_cast<CDialogMatrixMember*>(owner);
        CPrxMatrixMember* member = dialog->m_matrix ? dialog->m_matrix->GetMember(row) : nullptr;
        if (!member)
            return;
        // The highlight comes from the shared selection, so a member selected elsewhere in the
        // program is marked here too.
        highlighted = dialog->m_memberSelection && dialog->m_memberSelection->Contains(member);
        dialog->GetMemberCell(row, text, colour);
        // This must follow GetMemberCell, which sets the colour itself. A highlighted row takes
        // the background colour even when its member has no fixture and would be red.
        if (highlighted)
            colour = dialog->GetBackgroundColour();
        if (member->GetFixture())
            if (CQuorvixImage icon = ClassIcon(member->GetFixture()); icon.GetPixelCount() > 0)
                icons.push_back(icon);
    });
    // The grid gets its items through callbacks: m_count and m_item read the matrix, and m_chosen
    // passes the picks on. Each receives the owner pointer stored beside it, as the lambdas
    // capture nothing.
    m_members->m_countOwner = this;
    m_members->m_count = [](void* owner, CAreaGridSmart<CPrxMatrixMember>*) -> int32_t {
        const CPrxMatrix* matrix = static_cast<CDialogMatrixMember*>(owner)->m_matrix;
        return matrix ? static_cast<int32_t>(matrix->GetMemberCount()) : 0;
    };
    m_members->m_itemOwner = this;
    m_members->m_item = [](void* owner, CAreaGridSmart<CPrxMatrixMember>*, int32_t row) -> CPrxMatrixMember* {
        const CPrxMatrix* matrix = static_cast<CDialogMatrixMember*>(owner)->m_matrix;
        return matrix ? matrix->GetMember(row) : nullptr;
    };
    m_members->m_chosenOwner = this;
    m_members->m_chosen = [](void* owner, CAreaGridSmart<CPrxMatrixMember>* grid, int32_t reason) {
        auto* dialog = static_cast<CDialogMatrixMember*>(owner);
        if (dialog->m_memberSelection)
            PassChosen(*dialog->m_memberSelection, grid->m_chosenItems, reason);
    };
    AddChild(m_members);

    // Both lists hold the same item type and are built in one pass. The lambdas capture nothing,
    // so they cannot see subs: separate ones are picked for header, count and item, while the
    // shared cell callback tells the lists apart by the grid's address.
    for (CAreaGridSmart<CPrxFixtureSub>** slot : {&m_fixtures, &m_subs}) {
        auto* grid = new CAreaGridSmart<CPrxFixtureSub>(this, false);
        const bool subs = slot == &m_subs;
        grid->SetName(subs ? "Subs" : "Fixtures");
        grid->SetColumnCount(1);
        grid->SetHeaderCallback(this, subs ? [](void*, CAreaGrid*, int32_t column, std::string& text) {
            if (column == 0)
                text = Header("Subs");
        } : [](void*, CAreaGrid*, int32_t column, std::string& text) {
            if (column == 0)
                text = Header("Fixtures");
        });
        grid->SetCellCallback(this, [](void* owner, CAreaGrid* area, int32_t, int32_t row, std::string& text,
                                       CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons) {
            auto* dialog = static_cast<CDialogMatrixMember*>(owner);
            CPrxFixtureSub* fixture = area == dialog->m_subs ? dialog->SubAt(row) : dialog->FixtureAt(row);
            if (!fixture)
                return;
            text = fixture->GetLabel();
            highlighted = dialog->m_fixtureSelection && dialog->m_fixtureSelection->Contains(fixture);
            colour = highlighted ? dialog->GetBackgroundColour() : dialog->GetTextColour();
            if (CQuorvixImage icon = ClassIcon(fixture); icon.GetPixelCount() > 0)
                icons.push_back(icon);
        });
        grid->m_countOwner = this;
        grid->m_count = subs ? [](void* owner, CAreaGridSmart<CPrxFixtureSub>*) -> int32_t {
            return static_cast<int32_t>(static_cast<CDialogMatrixMember*>(owner)->m_subList.size());
        } : [](void* owner, CAreaGridSmart<CPrxFixtureSub>*) -> int32_t {
            const CPrxFixtureManager* fixtures = static_cast<CDialogMatrixMember*>(owner)->m_fixtureManager;
            return fixtures ? fixtures->GetCount(false) : 0;
        };
        grid->m_itemOwner = this;
        grid->m_item = subs ? [](void* owner, CAreaGridSmart<CPrxFixtureSub>*, int32_t row) -> CPrxFixtureSub* {
            return static_cast<CDialogMatrixMember*>(owner)->SubAt(row);
        } : [](void* owner, CAreaGridSmart<CPrxFixtureSub>*, int32_t row) -> CPrxFixtureSub* {
            return static_cast<CDialogMatrixMember*>(owner)->FixtureAt(row);
        };
        grid->m_chosenOwner = this;
        grid->m_chosen = [](void* owner, CAreaGridSmart<CPrxFixtureSub>* area, int32_t reason) {
            static_cast<CDialogMatrixMember*>(owner)->FixturesChosen(area, reason);
        };
        AddChild(grid);
        *slot = grid;
    }
    m_fixtures->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid*, int32_t, int32_t row) {
        auto* dialog = static_cast<CDialogMatrixMember*>(owner);
        const auto* fixture = dynamic_cast<const CPrxFixture*>(dialog->FixtureAt(row));
        if (!fixture || !dialog->m_fixtureSelection)
            return;
        // Replaces the selection by the fixture's sub-fixtures, leaving out the fixture itself:
        // one with 4 of them leaves those 4 selected. As the clearing comes first, a fixture
        // without any leaves the selection empty.
        dialog->m_fixtureSelection->Clear();
        for (int32_t i = 0; i < fixture->GetSubCount(); ++i)
            dialog->m_fixtureSelection->Add(fixture->GetSub(i));
    });

    m_caption = new CAreaCaptionBar(this, false);
    m_caption->SetCaption("Add", true, true);
    AddChild(m_caption);
    m_cancel = soft_buttons::Add(this, "Cancel", true, "Cancel", &dialog_look::CloseWithCancel);
    m_ok = soft_buttons::Add(this, "OK", true, "OK", &dialog_look::CloseWithOk);
    // This button and the next carry the same text, so Click tells them apart by pointer. Refresh
    // gives this one the class icon of the first picked fixture.
    m_addClass = soft_buttons::Add(this, ">>", false, "add class", &CDialogMatrixMember::OnButtonClick);
    m_add = soft_buttons::Add(this, ">>", false, "add", &CDialogMatrixMember::OnButtonClick);
    m_remove = soft_buttons::Add(this, "Remove", true, "Remove", &CDialogMatrixMember::OnButtonClick);
    // A plain press removes the selected members, a long one empties the whole matrix.
    m_remove->SetOnLongPress(this, &CDialogMatrixMember::OnRemoveLongPress);

    if (m_memberSelection && m_memberSelection->GetCount() > 0 && m_matrix)
        m_members->ScrollToRow(m_matrix->IndexOfMember(m_memberSelection->GetItem(0)), true);
    CollectSubs();
    Refresh();
}

CDialogMatrixMember::~CDialogMatrixMember()
{
    m_watch.Clear(this);
}

CPrxFixtureSub* CDialogMatrixMember::FixtureAt(int32_t row) const
{
    return m_fixtureManager && row >= 0 ? m_fixtureManager->GetFixture(row, false) : nullptr;
}

CPrxFixtureSub* CDialogMatrixMember::SubAt(int32_t row) const
{
    // m_subList is a copy taken at the last CollectSubs, so a row is checked against its present
    // size and one outside it gives nullptr.
    return row >= 0 && static_cast<size_t>(row) < m_subList.size() ? m_subList[static_cast<size_t>(row)] : nullptr;
}

void CDialogMatrixMember::GetMemberCell(int32_t row, std::string& text, CColourRgba& colour) const
{
    const CPrxMatrixMember* member = m_matrix ? m_matrix->GetMember(row) : nullptr;
    if (!member)
        return;
    // The name is asked of the member, not of its fixture, so a member without a fixture can still
    // be listed, in red.
    text = member->GetFixtureName();
    colour = member->GetFixture() ? GetTextColour() : kRed;
}

void CDialogMatrixMember::CollectSubs()
{
    m_subList.clear();
    if (!m_fixtureManager)
        return;
    // Puts the sub-fixtures of the whole show into one list, fixture by fixture. Fixtures with 2,
    // 0 and 3 of them give 5 rows, and row 2 is the first of the third fixture. The pointers are
    // not owned, so the list has to be built again when the fixtures change.
    for (int32_t i = 0; i < m_fixtureManager->GetCount(false); ++i) {
        const CPrxFixture* fixture = m_fixtureManager->GetFixture(i, false);
        for (int32_t s = 0; fixture && s < fixture->GetSubCount(); ++s)
            m_subList.push_back(fixture->GetSub(s));
    }
}

void CDialogMatrixMember::Refresh()
{
    // The list is rebuilt before its size is used as the row count of m_subs below.
    CollectSubs();
    m_members->SetRowCount(m_matrix ? m_matrix->GetMemberCount() : 0u);
    m_fixtures->SetRowCount(m_fixtureManager ? static_cast<uint32_t>(m_fixtureManager->GetCount(false)) : 0u);
    m_subs->SetRowCount(static_cast<uint32_t>(m_subList.size()));
    const bool picked = m_fixtureSelection && m_fixtureSelection->GetCount() > 0;
    m_ok->SetEnabled(picked);
    m_add->SetEnabled(picked);
    m_addClass->SetEnabled(picked);
    // Needs members but no selected one, because the long press on this button clears them all
    // without a selection.
    m_remove->SetEnabled(m_matrix && m_matrix->GetMemberCount() > 0);
    // With nothing picked the button is disabled and keeps the icon it had last.
    if (picked)
        m_addClass->SetIcon(ClassIcon(m_fixtureSelection->GetFixture(0)));
}

void CDialogMatrixMember::FixturesChosen(CAreaGridSmart<CPrxFixtureSub>* grid, int32_t reason)
{
    if (!m_fixtureSelection)
        return;
    // Both the fixture and the sub-fixture grid end up here and share one selection, so a gesture
    // in one list also acts on what was picked in the other. Reason 0 in either list clears the
    // picks of both.
    switch (reason) {
    case 0: m_fixtureSelection->Clear(); break;
    case 1: m_fixtureSelection->AddList(grid->m_chosenItems); break;
    case 2: m_fixtureSelection->SetList(grid->m_chosenItems); break;
    case 3: m_fixtureSelection->ToggleList(grid->m_chosenItems); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Buttons and keys

void CDialogMatrixMember::OnButtonClick(void* owner, CAreaButton* button)
{
    static_cast<CDialogMatrixMember*>(owner)->Click(button);
}

void CDialogMatrixMember::OnRemoveLongPress(void* owner, CAreaButton*)
{
    auto* dialog = static_cast<CDialogMatrixMember*>(owner);
    if (dialog->m_matrix && dialog->m_matrix->GetMemberCount() > 0)
        dialog->m_matrix->ClearMembers();
}

void CDialogMatrixMember::Click(CAreaButton* button)
{
    // This test also covers AddByClass, which uses m_matrix without testing it. A new caller of
    // AddByClass would have to make the same test.
    if (!m_matrix)
        return;
    if (button == m_remove) {
        if (m_memberSelection)
            m_matrix->RemoveMembers(m_memberSelection->GetItems());
    } else if (button == m_add) {
        if (m_fixtureSelection)
            m_matrix->AddMembers(m_fixtureSelection->GetFixtures());
    } else if (button == m_addClass) {
        AddByClass();
    }
}

void CDialogMatrixMember::AddByClass()
{
    if (!m_fixtureSelection || m_fixtureSelection->GetCount() == 0 || !m_fixtureManager)
        return;
    // Only the first picked fixture sets the class; the others have no influence on what is added.
    const int64_t wanted = ClassOf(m_fixtureSelection->GetFixture(0));
    // An unknown class must stop here. Every fixture whose model is not known also gives -1, so
    // going on would add them all as if they were of one class.
    if (wanted < 0)
        return;
    std::vector<CPrxFixtureSub*> list;
    // Each fixture followed by its sub-fixtures, in list order.
    for (int32_t i = 0; i < m_fixtureManager->GetCount(false); ++i) {
        CPrxFixture* fixture = m_fixtureManager->GetFixture(i, false);
        if (!fixture)
            continue;
        // Fixture and sub-fixtures are tested one by one. As a sub-fixture without a model takes
        // its fixture's class, a matching fixture with 3 such sub-fixtures puts 4 entries on the
        // list.
        if (ClassOf(fixture) == wanted)
            list.push_back(fixture);
        for (int32_t s = 0; s < fixture->GetSubCount(); ++s)
            if (ClassOf(fixture->GetSub(s)) == wanted)
                list.push_back(fixture->GetSub(s));
    }
    m_matrix->AddMembers(list);
}

void CDialogMatrixMember::StepMember(int32_t step)
{
    if (!m_matrix || !m_memberSelection || m_memberSelection->GetCount() == 0)
        return;
    // The step starts from the first selected member, even when several are selected. There is no
    // wrapping round: from row 0 a step of -1 gives row -1, and the selection stays as it is.
    const int32_t row = m_matrix->IndexOfMember(m_memberSelection->GetItem(0)) + step;
    CPrxMatrixMember* next = m_matrix->GetMember(row);
    if (!next || row < 0)
        return;
    // The selection is changed, not the grid. The highlight follows when the selection notifies
    // the dialog.
    m_memberSelection->Set(next);
    m_members->ScrollToRow(row, false);
}

void CDialogMatrixMember::OnKeyDown(int key, bool& handled)
{
    dialog_look::WorkButtons(key, true, m_ok, m_cancel);
    // The arrows are claimed here but do their work in OnKeyUp. Key repeat sends further key downs
    // only, so holding an arrow moves one row, when it is let go.
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_UP || key == SDLK_DOWN)
        handled = true;
}

void CDialogMatrixMember::OnKeyUp(int key, bool& handled)
{
    // The buttons come first: a key that worked one of them does not go on to move the member
    // selection.
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel)) {
        handled = true;
        return;
    }
    if (key == SDLK_DOWN || key == SDLK_UP) {
        StepMember(key == SDLK_DOWN ? 1 : -1);
        handled = true;
    }
}

void CDialogMatrixMember::OnCommand(int code, bool& handled)
{
    if (code != kCommandSelectAll || !m_fixtureSelection)
        return;
    // The command goes to the list that has the focus. With the focus elsewhere, the member list
    // included, handled stays as it was and nothing is selected.
    if (GetFocus() == m_fixtures) {
        m_fixtureSelection->AllFixtures();
        handled = true;
    } else if (GetFocus() == m_subs) {
        m_fixtureSelection->AllSubs();
        handled = true;
    }
}

// ---------------------------------------------------------------------------
// Layout, notifications and visibility

void CDialogMatrixMember::Layout()
{
    const int32_t w = GetWidth();
    const int32_t h = GetHeight();
    m_caption->SetRect(CRect(0, 0, m_caption->GetWidth(), h));
    // A quarter of the width, rounded down: 212 for a dialog 850 wide. The rectangles are set from
    // left to right because each one reads the right edge of the one before it.
    const int32_t listWidth = static_cast<int32_t>(0.25 * w);
    const int32_t x = m_caption->GetRect().GetRight() + 4;
    m_fixtures->SetRect(CRect(x, 4, listWidth, h - 8));
    m_subs->SetRect(CRect(m_fixtures->GetRect().GetRight() + 4, 4, listWidth, h - 8));
    const int32_t addX = m_subs->GetRect().GetRight() + 4;
    // Empty slots hold the buttons apart: of four slots the first and the last are used, and in
    // the column on the right three empty ones keep Remove away from OK and Cancel.
    DistributeAreas({m_addClass, nullptr, nullptr, m_add}, CRect(addX, 4, 60, h - 8), 4, false);
    DistributeAreas({m_remove, nullptr, nullptr, nullptr, m_ok, m_cancel}, CRect(w - 4 - 100, 4, 100, h - 8), 4, false);
    const int32_t membersX = addX + 60 + 4;
    // The members take what is left before the right column, so m_cancel must have its place
    // already. With membersX at 540 and Cancel at 746 that is 202; a narrow dialog gives 0 instead
    // of a negative width.
    m_members->SetRect(CRect(membersX, 4, std::max(m_cancel->GetX() - 4 - membersX, 0), h - 8));
}

void CDialogMatrixMember::OnNotify(CSubject* subject, uint32_t notification)
{
    if (!subject)
        return;
    if (subject == m_matrix) {
        if (notification == NOTIFY_RELEASE) {
            // The watched members are let go first, and the matrix is unobserved while its pointer
            // is still set. After that the callbacks find m_matrix null and give no members.
            m_watch.Clear(this);
            Unobserve(m_matrix);
            m_matrix = nullptr;
            return;
        }
        // NOTIFY_UNKNOWN is also what OnVisibilityChanged passes in, so the first filling of
        // m_watch and a later change of the member list take the same path. Other matrix
        // notifications are ignored.
        if (notification == NOTIFY_UNKNOWN || notification == CPrxMatrix::kNotifyMembers) {
            m_matrix->ObserveMembers(this, &m_watch);
            m_members->Invalidate();
            Refresh();
        }
        return;
    }
    if (subject == m_memberSelection) {
        m_members->Invalidate();
        Refresh();
        return;
    }
    if (subject == m_fixtureSelection) {
        m_fixtures->Invalidate();
        m_subs->Invalidate();
        Refresh();
        return;
    }
    // Whatever the manager reports, Refresh reads the fixtures again, since the pointers in
    // m_subList and the row counts come from the last reading.
    if (subject == m_fixtureManager) {
        m_fixtures->Invalidate();
        m_subs->Invalidate();
        Refresh();
        return;
    }
    if (!m_watch.Contains(subject))
        return;
    // Handled before the cast below, so a member being released is not asked for its index.
    if (notification == NOTIFY_RELEASE) {
        m_watch.Remove(this, subject);
        return;
    }
    // The cast relies on the Contains test above: m_watch is filled only by the matrix's
    // ObserveMembers. An index below 0 belongs to no row, so nothing is repainted for it.
    const int32_t row = static_cast<CPrxMatrixMember*>(subject)->GetIndex();
    if (row >= 0)
        m_members->InvalidateRow(row);
}

void CDialogMatrixMember::OnVisibilityChanged()
{
    if (IsVisible()) {
        // m_watching keeps start and stop in pairs: a second call while the dialog is visible does
        // not observe again, and hiding it without a start does nothing.
        if (m_watching)
            return;
        m_watching = true;
        subject_lists::Observe(*this, m_matrix, m_memberSelection, m_fixtureSelection, m_fixtureManager);
        // Acts as if the matrix had just changed, which watches its present members and picks up
        // what happened while the dialog was hidden.
        if (m_matrix)
            OnNotify(m_matrix, NOTIFY_UNKNOWN);
        // Needed for the case without a matrix, where the call above is skipped; the fixture lists
        // and buttons are brought up to date all the same.
        Refresh();
        return;
    }
    if (!m_watching)
        return;
    m_watching = false;
    subject_lists::Unobserve(*this, m_matrix, m_memberSelection, m_fixtureSelection, m_fixtureManager);
    // The members are observed through m_watch, apart from the four objects above, so they have to
    // be let go separately.
    m_watch.Clear(this);
}
