/*
 * Lets the operator edit an on/off state, a destination address and an Art-Net port address. The
 * port address is kept in m_portAddress, with the sub-net in the high four bits and the universe
 * in the low four; the destination exists only as the text of its field and is parsed when it is
 * read. Typing, presets, arrows and the checkbox all lead to Update, which derives the port text,
 * the colours and the enabled states from these values. Holding Backspace is timed in OnTick and
 * clears the destination.
 */
#include "gui/windows/universes/DialogArtNet.h"

#include "gui/dialogs/DialogIp.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/SoftButtons.h"
#include "utils/text/KeyText.h"

#include <SDL.h>

#include <cstdio>

namespace {

// Each text serves as caption, name and field content of the preset button with the same index, so
// the order here is the order on screen.
const char* const kPresetTexts[CDialogArtNet::kPresetCount] = {"255.255.255.255", "2.255.255.255", "10.255.255.255"};
constexpr std::int32_t kButtonWidth = 105;
constexpr std::int32_t kFieldHeight = 50;
constexpr std::int32_t kPresetY = 145;

} // namespace

CDialogArtNet::CDialogArtNet(CArea2* parent) : CArea2(parent, false, 600, 250)
{
    SetName("CDialogArtNet");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Art-Net Settings", true, true);
    AddChild(m_captionBar);
    m_enabled = new CAreaCheckbox(this, true);
    m_enabled->SetText("Enabled", true);
    m_enabled->SetName("Enabled");
    m_enabled->SetOnChange(this, [](void* owner, CAreaCheckbox*) { static_cast<CDialogArtNet*>(owner)->Update(); });
    AddChild(m_enabled);
    m_destination = new CAreaEditField(this, false, false);
    m_destination->SetName("destination");
    m_destination->SetFontSize(22);
    m_destination->SetOnChange(this, [](void* owner, CAreaEditField*) { static_cast<CDialogArtNet*>(owner)->Update(); });
    AddChild(m_destination);
    m_port = new CAreaEditField(this, false, false);
    m_port->SetName("port address");
    m_port->SetFontSize(22);
    // Only Update writes this text, from m_portAddress; the operator changes the value with the
    // arrows.
    m_port->SetReadOnly(true);
    m_port->SetAlignment(2);
    AddChild(m_port);
    auto makeButton = [this](const char* text, bool translate, const char* name) {
        return soft_buttons::Add(this, text, translate, name, &CDialogArtNet::OnButton);
    };
    for (int i = 0; i < kPresetCount; ++i)
        m_presets[std::size_t(i)] = makeButton(kPresetTexts[i], false, kPresetTexts[i]);
    m_subnetUp = makeButton(nullptr, false, "sub-net up");
    m_universeUp = makeButton(nullptr, false, "universe up");
    m_subnetDown = makeButton(nullptr, false, "sub-net down");
    m_universeDown = makeButton(nullptr, false, "universe down");
    soft_buttons::SetArrowIcons(m_subnetUp, m_subnetDown);
    soft_buttons::SetArrowIcons(m_universeUp, m_universeDown);
    for (CAreaButtonSoft* button : {m_subnetUp, m_universeUp, m_subnetDown, m_universeDown})
        button->SetAutoRepeat(true);
    m_ok = soft_buttons::Add(this, "Ok", true, "Ok", &dialog_look::CloseWithOk);
    m_cancel = soft_buttons::Add(this, "Cancel", true, "Cancel", &dialog_look::CloseWithCancel);
    // The destination takes the keys.
    m_destination->GrabFocus(true);
    SetFocus(m_destination);
    // Update touches the checkbox, both fields and all the buttons, so it can run only once they
    // have all been made.
    Update();
}

void CDialogArtNet::SetEnabled(bool enabled)
{
    m_enabled->SetChecked(enabled);
    Update();
}

bool CDialogArtNet::GetEnabled() const
{
    return m_enabled->IsChecked();
}

void CDialogArtNet::SetDestination(const CIpAddress& destination)
{
    const std::uint32_t v = destination.GetHostOrder();
    char text[32];
    // The host-order value has the first byte on top: 0x0AFFFFFF gives 10.255.255.255. The longest
    // result needs 16 bytes with its terminator.
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", v >> 24, (v >> 16) & 0xFFu, (v >> 8) & 0xFFu, v & 0xFFu);
    m_destination->SetText(text, false);
    Update();
}

