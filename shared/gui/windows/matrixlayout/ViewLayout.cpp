/*
 * Edits the members of a matrix through a table, a map canvas, size spinners and a column of
 * buttons. Edits go to the matrix, its members or the selection, and the notifications that come
 * back redraw the table and run Refresh, which sets the row count, spinner values and enabled
 * buttons. Click either acts at once or opens a dialog, whose result OnDialogClosed applies. The
 * subjects are observed only while the view is shown, and hiding it also closes its dialogs and
 * switches the indication off.
 */
#include "gui/windows/matrixlayout/ViewLayout.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaGridSmart.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaUpDownTriple.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/matrixlayout/DialogArrange.h"
#include "gui/windows/matrixlayout/DialogLayoutExport.h"
#include "gui/windows/matrixlayout/DialogMatrixMember.h"
#include "gui/windows/matrixlayout/DialogMove.h"
#include "gui/windows/matrixlayout/MatrixArranger.h"
#include "gui/windows/matrixlayout/MatrixMapper.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixMember.h"
#include "proxy/matrix/PrxSelectionMatrixMember.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint32_t kNotifyLanguage = 120;
// OnNotify drops this one without touching the table.
constexpr uint32_t kNotifyMatrixQuiet = 1300;
// Redraws the table but does not make OnNotify observe the members anew.
constexpr uint32_t kNotifyMatrixRefresh = 40;
constexpr const char* kHeaders[CViewLayout::kColumnCount] = {"FIXTURE", "X:Y", "ROT", "U:ADDR"};
// Pixels. The last entry is not read: Layout asks the table for that column's width.
constexpr int32_t kWidths[CViewLayout::kColumnCount] = {80, 40, 40, 0};
// Side of the square arrow and zoom buttons. Three in a row take 120 pixels, and the canvas begins
// where they end.
constexpr int32_t kIcon = 40;
// The longest side of the matrix grid.
constexpr int32_t kMaxSide = 1024;

