/*
 * Builds the load dialog's widgets and turns button presses, double clicks and keys into answers
 * to the dashboard that holds the query. A load answer carries a row, a cancellation carries -1.
 * The chosen row lives in m_cues, which calls OnCuesChanged back after each refresh so that Ok
 * follows whether that row exists. Notifications go to m_cues first; one it does not claim is then
 * tested for a language change.
 */
#include "gui/windows/queries/DialogQueryLoad.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardGrid.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/selection/PrxSelectionPlayback.h"

#include <SDL.h>

#include <algorithm>

namespace {

constexpr std::uint32_t kNotifyLanguage = 120;
constexpr std::int32_t kStripWidth = 100;
constexpr std::int32_t kGap = 4;
constexpr std::int32_t kSlots = 6;

} // namespace

// The order of the body matters: SetCaptions and Layout use the grid that MakeGrid creates, and
// Start calls OnCuesChanged back at once, which uses m_ok. The constructor of m_cues only stores
// its arguments, so it can take the dialog before these widgets exist.
CDialogQueryLoad::CDialogQueryLoad(CArea2* parent, CProxyStagorin* hub, CPrxDashboardGrid* grid)
    : CArea2(parent, false, 350, 250)
    , m_grid(grid)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_cues(this, hub ? hub->GetSelectionPlayback() : nullptr, this, &CDialogQueryLoad::OnCuesChanged)
{
    SetName("CDialogQueryLoad");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    AddChild(m_captionBar);
    m_ok = new CAreaButtonSoft(this, false);
    m_ok->SetName("Ok");
    m_ok->SetOnPress(this, &CDialogQueryLoad::OnButton);
    AddChild(m_ok);
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetName("Cancel");
    m_cancel->SetOnPress(this, &CDialogQueryLoad::OnButton);
    AddChild(m_cancel);
    m_cues.MakeGrid(60)->SetOnCellDoubleClick(this, &CDialogQueryLoad::OnCellDoubleClick);
    SetCaptions();
    // Laid out first: the list centres the chosen row in the rows it shows.
    Layout();
    if (m_options)
        Observe(m_options);
    m_cues.Start();
}

CDialogQueryLoad::~CDialogQueryLoad() = default;

void CDialogQueryLoad::SetCaptions()
{
    m_captionBar->SetCaption("Load", true, false);
    m_ok->SetText("Ok", true);
    m_cancel->SetText("Cancel", true);
    // The column title is translated when the grid asks for it, so a redraw is enough to change
    // its language.
    m_cues.GetGrid()->Invalidate();
}

void CDialogQueryLoad::OnButton(void* owner, CAreaButton* button)
{
    auto* dialog = static_cast<CDialogQueryLoad*>(owner);
    if (!dialog->m_grid)
        return;
    if (button == dialog->m_ok) {
        dialog->m_grid->AnswerLoadQuery(kLoad, dialog->m_cues.GetChosenRow());
    } else if (button == dialog->m_cancel) {
        dialog->m_grid->AnswerLoadQuery(kCancel, -1);
    }
}

void CDialogQueryLoad::OnCuesChanged(void* owner)
{
    auto* dialog = static_cast<CDialogQueryLoad*>(owner);
    dialog->m_ok->SetEnabled(dialog->m_cues.HasChosenRow());
}

void CDialogQueryLoad::SetCuelist(CPrxCuelist* cuelist)
{
    m_cues.SetCuelist(cuelist);
}

void CDialogQueryLoad::ChooseRow(std::int32_t row)
{
    m_cues.ChooseRow(row);
}

void CDialogQueryLoad::LoadRow(std::int32_t row)
{
    ChooseRow(row);
    // ChooseRow ignores a negative row and keeps the earlier choice, so HasChosenRow alone is not
    // enough: with row 2 chosen and -1 passed in, 2 stays chosen, differs from -1, and nothing is
    // loaded. A row past the end is taken by ChooseRow but fails HasChosenRow.
    if (m_grid && m_cues.HasChosenRow() && m_cues.GetChosenRow() == row)
        m_grid->AnswerLoadQuery(kLoad, row);
}

void CDialogQueryLoad::OnCellDoubleClick(void* owner, CAreaGrid*, std::int32_t, std::int32_t row)
{
    static_cast<CDialogQueryLoad*>(owner)->LoadRow(row);
}

void CDialogQueryLoad::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (m_cues.OnNotify(subject, notification))
        return;
    if (m_options && subject == m_options && notification == kNotifyLanguage)
        SetCaptions();
}

CAreaButtonSoft* CDialogQueryLoad::ButtonOfKey(int key) const
{
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_l:
        return m_ok;
    case SDLK_ESCAPE:
    case SDLK_c:
        return m_cancel;
    default:
        return nullptr;
    }
}

void CDialogQueryLoad::OnKeyDown(int key, bool& handled)
{
    CAreaButtonSoft* button = ButtonOfKey(key);
    if (!button)
        return;
    handled = true;
    button->SimulatePress();
}

void CDialogQueryLoad::OnKeyUp(int key, bool& handled)
{
    CAreaButtonSoft* button = ButtonOfKey(key);
    if (!button)
        return;
    handled = true;
    // A release can arrive without its press, as when the key was already down before the dialog
    // opened.
    if (button->IsPressed())
        button->SimulateRelease();
}

void CDialogQueryLoad::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    std::vector<CArea2*> slots(kSlots, nullptr);
    slots[4] = m_ok;
    slots[5] = m_cancel;
    DistributeAreas(slots, CRect(w - kStripWidth, 0, kStripWidth, h), kGap, false);
    // The list takes what lies between the caption bar and the buttons, so both must be placed
    // before their edges are read. At a width of 350 the button strip starts at 250.
    const std::int32_t left = m_captionBar->GetRect().GetRight() + kGap;
    const std::int32_t right = m_ok->GetX() - kGap;
    CAreaGrid* list = m_cues.GetGrid();
    list->SetRect(CRect(left, m_captionBar->GetY(), std::max(0, right - left), std::max(0, h - m_captionBar->GetY())));
    m_cues.FitColumns();
    // Laid out even while hidden: the rows it shows decide where it scrolls.
    list->Layout();
}
