/*
 * Lets the user pick a touch element type and how many of them to add. The base chooser holds the
 * chosen row, which is also the type number, and a spinner beside the grid holds the count. The
 * last type is read from the options before the base is built and written back when Ok is clicked;
 * the count is not kept and starts at 1 each time.
 */
#include "gui/windows/actions/DialogActionTouchScreenType.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaUpDownDual.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/options/PrxOptions.h"
#include "utils/actions/ActionNames.h"

#include <SDL.h>

namespace {

// A free function, because the base constructor needs the starting row before m_options is set.
// Without options the first type is chosen.
std::int32_t Remembered(CPrxOptions* options)
{
    return options ? static_cast<std::int32_t>(options->GetActionTouchScreenType()) : 0;
}

} // namespace

CDialogActionTouchScreenType::CDialogActionTouchScreenType(CArea2* parent, CProxyStagorin* hub)
    : CDialogActionChooser(parent, 500, 300, "CDialogActionTouchScreenType", "Set Action Type", "PLINTHE ELEMENTS",
                           "touchscreentype", kTypeCount, Remembered(hub ? hub->GetOptions() : nullptr))
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    m_countLabel = new CAreaLabel(this, false, false);
    m_countLabel->SetText("Count", true, true);
    AddChild(m_countLabel);
    m_spinner = new CAreaUpDownDual(this);
    m_spinner->SetName("count");
    m_spinner->SetOnChange(nullptr, [](void*, CAreaUpDownSingle*) {});
    m_spinner->SetWrap(false);
    m_spinner->SetMinimum(1);
    m_spinner->SetMaximum(static_cast<std::int32_t>(kMaxCount));
    m_spinner->SetValue(1);
    AddChild(m_spinner);
    // Ok remembers the type before it closes the dialog.
    GetOkButton()->SetOnClick(this, &CDialogActionTouchScreenType::OnOk);
    CentreChosen();
}

std::uint32_t CDialogActionTouchScreenType::GetCount() const
{
    return m_spinner->GetValue();
}

void CDialogActionTouchScreenType::OnOk(void* owner, CAreaButton*)
{
    auto* self = static_cast<CDialogActionTouchScreenType*>(owner);
    // Without options nothing is stored, but the dialog still ends with result 1.
    if (self->m_options && self->GetType() >= 0 && self->GetType() < kTypeCount)
        self->m_options->SetActionTouchScreenType(static_cast<std::uint32_t>(self->GetType()));
    self->SetDialogResult(1);
}

std::string CDialogActionTouchScreenType::RowText(std::int32_t row) const
{
    return ActionTouchTypeName(row);
}

std::string CDialogActionTouchScreenType::RowIcon(std::int32_t row) const
{
    return ActionTouchTypeName(row);
}

void CDialogActionTouchScreenType::OnChosen(std::int32_t row)
{
    GetGrid()->ScrollToRow(row, true);
}

void CDialogActionTouchScreenType::OnKeyDown(int key, bool& handled)
{
    if (key == SDLK_DOWN || key == SDLK_UP) {
        // A step past either end is dropped rather than wrapped: Down on row 15 gives 16 and Up on
        // row 0 gives -1, and both leave the choice alone. With no row chosen (-1), Down goes to
        // row 0.
        const std::int32_t row = GetChosenRow() + (key == SDLK_DOWN ? 1 : -1);
        if (row >= 0 && row < kTypeCount)
            PressRow(row);
        return;
    }
    CDialogActionChooser::OnKeyDown(key, handled);
}

void CDialogActionTouchScreenType::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    GetCaptionBar()->SetRect(CRect(0, 0, GetCaptionBar()->GetWidth(), h));
    // A fifth of the height after four gaps of 4: at height 300 a button is 56 high, Cancel starts
    // at 244 and Ok at 184, which leaves 4 between them.
    const std::int32_t buttonHeight = (h - 16) / 5;
    GetCancelButton()->SetRect(CRect(w - 100, h - buttonHeight, 100, buttonHeight));
    GetOkButton()->SetRect(CRect(w - 100, h - 2 * buttonHeight - 4, 100, buttonHeight));
    m_countLabel->SetRect(CRect(w - 100, 0, 100, 30));
    m_spinner->SetRect(CRect(w - 100, 30, 100, 140));
    const std::int32_t left = GetCaptionBar()->GetWidth() + 4;
    // The grid takes what is left between the caption bar and the right column; the maximum keeps
    // its width from going negative in a narrow dialog.
    GetGrid()->SetRect(CRect(left, 0, std::max(w - 100 - 4 - left, 0), h));
}
