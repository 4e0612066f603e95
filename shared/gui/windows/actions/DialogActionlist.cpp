/*
 * Shows the manager's actionlists in a grid and, when built with actions, the actions of the
 * chosen list in a second one. Presses and double clicks from both grids arrive at the same
 * methods, which tell the grids apart by pointer. Each change of the choice or of the observed
 * lists ends in UpdateControls, which drops stale choices, sets the row counts and switches Ok.
 * The dialog observes the manager and its lists, so the lists must reach OnNotify before a chosen
 * pointer goes stale.
 */
#include "gui/windows/actions/DialogActionlist.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionlist.h"
#include "utils/actions/ActionNames.h"

#include <algorithm>

CDialogActionlist::CDialogActionlist(CArea2* parent, CProxyStagorin* hub)
    : CDialogActionlist(parent, hub, "CDialogActionlist", "Select Actionlist", false)
{
}

// Shared by the list chooser and by a chooser that also wants an action; withActions alone decides
// whether m_actionGrid exists, and the other methods test that pointer. RefillLists and
// UpdateControls come last because UpdateControls uses the grids and the Ok button without a null
// check.
CDialogActionlist::CDialogActionlist(CArea2* parent, CProxyStagorin* hub, const char* name, const char* caption,
                                     bool withActions)
    : CArea2(parent, false, 700, 300), m_manager(hub ? hub->GetActionManager() : nullptr)
{
    SetName(name);
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption(caption, true, true);
    AddChild(m_captionBar);
    m_listGrid = MakeGrid("actionlists");
    if (withActions)
        m_actionGrid = MakeGrid("actions");
    m_cancel = dialog_look::AddCloseButton(this, false);
    m_ok = dialog_look::AddCloseButton(this, true);
    SetFocus(m_listGrid);
    if (m_manager)
        Observe(m_manager);
    RefillLists();
    UpdateControls();
}

CDialogActionlist::~CDialogActionlist()
{
    // Both observations end here, while the members they use still exist, so that no later
    // notification goes to a destroyed dialog.
    m_lists.Clear(this);
    if (m_manager)
        Unobserve(m_manager);
}

// Builds one grid with a single column and hooks it to this dialog. The callbacks are captureless,
// so the dialog comes back to them as the owner pointer.
CAreaGrid* CDialogActionlist::MakeGrid(const char* name)
{
    auto* grid = new CAreaGrid(this, false);
    grid->SetName(name);
    grid->SetColumnCount(1);
    grid->SetHeaderCallback(this, [](void*, CAreaGrid* area, std::int32_t column, std::string& text) {
        // The heading hangs on the grid's name, so the "actions" here must match the name the
        // constructor passes.
        if (column == 0)
            text = CAreaServices::Translate(area->GetName() == "actions" ? "Actions" : "Actionlists", true);
    });
    grid->SetCellCallback(this, [](void* owner, CAreaGrid* area, std::int32_t column, std::int32_t row,
                                   std::string& text, CColourRgba& colour, bool& selected,
                                   std::vector<CQuorvixImage>& icons) {
        if (column == 0)
            static_cast<CDialogActionlist*>(owner)->GetCell(area, row, text, colour, selected, icons);
    });
    grid->SetOnCellPress(this, [](void* owner, CAreaGrid* area, std::int32_t, std::int32_t row) {
        static_cast<CDialogActionlist*>(owner)->PressRow(area, row);
    });
    grid->SetOnCellDoubleClick(this, [](void* owner, CAreaGrid* area, std::int32_t, std::int32_t row) {
        static_cast<CDialogActionlist*>(owner)->DoubleClickRow(area, row);
    });
    AddChild(grid);
    return grid;
}

void CDialogActionlist::RefillLists()
{
    if (m_manager)
        m_manager->ObserveActionlists(this, &m_lists);
    else
        m_lists.Clear(this);
}

void CDialogActionlist::UpdateControls()
{
    // A list or action the manager no longer holds is no choice.
    if (m_list && (!m_manager || m_list->GetIndex() < 0 || m_manager->GetActionlist(m_list->GetIndex()) != m_list))
        m_list = nullptr;
    // This test comes after the one for the list, because an action is a choice only inside the
    // list still chosen. When the list was just dropped, its action goes too.
    if (m_action && (!m_list || m_action->GetActionlist() != m_list || m_action->GetIndex() < 0 ||
                     m_list->GetAction(m_action->GetIndex()) != m_action))
        m_action = nullptr;
    m_listGrid->SetRowCount(m_manager ? m_manager->GetActionlistCount() : 0);
    if (m_actionGrid)
        m_actionGrid->SetRowCount(m_list ? m_list->GetActionCount() : 0);
    // With an action grid a list alone is not enough for Ok; an action must be chosen as well.
    m_ok->SetEnabled(m_actionGrid ? m_action != nullptr : m_list != nullptr);
    m_listGrid->Invalidate();
    if (m_actionGrid)
        m_actionGrid->Invalidate();
}

void CDialogActionlist::ChooseList(CPrxActionlist* list)
{
    // Choosing the same list again keeps the chosen action. Another list, or null, clears it,
    // since an action belongs to one list.
    if (list != m_list) {
        m_list = list;
        m_action = nullptr;
        if (m_actionGrid)
            m_actionGrid->ScrollToTop();
    }
    UpdateControls();
}