// Text that does not parse gives a default address. The stricter test of IsValidDestination is not
// repeated here; Update applies it to the Ok button instead.
CIpAddress CDialogArtNet::GetDestination() const
{
    CIpAddress address;
    if (!address.Parse(m_destination->GetText()))
        return CIpAddress();
    return address;
}

void CDialogArtNet::SetPortAddress(std::uint8_t portAddress)
{
    if (portAddress == m_portAddress)
        return;
    m_portAddress = portAddress;
    Update();
}

bool CDialogArtNet::IsValidDestination(const std::string& text)
{
    if (!CDialogIp::MatchesPattern(text, false) && !CDialogIp::MatchesPattern(text, true))
        return false;
    // Five digits of port may still not fit in 16 bits: such a port is
    // refused rather than sent wrapped.
    CIpAddress address;
    if (!address.Parse(text))
        return false;
    return (address.GetHostOrder() >> 24) != 0;
}

// The destination text is read but not written here, because the change callback of that field
// calls Update and could lead straight back.
void CDialogArtNet::Update()
{
    const bool valid = IsValidDestination(m_destination->GetText());
    const bool enabled = GetEnabled();
    for (CAreaButtonSoft* button : m_presets)
        button->SetEnabled(enabled);
    for (CAreaButtonSoft* button : {m_subnetUp, m_universeUp, m_subnetDown, m_universeDown})
        button->SetEnabled(enabled);
    m_destination->SetEnabled(enabled);
    m_port->SetEnabled(enabled);
    // Ok depends on the destination alone, so a bad address keeps it off even while the Enabled
    // box is unchecked.
    m_ok->SetEnabled(valid);
    m_destination->SetDimColour(valid ? GetTextColour() : CColourRgba(255, 0, 0, 255));
    char text[16];
    // Both halves are shown in decimal: 0x35 reads 3.5 and 0xFF reads 15.15.
    std::snprintf(text, sizeof text, "%u.%u", unsigned(m_portAddress >> 4), unsigned(m_portAddress & 0x0Fu));
    m_port->SetText(text, false);
}

void CDialogArtNet::OnButton(void* owner, CAreaButton* button)
{
    static_cast<CDialogArtNet*>(owner)->Click(button);
}

// Handles the presets and the four arrows; a button that matches none of them changes nothing
// before the final Update.
void CDialogArtNet::Click(CAreaButton* button)
{
    for (int i = 0; i < kPresetCount; ++i)
        if (button == m_presets[std::size_t(i)])
            m_destination->SetText(kPresetTexts[i], false);
    const unsigned subnet = m_portAddress & 0xF0u;
    const unsigned universe = m_portAddress & 0x0Fu;
    // The universe wraps within its sub-net, whose bits are put back unchanged. Adding 15 modulo
    // 16 is one step down: from 3.15 up gives 3.0, and from 3.0 down gives 3.15.
    if (button == m_universeUp)
        m_portAddress = std::uint8_t(subnet | ((universe + 1) % 16));
    else if (button == m_universeDown)
        m_portAddress = std::uint8_t(subnet | ((universe + 15) % 16));
    else if (button == m_subnetUp)
        m_portAddress = std::uint8_t((m_portAddress + 16) % 256);
    else if (button == m_subnetDown)
        m_portAddress = std::uint8_t((m_portAddress + 256 - 16) % 256);
    Update();
}

void CDialogArtNet::OnKeyDown(int key, bool& handled)
{
    // The key is tried on a copy of the text. A key that applies is claimed even while the
    // dialog's Enabled box is off, but the changed copy is written back only while it is on.
    std::string text = m_destination->GetText();
    bool applied = false;
    ApplyKeyToText(key, text, applied);
    if (applied)
        handled = true;
    if (GetEnabled())
        m_destination->SetText(text, false);
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel))
        handled = true;
    switch (key) {
    case SDLK_BACKSPACE:
        // The key repeats while held: only its first press starts the hold.
        if (!m_backspaceHeld) {
            m_backspaceHeld = true;
            m_backspaceTimer = 0;
        }
        handled = true;
        break;
    case SDLK_DOWN:
        // The Up and Down keys work the universe arrows only; the sub-net arrows have no key.
        m_universeDown->SimulatePress();
        handled = true;
        break;
    case SDLK_UP:
        m_universeUp->SimulatePress();
        handled = true;
        break;
    default:
        break;
    }
    Update();
}