std::string Format(const char* format, int a, int b)
{
    // Two ints with a colon need at most 23 characters, so 48 bytes leave room; snprintf would cut
    // off longer text instead of overrunning.
    char text[48];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

// Without a hub the four proxies are null, and the methods below test them before use. The widgets
// are built either way, but nothing is observed until the view is shown.
CViewLayout::CViewLayout(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 300, 200)
    , m_hub(hub)
    , m_matrix(hub ? hub->GetMatrix() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_fixtureSelection(hub ? hub->GetSelectionFixture() : nullptr)
    , m_selection(hub ? hub->GetSelectionMatrixMember() : nullptr)
{
    SetName("CViewLayout");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));

    m_table = new CAreaGridSmart<CPrxMatrixMember>(this, false);
    m_table->SetName("member table");
    m_table->SetHeaderCallback(this, [](void*, CAreaGrid*, int32_t column, std::string& text) {
        // Keeps the index inside the four headers.
        if (column >= 0 && column < kColumnCount)
            text = kHeaders[column];
    });
    m_table->SetCellCallback(this, [](void* owner, CAreaGrid*, int32_t column, int32_t row, std::string& text,
                                      CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>&) {
        static_cast<CViewLayout*>(owner)->GetCell(column, row, text, colour, highlighted);
    });
    // Count and item are asked of the matrix on demand, so the table holds no member list of its
    // own that could go stale. The callbacks capture nothing and get this view back through the
    // owner pointer.
    m_table->m_countOwner = this;
    m_table->m_count = [](void* owner, CAreaGridSmart<CPrxMatrixMember>*) -> int32_t {
        const CPrxMatrix* matrix = static_cast<CViewLayout*>(owner)->m_matrix;
        return matrix ? static_cast<int32_t>(matrix->GetMemberCount()) : 0;
    };
    m_table->m_itemOwner = this;
    m_table->m_item = [](void* owner, CAreaGridSmart<CPrxMatrixMember>*, int32_t row) -> CPrxMatrixMember* {
        const CPrxMatrix* matrix = static_cast<CViewLayout*>(owner)->m_matrix;
        return matrix ? matrix->GetMember(row) : nullptr;
    };
    m_table->m_chosenOwner = this;
    m_table->m_chosen = [](void* owner, CAreaGridSmart<CPrxMatrixMember>*, int32_t reason) {
        static_cast<CViewLayout*>(owner)->OnItemsChosen(reason);
    };
    m_table->SetColumnCount(kColumnCount);
    m_table->SetFixedColumns(false);
    AddChild(m_table);

    // Canvas and table work on the same selection proxy. Picking a member in one reaches the other
    // through the selection's notifications, with no direct call between them.
    m_canvas = new CMatrixMapper(this, m_matrix, m_selection);
    AddChild(m_canvas);

    auto makeButton = [this](const char* caption) {
        return soft_buttons::Add(this, caption, true, caption, &CViewLayout::OnButtonClick);
    };
    m_add = makeButton("Add");
    m_remove = makeButton("Remove");
    // A click removes the selected members, while a long press clears the whole matrix.
    m_remove->SetOnLongPress(this, &CViewLayout::OnRemoveLongPress);
    m_rotate = makeButton("Rotate");
    m_arrange = makeButton("Arrange All");
    m_move = makeButton("Move");
    m_set = makeButton("Set");
    m_export = makeButton("Export");
    m_import = makeButton("Import");
    m_snap = makeButton("Snap to Previous");

    // The list holds addresses of the member pointers, so the loop can assign the fields
    // themselves. The label loop below does the same.
    for (CAreaUpDownTriple** spinner : {&m_width, &m_height}) {
        *spinner = CAreaUpDownTriple::CreateInto(this);
        (*spinner)->SetMaximum(kMaxSide);
        (*spinner)->SetBackgroundColour(CColourRgba(0, 0, 0, 255));
        (*spinner)->SetOnChange(this, &CViewLayout::OnSpinner);
        AddChild(*spinner);
    }
    for (CAreaLabel** label : {&m_widthLabel, &m_heightLabel, &m_moveLabel}) {
        *label = CAreaLabel::CreateInto(this, false, false);
        (*label)->SetAlignment(2);
        AddChild(*label);
    }

    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    const auto iconButton = [&](const char* glyph) {
        CAreaButtonSoft* button = soft_buttons::Add(this, nullptr, false, glyph, &CViewLayout::OnButtonClick);
        // Without a glyph manager the buttons get no icon but are still created and wired up.
        if (glyphs)
            button->SetIcon(glyphs->GetImage("display", glyph, 32));
        // Holding an arrow down repeats its click, moving the selected members one cell at a time.
        button->SetAutoRepeat(true);
        return button;
    };
    m_up = iconButton("up");
    m_down = iconButton("down");
    m_left = iconButton("left");
    m_right = iconButton("right");
    m_plus = iconButton("plus");
    m_minus = iconButton("minus");

    m_indicate = CAreaCheckbox::CreateInto(this, true);
    m_indicate->SetName("Indicate");
    m_indicate->SetBoxSize(28);
    // The tick is not stored in this class; UpdateIndication reads it from the box whenever it
    // runs.
    m_indicate->SetOnChange(this, [](void* owner, CAreaCheckbox*) { static_cast<CViewLayout*>(owner)->UpdateIndication(); });
    AddChild(m_indicate);

    // The three labels and the checkbox get their text here for the first time.
    SetCaptions();
    SetFocus(m_canvas);
}

CViewLayout::~CViewLayout()
{
    m_watch.Clear(this);
}

// Compares with the widget names and returns null when none matches, so callers have to test the
// result.
CAreaButtonSoft* CViewLayout::GetButton(const std::string& name) const
{
    for (CAreaButtonSoft* button : {m_add, m_remove, m_rotate, m_arrange, m_move, m_set, m_export, m_import, m_snap, m_up,
                                    m_down, m_left, m_right, m_plus, m_minus})
        if (button->GetName() == name)
            return button;
    return nullptr;
}

// Separate from the constructor because it runs again each time the view is shown and when the
// options report a language change.
void CViewLayout::SetCaptions()
{
    m_add->SetText("Add", true);
    m_remove->SetText("Remove", true);
    m_rotate->SetText("Rotate", true);
    m_arrange->SetText("Arrange All", true);
    m_move->SetText("Move", true);
    m_set->SetText("Set", true);
    m_export->SetText("Export", true);
    m_import->SetText("Import", true);
    m_snap->SetText("Snap to Previous", true);
    m_widthLabel->SetText("Width", true, false);
    m_heightLabel->SetText("Height", true, false);
    m_moveLabel->SetText("Move Fixture", true, false);
    m_indicate->SetText("Indicate", true);
}

// ---------------------------------------------------------------------------
// The table

