/*
 * Runs the button column and passes its commands to whichever item is shown. A mode button goes
 * through SetMode, which calls the virtual BuildItem and then lays the view out; the list and
 * clear buttons act on the current item and do nothing without one. The buttons' on states hold
 * which lists are chosen, so ShowChosenLists can apply them to another item.
 */
#include "gui/windows/monitor/ViewMonitor.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/monitor/ViewMonitorItem.h"

#include <SDL.h>

#include <algorithm>

CViewMonitor::CViewMonitor(CArea2* parent, CProxyCue* hub) : CArea2(parent, false, 700, 300), m_hub(hub)
{
    SetName("CViewMonitor");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));
    for (int index = 0; index < kButtonCount; ++index) {
        auto* button = new CAreaButtonSoft(this, true);
        button->SetMode(2);
        button->SetOnClick(this, &CViewMonitor::OnButtonClick);
        // Buttons start disabled, and OnVisibilityChanged shows only enabled ones, so each stays
        // hidden there until it is enabled.
        button->SetEnabled(false);
        AddChild(button);
        m_buttons[std::size_t(index)] = button;
    }
    m_buttons[kInputs]->SetText("Inputs", false);
    m_buttons[kOutputs]->SetText("Outputs", false);
    m_buttons[kClear]->SetText("Clear", false);
    m_buttons[kInputs]->SetOn(true);
    m_buttons[kOutputs]->SetOn(true);
}

CAreaButtonSoft* CViewMonitor::GetButton(int index) const
{
    return index >= 0 && index < kButtonCount ? m_buttons[std::size_t(index)] : nullptr;
}

void CViewMonitor::SetMode(std::uint8_t mode)
{
    if (mode >= 4)
        mode = 0;
    // The initial kNoMode equals no valid mode, so the first call gets past this test even for
    // mode 0.
    if (mode == m_mode)
        return;
    m_mode = mode;
    for (int index = 0; index < 4; ++index)
        m_buttons[std::size_t(index)]->SetOn(index == mode);
    BuildItem();
    // BuildItem may have set another item, which gets its rectangle only from this layout.
    Layout();
}

void CViewMonitor::ShowChosenLists()
{
    if (!m_item)
        return;
    m_item->ShowInputs(m_buttons[kInputs]->IsOn());
    m_item->ShowOutputs(m_buttons[kOutputs]->IsOn());
}

void CViewMonitor::OnButtonClick(void* owner, CAreaButton* button)
{
    // The owner is the view that the constructor gave to SetOnClick; the button's position in the
    // array tells which command it stands for.
    auto* view = static_cast<CViewMonitor*>(owner);
    for (int index = 0; index < kButtonCount; ++index)
        if (view->m_buttons[std::size_t(index)] == button)
            view->ButtonClicked(index);
}

void CViewMonitor::ButtonClicked(int index)
{
    // Indices 0 to 3 are the modes themselves. Indices 4 and 7 match no branch below and do
    // nothing.
    if (index < 4) {
        SetMode(std::uint8_t(index));
        return;
    }
    if (!m_item)
        return;
    if (index == kInputs)
        Toggle(kInputs, kOutputs);
    else if (index == kOutputs)
        Toggle(kOutputs, kInputs);
    else if (index == kClear)
        m_item->Clear();
}

// Needs an item, which ButtonClicked has checked. With only "Inputs" on, pressing it turns it off
// and turns "Outputs" on, so the press switches lists.
void CViewMonitor::Toggle(int index, int other)
{
    CAreaButtonSoft* button = m_buttons[std::size_t(index)];
    CAreaButtonSoft* otherButton = m_buttons[std::size_t(other)];
    const bool on = !button->IsOn();
    button->SetOn(on);
    const auto show = [this](int which, bool state) {
        if (which == kInputs)
            m_item->ShowInputs(state);
        else
            m_item->ShowOutputs(state);
    };
    show(index, on);
    // One list always stays shown.
    if (!on && !otherButton->IsOn()) {
        otherButton->SetOn(true);
        show(other, true);
    }
}

void CViewMonitor::OnKeyDown(int key, bool& handled)
{
    // Without an item the key stays unhandled, as F5 has nothing to clear.
    if (key != SDLK_F5 || !m_item)
        return;
    m_item->Clear();
    handled = true;
}

std::int32_t CViewMonitor::GetButtonColumnWidth() const
{
    if (GetWidth() <= 800)
        return 40;
    return GetWidth() <= 1100 ? 60 : 100;
}

void CViewMonitor::Layout()
{
    const std::int32_t column = GetButtonColumnWidth();
    const std::int32_t x = std::max(0, GetWidth() - column);
    const std::int32_t height = std::max(0, GetHeight());
    const std::int32_t step = height / kButtonCount;
    for (int index = 0; index < kButtonCount; ++index) {
        const std::int32_t y = index * step;
        // The last button takes what the division left over. At a height of 300 the step is 33:
        // the first eight are 32 high with a pixel between them, and the last runs from 264 to the
        // bottom, 36 high.
        const std::int32_t h = index == kButtonCount - 1 ? height - y : std::max(0, step - 1);
        m_buttons[std::size_t(index)]->SetRect(CRect(x, y, column, h));
    }
    if (m_item)
        m_item->SetRect(CRect(0, 0, x, height));
}

void CViewMonitor::OnVisibilityChanged()
{
    for (CAreaButtonSoft* button : m_buttons)
        button->SetVisible(IsVisible() && button->IsEnabled());
}