void CDialogArtNet::OnKeyUp(int key, bool& handled)
{
    // The release of a text key is claimed like its press. ApplyKeyToText is run on a scrap string
    // just to learn whether it takes the key, and the resulting text is dropped.
    std::string none;
    bool claimed = false;
    ApplyKeyToText(key, none, claimed);
    if (claimed)
        handled = true;
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
    switch (key) {
    case SDLK_BACKSPACE:
        m_backspaceHeld = false;
        handled = true;
        break;
    case SDLK_DOWN:
        m_universeDown->SimulateRelease();
        handled = true;
        break;
    case SDLK_UP:
        m_universeUp->SimulateRelease();
        handled = true;
        break;
    default:
        break;
    }
}

void CDialogArtNet::OnTick(double seconds)
{
    // A timer that has reached 1 stays there until the next hold resets it, so one hold clears the
    // field once. With ticks of 0.4 seconds the third one, at 1.2, does it.
    if (!m_backspaceHeld || m_backspaceTimer >= 1)
        return;
    m_backspaceTimer += float(seconds);
    if (m_backspaceTimer >= 1) {
        m_destination->SetText("", false);
        Update();
    }
}

// Widgets are placed in an order that lets later ones read the edges of earlier ones: Ok sits left
// of Cancel, the port column starts at Ok, and the checkbox ends at the right edge of the second
// preset.
void CDialogArtNet::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    const std::int32_t left = m_captionBar->GetWidth() + 4;
    // At the initial height of 250 this gives (250 - 16) / 5 = 46, which puts Ok and Cancel at y =
    // 200.
    const std::int32_t bh = (h - 16) / 5;
    m_cancel->SetRect(CRect(w - 4 - kButtonWidth, h - 4 - bh, kButtonWidth, bh));
    m_ok->SetRect(CRect(m_cancel->GetX() - 4 - kButtonWidth, m_cancel->GetY(), kButtonWidth, bh));
    for (int i = 0; i < kPresetCount; ++i)
        m_presets[std::size_t(i)]->SetRect(CRect(left + i * (kButtonWidth + 4), kPresetY, kButtonWidth, bh));
    const std::int32_t presetsWidth = kPresetCount * kButtonWidth + (kPresetCount - 1) * 4;
    // The field row hangs above the presets, at 145 - 4 - 50 = 91, and the checkbox and up arrows
    // are then measured upwards from it.
    const std::int32_t fieldY = kPresetY - 4 - kFieldHeight;
    m_destination->SetRect(CRect(left, fieldY, presetsWidth, kFieldHeight));
    m_destination->SetLabelWidth(0);
    const std::int32_t boxWidth = m_presets[1]->GetRect().GetRight() - left;
    m_enabled->SetRect(CRect(left, std::max(4, fieldY - 4 - bh), boxWidth, bh));
    const std::int32_t portX = m_ok->GetX();
    const std::int32_t portWidth = 2 * kButtonWidth + 4;
    m_port->SetRect(CRect(portX, fieldY, portWidth, kFieldHeight));
    m_port->SetLabelWidth(0);
    const std::int32_t arrowHeight = std::max(10, (fieldY - 8) / 2);
    const std::int32_t arrowWidth = kButtonWidth;
    m_subnetUp->SetRect(CRect(portX, fieldY - 4 - arrowHeight, arrowWidth, arrowHeight));
    m_universeUp->SetRect(CRect(portX + arrowWidth + 4, fieldY - 4 - arrowHeight, arrowWidth, arrowHeight));
    const std::int32_t downY = fieldY + kFieldHeight + 4;
    // The down arrows fill the gap between the port field and Ok: 200 - 4 - 145 = 51 at the
    // initial size. The lower limit of 10 keeps the height positive in a smaller dialog.
    const std::int32_t downHeight = std::max(10, m_ok->GetY() - 4 - downY);
    m_subnetDown->SetRect(CRect(portX, downY, arrowWidth, downHeight));
    m_universeDown->SetRect(CRect(portX + arrowWidth + 4, downY, arrowWidth, downHeight));
}
