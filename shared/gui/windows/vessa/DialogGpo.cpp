/*
 * Shows eight output buttons for the first controller of a selection and toggles its outputs. The
 * dialog watches two subjects: the selection, which decides the target, and the target, whose
 * reports light the buttons. A press or number key only sends a toggle; the lit state is read back
 * from the target's output mask in ShowOutputs. FollowSelection moves the watch from one target to
 * the next, so m_target is either null or observed.
 */
#include "gui/windows/vessa/DialogGpo.h"

#include "engine/vocabulary/Notification.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/SoftButtons.h"
#include "proxy/vessa/PrxVessa.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kRowHeight = 80;
constexpr std::int32_t kGap = 4;

} // namespace

CDialogGpo::CDialogGpo(CArea2* parent, CPrxVessaManager* manager, CSelection<CPrxVessa>* selection)
    : CArea2(parent, false, ScaledDialogSize(kWidth, kHeight).GetWidth(), ScaledDialogSize(kWidth, kHeight).GetHeight())
    , m_manager(manager)
    , m_selection(selection)
{
    SetName("CDialogGpo");
    SetBackgroundColour(dialog_look::Background());
    // The output buttons are the first eight children, "1" at the left.
    for (int i = 0; i < kOutputCount; ++i) {
        const std::string text = std::to_string(i + 1);
        m_outputs[std::size_t(i)] = soft_buttons::Add(this, text.c_str(), false, text.c_str(), &CDialogGpo::OnButton);
        m_outputs[std::size_t(i)]->SetMode(2);
    }
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("GPO", true, true);
    AddChild(m_captionBar);
    m_ok = soft_buttons::Add(this, "Ok", true, "Ok", &CDialogGpo::OnButton);
    // Comes after the buttons are made, since following the selection lights them at once.
    if (m_selection) {
        Observe(m_selection);
        FollowSelection();
    }
}

CDialogGpo::~CDialogGpo() = default;

CAreaButtonSoft* CDialogGpo::GetOutputButton(int output) const
{
    // Outputs count from 0 here, so index 0 is the button labelled "1"; an index outside 0 to 7
    // gives null.
    return output >= 0 && output < kOutputCount ? m_outputs[std::size_t(output)] : nullptr;
}

void CDialogGpo::OnButton(void* owner, CAreaButton* button)
{
    auto* dialog = static_cast<CDialogGpo*>(owner);
    if (button == dialog->m_ok) {
        dialog->SetDialogResult(1);
        return;
    }
    for (int i = 0; i < kOutputCount; ++i)
        if (button == dialog->m_outputs[std::size_t(i)]) {
            // The lit state waits for the controller's report.
            if (dialog->m_target)
                dialog->m_target->ToggleOutput(i);
            // Sets the buttons to the mask the target holds at this moment, whatever the press did
            // to their own lit state.
            dialog->ShowOutputs();
            return;
        }
}

void CDialogGpo::FollowSelection()
{
    CPrxVessa* first = m_selection ? m_selection->GetItem(0) : nullptr;
    // The selection may change without a new first item; the watch and the buttons then stay as
    // they are.
    if (first == m_target)
        return;
    // The old target is released from the watch before the pointer is replaced, as the pointer is
    // the only record of it.
    if (m_target)
        Unobserve(m_target);
    m_target = first;
    if (m_target) {
        Observe(m_target);
        // Notification 0 is used as a request to show the present state, so a new target does not
        // have to change before its outputs appear.
        OnNotify(m_target, 0);
    }
}

void CDialogGpo::ShowOutputs()
{
    if (!m_target) {
        // A press without a target leaves the buttons as they were.
        return;
    }
    const std::uint32_t mask = m_target->GetOutputMask();
    // Bit 0 stands for button "1": a mask of 5 (binary 101) lights "1" and "3" and turns the other
    // six off.
    for (int i = 0; i < kOutputCount; ++i) {
        CAreaButtonSoft* button = m_outputs[std::size_t(i)];
        const bool on = ((mask >> i) & 1u) != 0;
        // SetOn is called just for buttons whose state differs.
        if (button->IsOn() != on)
            button->SetOn(on);
    }
}

void CDialogGpo::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_selection && subject == m_selection) {
        if (notification == NOTIFY_RELEASE) {
            // The opener's selection goes first: nothing is followed any more.
            Unobserve(m_selection);
            m_selection = nullptr;
            // The target is dropped along with the selection, so later presses send nothing.
            if (m_target)
                Unobserve(m_target);
            m_target = nullptr;
            return;
        }
        // Any other message from the selection may have changed its first item, so the target is
        // worked out again.
        FollowSelection();
        return;
    }
    if (!m_target || subject != m_target)
        return;
    if (notification == NOTIFY_RELEASE) {
        Unobserve(m_target);
        m_target = nullptr;
        return;
    }
    // Other changes of the controller do not concern the buttons and are passed over.
    if (notification == 0 || notification == NOTIFY_OUTPUTS)
        ShowOutputs();
}

CAreaButton* CDialogGpo::ButtonOfKey(int key) const
{
    // SDL gives the digit keys consecutive codes, so the difference is the output index: key 3
    // minus key 1 gives 2, the button labelled "3".
    if (key >= SDLK_1 && key <= SDLK_8)
        return m_outputs[std::size_t(key - SDLK_1)];
    // The keypad codes for 1 to 8 are consecutive too, but lie in a range of their own.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_8)
        return m_outputs[std::size_t(key - SDLK_KP_1)];
    return nullptr;
}

void CDialogGpo::OnKeyDown(int key, bool& handled)
{
    // Escape works Ok just like Return, as the dialog has no cancel: toggles are sent at once and
    // nothing is left to discard.
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) {
        m_ok->SimulatePress();
        handled = true;
        return;
    }
    if (CAreaButton* button = ButtonOfKey(key))
        button->SimulatePress();
}

void CDialogGpo::OnKeyUp(int key, bool& handled)
{
    // Mirrors OnKeyDown key for key, so each simulated press gets its release on the same button.
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE) {
        m_ok->SimulateRelease();
        handled = true;
        return;
    }
    if (CAreaButton* button = ButtonOfKey(key))
        button->SimulateRelease();
}

void CDialogGpo::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    const std::int32_t barWidth = m_captionBar->GetWidth();
    const std::int32_t rowWidth = std::max(w - barWidth - 8, 0);
    // With a width of 500 and a bar of 40, the row is 500 - 40 - 8 = 452 wide and starts at 40 + 8
    // / 2 = 44, which leaves 4 on either side.
    const std::int32_t rowX = barWidth + (w - barWidth - rowWidth) / 2;
    const std::int32_t rowY = (h - kRowHeight) / 2;
    std::vector<CArea2*> row(m_outputs.begin(), m_outputs.end());
    DistributeAreas(row, CRect(rowX, rowY, rowWidth, kRowHeight), kGap, true);
    // Keeps the button's own size and puts it in the bottom right corner, kGap away from both
    // edges.
    m_ok->SetRect(CRect(w - kGap - m_ok->GetWidth(), h - kGap - m_ok->GetHeight(), m_ok->GetWidth(), m_ok->GetHeight()));
}
