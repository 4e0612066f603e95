/*
 * Edits an address and a mask as plain texts and decides when they may be accepted. Changes to
 * either field arrive in OnField, and changes of the selector in OnRadio, which passes them to
 * SetDhcp; both paths end in UpdateColours, the one place that sets the field colours and enables
 * Ok. The getters parse the field texts on demand, so the texts are the only store of the two
 * values. Selector item 0 stands for DHCP and item 1 for Static, and IsDhcp, SetDhcp and OnRadio
 * all depend on that order.
 */
#include "gui/dialogs/DialogIpAndSubnet.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaRadio.h"

#include <SDL.h>

#include <cstdio>

namespace {

std::string PlainAddress(const CIpAddress& address)
{
    const std::uint32_t v = address.GetHostOrder();
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return text;
}

// These fields hold no port, so a text with a colon is refused before Parse sees it.
bool ReadPlain(const std::string& text, CIpAddress& address)
{
    if (text.find(':') != std::string::npos)
        return false;
    return address.Parse(text);
}

} // namespace

CDialogIpAndSubnet::CDialogIpAndSubnet(CArea2* parent, bool dhcpOption, bool focusSubnet)
    : CArea2(parent, false, 400, 250), m_dhcpOption(dhcpOption), m_focusSubnet(focusSubnet)
{
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Set IP Address", true, true);
    m_ok = new CAreaButtonSoft(this, false);
    m_ok->SetText("Ok", true);
    m_ok->SetOnClick(this, &CDialogIpAndSubnet::OnButton);
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetText("Cancel", true);
    m_cancel->SetOnClick(this, &CDialogIpAndSubnet::OnButton);
    m_modeSelector = CAreaRadio::CreateInto(this, 2);
    m_modeSelector->SetItemText(0, "DHCP");
    m_modeSelector->SetItemText(1, "Static");
    m_modeSelector->SetOnChange(this, &CDialogIpAndSubnet::OnRadio);
    m_addressField = new CAreaEditField(this, false, true);
    m_addressField->SetLabel("IP Address", true);
    m_subnetField = new CAreaEditField(this, false, true);
    m_subnetField->SetLabel("Subnet mask", true);
    // Both events lead to the same check, so colours and Ok follow the text as it is edited.
    for (CAreaEditField* field : {m_addressField, m_subnetField}) {
        field->SetOnPress(this, &CDialogIpAndSubnet::OnField);
        field->SetOnChange(this, &CDialogIpAndSubnet::OnField);
    }
    AddChild(m_ok);
    AddChild(m_cancel);
    AddChild(m_modeSelector);
    AddChild(m_addressField);
    AddChild(m_subnetField);
    AddChild(m_captionBar);
    // Starts in Static mode. The call reaches the selector, both fields and Ok, so it must come
    // after all of them are created.
    SetDhcp(false);
}

CDialogIpAndSubnet::~CDialogIpAndSubnet()
{
    // Ends the text input that SetDhcp turns on for Static mode, so it does not outlast the
    // dialog.
    SetTextInput(false);
}

bool CDialogIpAndSubnet::IsValidAddressText(const std::string& text)
{
    CIpAddress address;
    return ReadPlain(text, address) && (address.GetHostOrder() >> 24) != 0;
}

bool CDialogIpAndSubnet::IsValidSubnetText(const std::string& text)
{
    CIpAddress mask;
    if (!ReadPlain(text, mask))
        return false;
    const std::uint32_t inverted = ~mask.GetHostOrder();
    return (inverted & (inverted + 1)) == 0;
}

// The result of Parse is dropped, here and in GetSubnet; the two text checks tell whether a field
// holds a usable value.
CIpAddress CDialogIpAndSubnet::GetAddress() const
{
    CIpAddress address;
    address.Parse(m_addressField->GetText());
    return address;
}

CIpAddress CDialogIpAndSubnet::GetSubnet() const
{
    CIpAddress address;
    address.Parse(m_subnetField->GetText());
    return address;
}

void CDialogIpAndSubnet::SetAddress(const CIpAddress& address)
{
    m_addressField->SetText(PlainAddress(address), false);
    UpdateColours();
}

void CDialogIpAndSubnet::SetSubnet(const CIpAddress& address)
{
    m_subnetField->SetText(PlainAddress(address), false);
    UpdateColours();
}

bool CDialogIpAndSubnet::IsDhcp() const
{
    // Without the DHCP option this is false whatever the selector holds, so Ok then depends on the
    // fields.
    return m_dhcpOption && m_modeSelector->GetSelection() == 0;
}

// Switches everything that depends on the mode together: selector, read-only state, text input and
// Ok. The selection is set before UpdateColours, which reads it through IsDhcp.
void CDialogIpAndSubnet::SetDhcp(bool dhcp)
{
    m_modeSelector->SetSelection(dhcp ? 0 : 1);
    m_addressField->SetReadOnly(dhcp);
    m_subnetField->SetReadOnly(dhcp);
    SetTextInput(!dhcp);
    UpdateColours();
}