void CViewLayout::GetCell(int32_t column, int32_t row, std::string& text, CColourRgba& colour, bool& highlighted) const
{
    // A row without a member leaves the output arguments as the caller set them. That can happen
    // when the table still has more rows than the matrix has members.
    CPrxMatrixMember* member = m_matrix ? m_matrix->GetMember(row) : nullptr;
    if (!member)
        return;
    highlighted = m_selection && m_selection->Contains(member);
    // A highlighted row writes its text in the background colour, so that it stands out from the
    // highlight.
    colour = highlighted ? GetBackgroundColour() : GetTextColour();
    switch (column) {
    case 0:
        text = member->GetFixtureName();
        break;
    case 1:
        // Positions are stored from 0 and shown from 1: a member at 0, 0 reads 1:1.
        text = Format("%i:%i", member->GetX() + 1, member->GetY() + 1);
        break;
    case 2:
        text = std::to_string(member->GetRotation());
        break;
    case 3: {
        const CPrxFixtureSub* fixture = member->GetFixture();
        // A sub-fixture is addressed through the fixture that owns it.
        const auto* whole = dynamic_cast<const CPrxFixture*>(fixture);
        if (!whole && fixture)
            whole = dynamic_cast<const CPrxFixture*>(fixture->GetParent());
        // Reached when the member has no fixture, or when neither the fixture nor its parent is a
        // whole one.
        if (!whole) {
            text = "-";
            break;
        }
        const CFixtureAddress address = whole->GetAddress();
        char cell[32];
        // The universe is stored from 0 and the channel is shown as stored: universe 0 with start
        // channel 17 reads 1:17.
        std::snprintf(cell, sizeof cell, "%i:%u", int(address.GetUniverse()) + 1, unsigned(address.GetStartChannel()));
        text = cell;
        break;
    }
    default:
        break;
    }
}

void CViewLayout::OnItemsChosen(int32_t reason)
{
    if (!m_selection)
        return;
    // The rows the user acted on, left there by the table. The reason says how to combine them
    // with the selection: 0 clears, 1 adds, 2 replaces, 3 toggles, and other values change
    // nothing. The repaint follows from the selection's notification.
    const std::vector<CPrxMatrixMember*>& chosen = m_table->m_chosenItems;
    switch (reason) {
    case 0:
        m_selection->Clear(true);
        break;
    case 1:
        m_selection->AddList(chosen);
        break;
    case 2:
        m_selection->SetList(chosen);
        break;
    case 3:
        m_selection->ToggleList(chosen);
        break;
    default:
        break;
    }
}

// Returns a copy, empty when there is no selection proxy, so a caller can loop over it while its
// edits change the selection.
std::vector<CPrxMatrixMember*> CViewLayout::SelectedMembers() const
{
    return m_selection ? m_selection->GetItems() : std::vector<CPrxMatrixMember*>();
}

// ---------------------------------------------------------------------------
// Layout and refresh

