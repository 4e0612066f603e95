/*
 * Turns the time the dialog stays open into a quit request. Each tick moves the bar on by the
 * elapsed time, and the bar's own value is the only clock, so setting it from elsewhere shifts the
 * moment of quitting.
 */
#include "gui/dialogs/DialogPower.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaProgressBar.h"

#include <SDL.h>

CDialogPower::CDialogPower(CArea2* parent) : CArea2(parent, false, 650, 250)
{
    SetBackgroundColour(dialog_look::Background());
    SetTextColour(dialog_look::Text());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("closing down", true, true);
    m_captionBar->SetTextColour(dialog_look::Text());
    AddChild(m_captionBar);
    m_hold = new CAreaLabel(this, false, false);
    m_hold->SetAlignment(0);
    m_hold->SetText("Keep depressed for 4 seconds", true, false);
    AddChild(m_hold);
    m_release = new CAreaLabel(this, false, false);
    m_release->SetAlignment(0);
    m_release->SetText("Release to cancel", true, false);
    AddChild(m_release);
    m_bar = new CAreaProgressBar(this);
    m_bar->SetValue(0);
    AddChild(m_bar);
}

void CDialogPower::OnTick(double seconds)
{
    // Scaled by the elapsed time, so the speed does not depend on the tick rate: four seconds add
    // 1.0 in total.
    const float value = m_bar->GetValue() + kFillPerSecond * static_cast<float>(seconds);
    m_bar->SetValue(value);
    // Tests the sum computed here, not the value the bar stored, so a bar that limits its value
    // does not matter.
    if (value >= m_bar->GetMaximum()) {
        SDL_Event event{};
        event.type = SDL_QUIT;
        // SDL copies the event into its queue, so a local one is enough.
        SDL_PushEvent(&event);
        ++m_quitRequests;
    }
}

void CDialogPower::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    const std::int32_t x = m_captionBar->GetX() + m_captionBar->GetWidth() + 4;
    m_bar->SetRect(CRect(x, m_bar->GetY(), w - 4 - x, m_bar->GetHeight()));
    m_hold->SetRect(CRect(75, 150, w - 4 - 75, m_hold->GetHeight()));
    m_release->SetRect(CRect(75, 190, w - 4 - 75, m_release->GetHeight()));
}