void CDialogIpAndSubnet::UpdateColours()
{
    const bool addressValid = IsValidAddressText(m_addressField->GetText());
    const bool subnetValid = IsValidSubnetText(m_subnetField->GetText());
    const CColourRgba red(255, 0, 0, 255);
    m_addressField->SetTextColour(addressValid ? GetTextColour() : red);
    m_subnetField->SetTextColour(subnetValid ? GetTextColour() : red);
    // The colours follow the texts in both modes; only Ok takes the mode into account.
    m_ok->SetEnabled(IsDhcp() || (addressValid && subnetValid));
}

void CDialogIpAndSubnet::OnButton(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CDialogIpAndSubnet*>(owner);
    if (button == self->m_ok)
        self->SetDialogResult(1);
    else if (button == self->m_cancel)
        self->SetDialogResult(2);
}

void CDialogIpAndSubnet::OnRadio(void* owner, CAreaRadio* radio)
{
    static_cast<CDialogIpAndSubnet*>(owner)->SetDhcp(radio->GetSelection() == 0);
}

void CDialogIpAndSubnet::OnField(void* owner, CAreaEditField*)
{
    static_cast<CDialogIpAndSubnet*>(owner)->UpdateColours();
}

void CDialogIpAndSubnet::OnVisibilityChanged()
{
    // Applied at each change of visibility so that the selector stays hidden when there is no DHCP
    // option.
    m_modeSelector->SetVisible(IsVisible() && m_dhcpOption);
    if (IsVisible())
        (m_focusSubnet ? m_subnetField : m_addressField)->GrabFocus(true);
}

void CDialogIpAndSubnet::OnKeyDown(int key, bool& handled)
{
    if (key == SDLK_BACKSPACE) {
        m_backspaceTimer = 0;
        m_backspaceHeld = true;
    } else if (key == SDLK_TAB) {
        // Tab switches between the two fields, and goes to the address when neither has the focus.
        // In DHCP mode it does nothing, as both are read-only.
        if (!IsDhcp())
            SetFocus(GetFocus() == m_addressField ? static_cast<CArea2*>(m_subnetField) : m_addressField);
    } else if (key == SDLK_RETURN) {
        m_ok->SimulatePress();
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulatePress();
    }
    // Every key is claimed, including those without a branch above; OnKeyUp does the same.
    handled = true;
}

void CDialogIpAndSubnet::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_BACKSPACE)
        m_backspaceHeld = false;
    else if (key == SDLK_RETURN)
        m_ok->SimulateRelease();
    else if (key == SDLK_ESCAPE)
        m_cancel->SimulateRelease();
    handled = true;
}

void CDialogIpAndSubnet::OnTick(double seconds)
{
    // Counts only up to 1, so one hold triggers this once; a new Backspace press starts again from
    // 0.
    if (m_backspaceHeld && m_backspaceTimer < 1) {
        m_backspaceTimer += static_cast<float>(seconds);
        if (m_backspaceTimer >= 1) {
            m_addressField->SetText("", false);
            UpdateColours();
        }
    }
}

void CDialogIpAndSubnet::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    const std::int32_t x0 = m_captionBar->GetX() + m_captionBar->GetWidth() + 4;
    const std::int32_t bw = m_cancel->GetWidth();
    const std::int32_t bh = m_cancel->GetHeight();
    m_cancel->SetRect(CRect(w - bw - 4, h - bh - 4, bw, bh));
    m_ok->SetRect(CRect(m_cancel->GetX() - bw - 4, m_cancel->GetY(), bw, bh));
    // Two buttons and the gap between them, so the selector spans exactly the width of Ok and
    // Cancel: with buttons 100 wide it is 204. Its row is kept free even while it is hidden, since
    // the fields are placed from it.
    const std::int32_t selectorWidth = 2 * bw + 4;
    m_modeSelector->SetRect(CRect(w - 4 - selectorWidth, 4, selectorWidth, bh));
    const std::int32_t fieldWidth = w - 4 - x0;
    m_addressField->SetRect(
        CRect(x0, m_modeSelector->GetY() + m_modeSelector->GetHeight() + 4, fieldWidth, m_addressField->GetHeight()));
    m_subnetField->SetRect(CRect(x0, m_addressField->GetY() + m_addressField->GetHeight() + 4, fieldWidth,
                                 m_addressField->GetHeight()));
    // The label takes what the selector's width leaves over, so the part of the field beside it is
    // as wide as the selector.
    m_addressField->SetLabelWidth(fieldWidth - selectorWidth);
    m_subnetField->SetLabelWidth(fieldWidth - selectorWidth);
}