void CViewLayout::Layout()
{
    const int32_t w = GetWidth();
    const int32_t h = GetHeight();
    // Set and Import are missing from this list because they share a slot with Move and Export.
    // The splits have to come after it, once those slots have their rectangles.
    DistributeAreas({m_add, m_remove, m_rotate, m_snap, m_arrange, m_move, m_export, m_indicate}, CRect(w - 110, 0, 110, h),
                    4, false);
    soft_buttons::SplitSlot(m_move, m_set);
    soft_buttons::SplitSlot(m_export, m_import);

    // The 140 covers three labels of 20 and two icon rows of 40; the spinners halve the rest. At a
    // height of 400 each gets 130: the height label sits at 150, its spinner runs from 170 to 300,
    // and the move label follows at 300 with the icons from 320. In a low area the spinners shrink
    // to 0.
    const int32_t spinner = std::max((h - 140) / 2, 0);
    m_widthLabel->SetRect(CRect(0, 0, 118, 20));
    m_width->SetRect(CRect(0, 20, 118, spinner));
    m_heightLabel->SetRect(CRect(0, 20 + spinner, 118, 20));
    m_height->SetRect(CRect(0, 40 + spinner, 118, spinner));

    // Two rows of three at the bottom left, with up directly above down and the zoom buttons in
    // the upper corners.
    m_left->SetRect(CRect(0, h - kIcon, kIcon, kIcon));
    m_down->SetRect(CRect(kIcon, h - kIcon, kIcon, kIcon));
    m_right->SetRect(CRect(2 * kIcon, h - kIcon, kIcon, kIcon));
    m_minus->SetRect(CRect(0, h - 2 * kIcon, kIcon, kIcon));
    m_up->SetRect(CRect(kIcon, h - 2 * kIcon, kIcon, kIcon));
    m_plus->SetRect(CRect(2 * kIcon, h - 2 * kIcon, kIcon, kIcon));
    m_moveLabel->SetRect(CRect(0, h - 2 * kIcon - 20, 118, 20));

    // Read from a button, so the button column has to be laid out first. The table stands directly
    // to the left of it.
    const int32_t tableRight = m_rotate->GetX();
    const int32_t tableX = tableRight - 300;
    m_table->SetRect(CRect(tableX, 0, 300, h));
    for (int column = 0; column < kColumnCount - 1; ++column)
        m_table->SetColumnWidth(static_cast<uint32_t>(column), kWidths[column]);
    // Set after the other columns, which take 80 + 40 + 40 = 160 of the table's 300 pixels, so
    // that the table can work out the last width with those in place.
    m_table->SetColumnWidth(kColumnCount - 1, m_table->GetSpreadColumnWidth(kColumnCount - 1, kColumnCount - 1));
    const int32_t canvasX = m_right->GetRect().GetRight();
    // The canvas takes what is left between the icons and the table, and nothing when the two
    // meet.
    m_canvas->SetRect(CRect(canvasX, 0, std::max(tableX - canvasX, 0), h));
}

void CViewLayout::Refresh()
{
    const uint32_t count = m_matrix ? m_matrix->GetMemberCount() : 0;
    m_table->SetRowCount(count);
    if (m_matrix) {
        // SetValue may report a change like a user's edit. While the flag is set OnSpinner ignores
        // it; otherwise showing the matrix's size would write it straight back, and width could be
        // sent while height is still old.
        m_refreshing = true;
        m_width->SetValue(static_cast<uint32_t>(std::max(m_matrix->GetWidth(), 0)));
        m_height->SetValue(static_cast<uint32_t>(std::max(m_matrix->GetHeight(), 0)));
        m_refreshing = false;
    }
    const size_t selected = m_selection ? m_selection->GetCount() : 0;
    // These act on the selected members, so they need at least one.
    for (CAreaButtonSoft* button : {m_rotate, m_move, m_set, m_up, m_down, m_left, m_right})
        button->SetEnabled(selected > 0);
    // Asks the canvas for its current zoom limits, which is why Click calls Refresh after zooming.
    m_plus->SetEnabled(m_canvas->CanZoomIn());
    m_minus->SetEnabled(m_canvas->CanZoomOut());
    m_add->SetEnabled(m_matrix && count < CPrxMatrix::kMaxMembers);
    // Depends on the member count, not the selection, because a long press clears the matrix even
    // with nothing selected.
    m_remove->SetEnabled(count > 0);
    m_arrange->SetEnabled(count > 0);
    // Snapping moves a single member onto the one before it, so exactly one has to be selected.
    m_snap->SetEnabled(selected == 1);
    m_export->SetEnabled(m_matrix != nullptr);
    m_import->SetEnabled(m_matrix != nullptr);
}

void CViewLayout::UpdateIndication()
{
    if (!m_matrix)
        return;
    for (uint32_t i = 0; i < m_matrix->GetMemberCount(); ++i) {
        CPrxMatrixMember* member = m_matrix->GetMember(static_cast<int32_t>(i));
        // Copies the selection into the members' own flags before the matrix is told whether to
        // indicate, so it does not start with old marks.
        member->SetSelected(m_selection && m_selection->Contains(member));
    }
    // Needs both a visible view and a ticked box. Hiding the view therefore ends the indication
    // but keeps the tick, and showing it again resumes.
    m_matrix->SetIndicate(IsVisible() && m_indicate->IsChecked());
}

// ---------------------------------------------------------------------------
// Buttons, spinners and dialogs

void CViewLayout::OnButtonClick(void* owner, CAreaButton* button)
{
    static_cast<CViewLayout*>(owner)->Click(button);
}

void CViewLayout::OnRemoveLongPress(void* owner, CAreaButton*)
{
    auto* self = static_cast<CViewLayout*>(owner);
    // Ignores the selection; an empty matrix is not sent a needless clear.
    if (self->m_matrix && self->m_matrix->GetMemberCount() > 0)
        self->m_matrix->ClearMembers();
}

