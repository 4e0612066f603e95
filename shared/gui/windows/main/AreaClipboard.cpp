/*
 * Builds a column of six lamp buttons and connects them to the hub, the display dashboard and the
 * clipboard. Presses go out through OnButton, as a dashboard key, a posted command or a direct hub
 * call. Notifications come back through OnNotify, which works the lamps out afresh from the
 * present state instead of tracking changes. Each of the three sources may be null; its lamps then
 * stay dark and its actions are skipped.
 */
#include "gui/windows/main/AreaClipboard.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonLed.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"

namespace {

constexpr const char* kCaptions[] = {"Power", "Cut", "Copy", "Paste", "Undo", "Redo"};
// The application commands of Cut, Copy and Paste.
constexpr int kCommandCut = 4;
constexpr int kCommandCopy = 5;
constexpr int kCommandPaste = 6;
// The display dashboard's power key.
constexpr std::int32_t kPowerKey = 12;

} // namespace

CAreaClipboard::CAreaClipboard(CArea2* parent, CProxyStagorin* hub) : CArea2(parent, false, 90, 700)
    , m_hub(hub)
    , m_dashboard(hub ? hub->GetDashboardDisplay() : nullptr)
    , m_clipboard(CPrxClipboard::Get())
{
    SetName("CAreaClipboard");
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = new CAreaButtonLed(this, false, false);
        button->SetOnPress(this, &CAreaClipboard::OnButtonPress);
        // Power alone needs the release, as it is a held key; the others act once, on the press.
        if (i == kPower)
            button->SetOnRelease(this, &CAreaClipboard::OnButtonRelease);
        AddChild(button);
        button->SetText(kCaptions[i], true);
        m_buttons[std::size_t(i)] = button;
    }
    if (m_hub)
        Observe(m_hub);
    if (m_dashboard)
        Observe(m_dashboard);
    if (m_clipboard)
        Observe(m_clipboard);
    // No notification has arrived yet, so the lamps take their first state here.
    RefreshLeds();
}

void CAreaClipboard::Layout()
{
    CAreaButtonLed* power = m_buttons[kPower];
    const std::int32_t x = GetWidth() / 2 - power->GetWidth() / 2;
    power->SetRect(CRect(x, 4, power->GetWidth(), power->GetHeight()));
    // Top to bottom, 43 apart, with Copy above Cut unlike the enum, so places are looked up by
    // button and not by index.
    const struct
    {
        EButton button;
        std::int32_t y;
    } places[] = {{kCopy, 95}, {kCut, 138}, {kPaste, 181}, {kUndo, 224}, {kRedo, 267}};
    for (const auto& place : places) {
        CAreaButtonLed* button = m_buttons[place.button];
        button->SetRect(CRect(x, place.y, button->GetWidth(), button->GetHeight()));
    }
}

void CAreaClipboard::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if ((m_hub && subject == m_hub) || (m_clipboard && subject == m_clipboard)) {
        // A clipboard going away takes its items with it.
        if (subject == m_clipboard && notification == NOTIFY_RELEASE)
            m_clipboard = nullptr;
        // On release the pointer is already null here, so the Paste lamp goes dark without asking
        // the departing clipboard for its count.
        RefreshLeds();
        return;
    }
    if (!m_dashboard || subject != m_dashboard)
        return;
    // The power key's own notification is 700 + 12 = 712; it changes the button's held look and no
    // lamp.
    if (notification == 0 || notification == 119 || (notification >= 600 && notification < 700))
        RefreshLeds();
    else if (notification == 700 + kPowerKey)
        m_buttons[kPower]->SetPressed(m_dashboard->IsPressed(kPowerKey));
}

void CAreaClipboard::RefreshLeds()
{
    m_buttons[kCut]->SetLed(false);
    m_buttons[kCopy]->SetLed(false);
    m_buttons[kPaste]->SetLed(m_clipboard && m_clipboard->GetCount() > 0);
    m_buttons[kUndo]->SetLed(m_hub && m_hub->CanUndo());
    m_buttons[kRedo]->SetLed(m_hub && m_hub->CanRedo());
}

void CAreaClipboard::OnButtonPress(void* owner, CAreaButtonLed* button, int)
{
    static_cast<CAreaClipboard*>(owner)->OnButton(button);
}

void CAreaClipboard::OnButtonRelease(void* owner, CAreaButtonLed* button)
{
    static_cast<CAreaClipboard*>(owner)->OnButton(button);
}

void CAreaClipboard::OnButton(CAreaButtonLed* button)
{
    if (button == m_buttons[kPower]) {
        // Press and release both arrive here, and IsPressed tells them apart. The flag is stored
        // before the dashboard is told, so whoever asks IsPowerHeldHere in answer to the key finds
        // the new state.
        m_powerHeld = button->IsPressed();
        if (m_dashboard)
            m_dashboard->SetPressed(kPowerKey, m_powerHeld);
    } else if (button == m_buttons[kCut])
        CAreaServices::PostCommand(kCommandCut);
    else if (button == m_buttons[kCopy])
        CAreaServices::PostCommand(kCommandCopy);
    else if (button == m_buttons[kPaste])
        CAreaServices::PostCommand(kCommandPaste);
    else if (button == m_buttons[kUndo] && m_hub)
        m_hub->Undo();
    else if (button == m_buttons[kRedo] && m_hub)
        m_hub->Redo();
}