void CDialogActionlist::SetChosenLabel(const std::string& label)
{
    ChooseList(m_manager ? m_manager->FindActionlist(label) : nullptr);
    // ChooseList has already set the row count through UpdateControls, so the row exists when the
    // grid scrolls to it.
    if (m_list)
        m_listGrid->ScrollToRow(m_list->GetIndex(), true);
}

std::string CDialogActionlist::GetChosenLabel() const
{
    return m_list ? m_list->GetLabel() : std::string();
}

void CDialogActionlist::GetCell(CAreaGrid* grid, std::int32_t row, std::string& text, CColourRgba& colour,
                                bool& selected, std::vector<CQuorvixImage>& icons) const
{
    // These defaults also serve a row that has no list or action, for instance when the grid is
    // drawn before its row count follows a removal; the text is then left as it came in.
    colour = GetTextColour();
    selected = false;
    if (grid == m_listGrid) {
        CPrxActionlist* list = m_manager ? m_manager->GetActionlist(row) : nullptr;
        if (!list)
            return;
        text = list->GetLabel();
        selected = list == m_list;
        if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager()) {
            CQuorvixImage icon = glyphs->GetImage("source", ActionlistSourceName(list->GetSourceKind()), 32);
            // An image of width 0 is left out, so a source without a picture shows its label
            // alone.
            if (icon.GetWidth() > 0)
                icons.push_back(std::move(icon));
        }
    } else if (grid == m_actionGrid) {
        CPrxAction* action = m_list ? m_list->GetAction(row) : nullptr;
        if (!action)
            return;
        text = action->GetLabel();
        selected = action == m_action;
    }
    if (selected)
        colour = GetBackgroundColour();
}

void CDialogActionlist::PressRow(CAreaGrid* grid, std::int32_t row)
{
    if (grid == m_listGrid) {
        // A row without a list leaves the present choice as it is.
        if (CPrxActionlist* list = m_manager ? m_manager->GetActionlist(row) : nullptr)
            ChooseList(list);
    } else if (grid == m_actionGrid) {
        if (CPrxAction* action = m_list ? m_list->GetAction(row) : nullptr) {
            m_action = action;
            UpdateControls();
        }
    }
}

void CDialogActionlist::DoubleClickRow(CAreaGrid* grid, std::int32_t row)
{
    // The press comes first, so the row under the pointer is the choice before it is taken.
    PressRow(grid, row);
    // The list chooser takes a list at once, the action chooser an action.
    const bool takes = m_actionGrid ? grid == m_actionGrid && m_action : grid == m_listGrid && m_list;
    if (takes && m_ok->IsEnabled())
        SetDialogResult(1);
}

void CDialogActionlist::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (m_manager && subject == m_manager) {
        // Any other notification from the manager may mean a different set of lists, so the lists
        // are observed anew before the rows are counted.
        if (notification != NOTIFY_MODIFIED && notification != NOTIFY_RELEASE) {
            RefillLists();
            UpdateControls();
        }
        return;
    }
    if (!m_lists.Contains(subject) || notification == NOTIFY_MODIFIED)
        return;
    // A released list must be forgotten before UpdateControls runs, because that calls GetIndex on
    // m_list. Here the pointer is only compared.
    if (notification == NOTIFY_RELEASE) {
        m_lists.Remove(this, subject);
        if (subject == m_list) {
            m_list = nullptr;
            m_action = nullptr;
        }
        UpdateControls();
        return;
    }
    UpdateControls();
}

void CDialogActionlist::OnKeyDown(int key, bool& handled)
{
    dialog_look::WorkButtons(key, true, m_ok, m_cancel);
    // Nothing reaches the areas behind the chooser.
    handled = true;
}

void CDialogActionlist::OnKeyUp(int key, bool& handled)
{
    // Unlike a key going down, a key going up is claimed only when it works one of the buttons.
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogActionlist::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    // The buttons are placed first, since the grids below take their right edge from the x of Ok.
    DistributeAreas({nullptr, nullptr, nullptr, nullptr, m_ok, m_cancel}, CRect(w - 100, 0, 100, h), 4, false);
    const std::int32_t left = m_captionBar->GetX() + m_captionBar->GetWidth() + 4;
    const std::int32_t top = m_captionBar->GetY();
    const std::int32_t right = m_ok->GetX() - 4;
    if (m_actionGrid) {
        // Two grids share the width with gaps of 4. With left at 54 and Ok at 600 each gets (600 -
        // 54 - 8) / 2 = 269: the lists span 54 to 323 and the actions 327 to 596. If the width is
        // odd, the action grid takes the spare pixel.
        const std::int32_t each = std::max((m_ok->GetX() - left - 8) / 2, 0);
        m_listGrid->SetRect(CRect(left, top, each, h - top));
        m_actionGrid->SetRect(CRect(left + each + 4, top, std::max(right - (left + each + 4), 0), h - top));
    } else {
        m_listGrid->SetRect(CRect(left, top, std::max(right - left, 0), h - top));
    }
}