void CViewLayout::OnSpinner(void* owner, CAreaUpDownSingle* spinner)
{
    auto* self = static_cast<CViewLayout*>(owner);
    // While m_refreshing is set the new value came from the matrix itself and must not be sent
    // back.
    if (!self->m_matrix || self->m_refreshing)
        return;
    if (spinner == self->m_width)
        self->m_matrix->SetWidth(spinner->GetValue());
    else if (spinner == self->m_height)
        self->m_matrix->SetHeight(spinner->GetValue());
}

void CViewLayout::Click(CAreaButton* button)
{
    if (!m_matrix)
        return;
    // Copied before anything is changed, so the loops below are not disturbed when an edit alters
    // the selection.
    const std::vector<CPrxMatrixMember*> selected = SelectedMembers();
    if (button == m_plus || button == m_minus) {
        if (button == m_plus)
            m_canvas->ZoomIn();
        else
            m_canvas->ZoomOut();
        // This view does not observe the map, so no notification would update the zoom buttons
        // here.
        Refresh();
        return;
    }
    if (button == m_remove) {
        // The table is not touched here; it follows from the matrix's notification. With nothing
        // selected the list is empty.
        m_matrix->RemoveMembers(selected);
        return;
    }
    if (button == m_rotate) {
        for (CPrxMatrixMember* member : selected)
            member->SetRotation(member->GetRotation() + 90);
        return;
    }
    if (button == m_up || button == m_down || button == m_left || button == m_right) {
        for (CPrxMatrixMember* member : selected) {
            // Y grows downwards, so up is -1 and down is 1.
            if (button == m_up || button == m_down)
                member->MoveY(button == m_up ? -1 : 1);
            else
                member->MoveX(button == m_left ? -1 : 1);
        }
        return;
    }
    if (button == m_snap) {
        if (selected.empty())
            return;
        // Previous means the member before this one in the matrix's own order, not the
        // neighbouring cell. The first member has index 0 and an unknown one a negative index;
        // neither has a predecessor, so both are left alone.
        const int32_t index = m_matrix->IndexOfMember(selected.front());
        if (index <= 0)
            return;
        const CPrxMatrixMember* previous = m_matrix->GetMember(index - 1);
        selected.front()->SetX(previous->GetX());
        selected.front()->SetY(previous->GetY());
        return;
    }
    // One dialog at a time.
    if (GetModalChild())
        return;
    if (button == m_add) {
        // The pointer is kept so that OnDialogClosed can tell which dialog ended; the same holds
        // for the ones below.
        m_memberDialog = new CDialogMatrixMember(this, m_hub);
        OpenDialog(m_memberDialog, false);
    } else if (button == m_arrange) {
        m_arrangeDialog = new CDialogArrange(this);
        OpenDialog(m_arrangeDialog, false);
    } else if (button == m_move) {
        m_moveDialog = new CDialogMove(this);
        OpenDialog(m_moveDialog, false);
    } else if (button == m_set) {
        // The same dialog class as Move, told apart by the field that holds it: Move adds its
        // values to the positions, Set replaces them.
        m_setDialog = new CDialogMove(this);
        m_setDialog->SetCaption("SET POSITION MEMBERS");
        if (!selected.empty())
            m_setDialog->SetValues(std::max(selected.front()->GetX() + 1, 0), std::max(selected.front()->GetY() + 1, 0));
        OpenDialog(m_setDialog, false);
    } else if (button == m_export || button == m_import) {
        // One class serves both directions, and the last argument says whether it exports.
        CDialogLayoutExport* dialog = new CDialogLayoutExport(this, m_hub, button == m_export);
        (button == m_export ? m_exportDialog : m_importDialog) = dialog;
        OpenDialog(dialog, false);
    }
}

void CViewLayout::OnDialogClosed(CArea2* dialog, int32_t result)
{
    // Result 1 means confirmed. With another result, or without a matrix, the branches below apply
    // nothing and just forget their dialog. Values are read before the pointer is reset, so the
    // dialog must still exist during this call.
    const bool confirmed = result == 1 && m_matrix;
    if (dialog == m_memberDialog) {
        // Fixtures that are members already are left out by the matrix; a
        // confirmation with nothing new sends nothing.
        if (confirmed && m_fixtureSelection)
            m_matrix->AddMembers(m_fixtureSelection->GetFixtures());
        m_memberDialog = nullptr;
    } else if (dialog == m_arrangeDialog) {
        if (confirmed) {
            CMatrixArranger arranger;
            // The arranger lives only for this call and writes to the matrix it is given.
            arranger.SetMatrix(m_matrix);
            arranger.Arrange(m_arrangeDialog->GetMethod());
        }
        m_arrangeDialog = nullptr;
    } else if (dialog == m_moveDialog) {
        if (confirmed)
            for (CPrxMatrixMember* member : SelectedMembers()) {
                // The entries are offsets added to each selected member, so the group keeps its
                // shape.
                member->MoveX(static_cast<int32_t>(m_moveDialog->GetX()));
                member->MoveY(static_cast<int32_t>(m_moveDialog->GetY()));
            }
        m_moveDialog = nullptr;
    } else if (dialog == m_setDialog) {
        if (confirmed)
            for (CPrxMatrixMember* member : SelectedMembers()) {
                // Entries count from 1 and positions from 0: 5 is sent as 4. The cast comes before
                // the subtraction, so an entry of 0 gives -1 and not a huge unsigned number.
                member->SetX(static_cast<int32_t>(m_setDialog->GetX()) - 1);
                member->SetY(static_cast<int32_t>(m_setDialog->GetY()) - 1);
            }
        m_setDialog = nullptr;
    } else if (dialog == m_exportDialog) {
        if (confirmed) {
            const std::string path = m_exportDialog->GetChosenPath();
            // An empty path means no file was chosen, so nothing is written. The import below
            // follows the same rule.
            if (!path.empty())
                m_matrix->ExportMembers(path);
        }
        m_exportDialog = nullptr;
    } else if (dialog == m_importDialog) {
        if (confirmed) {
            const std::string path = m_importDialog->GetChosenPath();
            if (!path.empty())
                m_matrix->ImportMembers(path);
        }
        m_importDialog = nullptr;
    }
    // The keyboard goes back to the canvas whichever dialog closed and however it ended.
    SetFocus(m_canvas);
}

void CViewLayout::CloseDialogs()
{
    // Deletes the open modal child only if it is one of the six dialogs kept here; a modal child
    // from elsewhere stays. The casts give the list a single element type.
    if (CArea2* open = GetModalChild())
        for (CArea2* dialog : {static_cast<CArea2*>(m_memberDialog), static_cast<CArea2*>(m_arrangeDialog),
                               static_cast<CArea2*>(m_moveDialog), static_cast<CArea2*>(m_setDialog),
                               static_cast<CArea2*>(m_exportDialog), static_cast<CArea2*>(m_importDialog)})
            if (dialog && dialog == open)
                DeleteChild(dialog);
    // Cleared whether or not one was deleted, so no field can point at a dialog that is gone.
    m_memberDialog = nullptr;
    m_arrangeDialog = nullptr;
    m_moveDialog = nullptr;
    m_setDialog = nullptr;
    m_exportDialog = nullptr;
    m_importDialog = nullptr;
}

// ---------------------------------------------------------------------------
// Commands and keys

void CViewLayout::OnCommand(int code, bool& handled)
{
    // A hidden view leaves the command unhandled, as it does commands other than select all.
    if (!IsVisible() || code != kCommandSelectAll)
        return;
    if (m_selection)
        m_selection->SelectAll();
    handled = true;
}

// Null stands for a key with no button; the key handlers pass it on to WorkByKey untested.
CAreaButton* CViewLayout::ButtonOfKey(int key) const
{
    switch (key) {
    case SDLK_PLUS:
    // On many keyboards plus shares a key with equals, so zooming in works without Shift.
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
        return m_plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return m_minus;
    case SDLK_m: return m_move;
    case SDLK_p: return m_snap;
    case SDLK_r: return m_rotate;
    case SDLK_s: return m_set;
    case SDLK_UP: return m_up;
    case SDLK_DOWN: return m_down;
    case SDLK_LEFT: return m_left;
    case SDLK_RIGHT: return m_right;
    default: return nullptr;
    }
}

void CViewLayout::OnKeyDown(int key, bool& handled)
{
    if (key == SDLK_i) {
        // Press and release are simulated separately, so the checkbox follows the key as it would
        // the pointer. OnKeyUp has to supply the second half.
        m_indicate->SimulatePress();
        handled = true;
        return;
    }
    if (key == SDLK_LEFTBRACKET || key == SDLK_RIGHTBRACKET) {
        // The brackets step through the selection and count as handled even when there is no
        // selection proxy.
        if (m_selection) {
            if (key == SDLK_LEFTBRACKET)
                m_selection->SelectPrevious();
            else
                m_selection->SelectNext();
        }
        handled = true;
        return;
    }
    soft_buttons::WorkByKey(ButtonOfKey(key), true, handled);
}

void CViewLayout::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_i) {
        m_indicate->SimulateRelease();
        handled = true;
        return;
    }
    if (key == SDLK_LEFTBRACKET || key == SDLK_RIGHTBRACKET) {
        // The step was taken on key down; the release is just marked as handled, so it is not
        // offered to a button.
        handled = true;
        return;
    }
    soft_buttons::WorkByKey(ButtonOfKey(key), false, handled);
}

// ---------------------------------------------------------------------------
// Notifications and visibility

void CViewLayout::OnNotify(CSubject* subject, uint32_t notification)
{
    if (!subject)
        return;
    if (subject == m_selection) {
        if (notification == NOTIFY_RELEASE)
            return;
        // Just the rows whose selection changed are dealt with. One that is out of sight is
        // scrolled to, so a member picked on the canvas also appears in the table.
        for (CPrxMatrixMember* member : m_selection->GetChanged()) {
            const int32_t row = m_matrix ? m_matrix->IndexOfMember(member) : -1;
            // The member is no longer in the matrix, or there is no matrix, so it has no row.
            if (row < 0)
                continue;
            if (m_table->IsRowVisible(row))
                m_table->InvalidateRow(row);
            else
                m_table->ScrollToRow(row, false);
        }
        // The members' own flags have to follow the new selection, or the indication would show
        // the old one.
        UpdateIndication();
        Refresh();
        return;
    }
    if (subject == m_matrix) {
        if (notification == NOTIFY_MODIFIED || notification == NOTIFY_RELEASE || notification == kNotifyMatrixQuiet ||
            notification == CPrxMatrix::kNotifyImage)
            return;
        // A refresh or a new size leaves the membership as it was. Other notifications may add or
        // remove members, so the watch set is filled again.
        if (notification != kNotifyMatrixRefresh && notification != CPrxMatrix::kNotifyWidth &&
            notification != CPrxMatrix::kNotifyHeight)
            m_matrix->ObserveMembers(this, &m_watch);
        m_table->Invalidate();
        // Brings the row count and the enabled buttons in line with the new member count.
        Refresh();
        return;
    }
    if (subject == m_options) {
        if (notification == NOTIFY_UNKNOWN || notification == kNotifyLanguage)
            SetCaptions();
        return;
    }
    if (!m_watch.Contains(subject))
        return;
    if (notification == NOTIFY_RELEASE) {
        // Removed at once, so the set does not keep a pointer to a released member.
        m_watch.Remove(this, subject);
        return;
    }
    // The cast relies on m_watch being filled by ObserveMembers alone. A member that has already
    // left the matrix gives -1 and repaints nothing.
    const int32_t row = m_matrix ? m_matrix->IndexOfMember(static_cast<CPrxMatrixMember*>(subject)) : -1;
    if (row >= 0)
        m_table->InvalidateRow(row);
}

void CViewLayout::OnVisibilityChanged()
{
    if (IsVisible()) {
        // Guards against a second showing in a row, which would observe the subjects twice.
        if (m_watching)
            return;
        m_watching = true;
        subject_lists::Observe(*this, m_matrix, m_selection, m_options);
        // Sent by hand to take the general path for matrix changes: it fills the watch set,
        // redraws the table and refreshes. Changes made while the view was hidden are caught up
        // this way.
        if (m_matrix)
            OnNotify(m_matrix, NOTIFY_UNKNOWN);
        // A language change while hidden was not reported to this view, so the captions are set
        // again.
        SetCaptions();
        Refresh();
        UpdateIndication();
        SetFocus(m_canvas);
        return;
    }
    if (!m_watching)
        return;
    m_watching = false;
    // A dialog left open could still apply its result to the matrix after the view is gone.
    CloseDialogs();
    subject_lists::Unobserve(*this, m_matrix, m_selection, m_options);
    m_watch.Clear(this);
    // Runs last with the view already invisible, which makes SetIndicate receive false.
    UpdateIndication();
}
