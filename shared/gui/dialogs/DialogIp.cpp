/*
 * Edits an IPv4 address whose only store is the text in m_field. GetAddress parses that text
 * whenever it is asked for, and SetAddress formats an address back into it. The step buttons go
 * through both: OnButton finds the octet, and StepOctet reads, changes and rewrites the whole
 * address. Code here that changes the text calls Validate afterwards, which sets the state of Ok
 * and the field's colour from IsValidText.
 */
#include "gui/dialogs/DialogIp.h"

#include "gui/AreaServices.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaEditField.h"
#include "utils/net/AddressTexts.h"
#include "utils/text/KeyText.h"

#include <SDL.h>

#include <cstdio>
#include <regex>
#include <strings.h>

// Each group takes 0 to 255 and allows leading zeros, so 010 passes as an octet.
const char* const CDialogIp::kAddressPattern =
    "\\b(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|"
    "[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b";
const char* const CDialogIp::kAddressWithPortPattern =
    "\\b(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|"
    "[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\:([0-9][0-9]?[0-9]?[0-9]?[0-9]?)\\b";

namespace {

// The first octet is the top byte of the host order value: 0x0A000001 gives 10.0.0.1. The longest
// result has 15 characters, well within the buffer.
std::string PlainAddress(const CIpAddress& address)
{
    const std::uint32_t v = address.GetHostOrder();
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return text;
}

} // namespace

CDialogIp::CDialogIp(CArea2* parent, bool withPort) : CArea2(parent, false, 660, 250), m_withPort(withPort)
{
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Ip Address", true, true);
    m_field = new CAreaEditField(this, false, true);
    m_field->SetFontSize(22);
    m_field->GrabFocus(true);
    m_ok = new CAreaButtonSoft(this, false);
    m_ok->SetText("Ok", true);
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetText("Cancel", true);
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    for (int i = 0; i < 4; ++i) {
        m_up[i] = new CAreaButtonSoft(this, false);
        // Without a glyph manager the step buttons still work, just without icons.
        if (glyphs)
            m_up[i]->SetIcon(glyphs->GetImage("display", "up", 32));
        m_up[i]->SetAutoRepeat(true);
    }
    for (int i = 0; i < 4; ++i) {
        m_down[i] = new CAreaButtonSoft(this, false);
        if (glyphs)
            m_down[i]->SetIcon(glyphs->GetImage("display", "down", 32));
        m_down[i]->SetAutoRepeat(true);
    }
    m_ok->SetOnClick(this, &CDialogIp::OnButton);
    m_cancel->SetOnClick(this, &CDialogIp::OnButton);
    AddChild(m_ok);
    AddChild(m_cancel);
    for (CAreaButtonSoft* button : m_up) {
        button->SetOnClick(this, &CDialogIp::OnButton);
        AddChild(button);
    }
    for (CAreaButtonSoft* button : m_down) {
        button->SetOnClick(this, &CDialogIp::OnButton);
        AddChild(button);
    }
    AddChild(m_captionBar);
    AddChild(m_field);
    SetFocus(m_field);
    // Gives Ok and the colour their first state, so the field and Ok must already exist.
    Validate();
}

bool CDialogIp::MatchesPattern(const std::string& text, bool withPort)
{
    // Compiled on first use and shared by all dialogs, which spares building the expressions at
    // each keystroke.
    static const std::regex plain(kAddressPattern);
    static const std::regex port(kAddressWithPortPattern);
    return std::regex_match(text, withPort ? port : plain);
}

bool CDialogIp::IsValidText(const std::string& text) const
{
    // This text is decided before the patterns, because the first octet test at the end would
    // refuse it. It depends on AllowUnspecified alone, not on m_withPort.
    if (strcasecmp(text.c_str(), "0.0.0.0:0") == 0)
        return m_allowUnspecified;
    // A dialog with a port also takes an address without one.
    const bool matches = MatchesPattern(text, false) || (m_withPort && MatchesPattern(text, true));
    if (!matches)
        return false;
    // The pattern takes five digits of port; a port must also fit in 16 bits.
    CIpAddress address;
    if (!address.Parse(text))
        return false;
    // Refuses any address that starts with 0, such as 0.1.2.3.
    return (address.GetHostOrder() >> 24) != 0;
}

// The result of Parse is dropped here, so use IsValidText when it matters whether the text is an
// address.
CIpAddress CDialogIp::GetAddress() const
{
    CIpAddress address;
    address.Parse(m_field->GetText());
    return address;
}

std::string CDialogIp::FormatAddress(const CIpAddress& address) const
{
    return m_withPort ? FormatIpv4WithPort(address) : PlainAddress(address);
}

void CDialogIp::SetAddress(const CIpAddress& address)
{
    m_field->SetText(FormatAddress(address), false);
    Validate();
}

void CDialogIp::SetCaption(const std::string& text)
{
    m_captionBar->SetCaption(text, true, true);
}

void CDialogIp::Validate()
{
    const bool valid = IsValidText(m_field->GetText());
    m_ok->SetEnabled(valid);
    m_field->SetDimColour(valid ? GetTextColour() : CColourRgba(255, 0, 0, 255));
}

void CDialogIp::StepOctet(int octet, int delta)
{
    CIpAddress address = GetAddress();
    const int shift = 8 * (4 - octet);
    std::uint32_t v = address.GetHostOrder();
    const std::uint32_t part = ((v >> shift) + static_cast<std::uint32_t>(delta)) & 0xFF;
    v = (v & ~(0xFFu << shift)) | (part << shift);
    address.SetHostOrder(v);
    SetAddress(address);
}

void CDialogIp::OnButton(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CDialogIp*>(owner);
    if (button == self->m_ok)
        self->SetDialogResult(1);
    else if (button == self->m_cancel)
        self->SetDialogResult(2);
    // The arrays run from octet 4 to octet 1, so index 0 stands for octet 4 and index 3 for octet
    // 1.
    for (int i = 0; i < 4; ++i) {
        if (button == self->m_up[i])
            self->StepOctet(4 - i, 1);
        else if (button == self->m_down[i])
            self->StepOctet(4 - i, -1);
    }
    self->Validate();
}

void CDialogIp::OnKeyDown(int key, bool& handled)
{
    std::string text = m_field->GetText();
    bool applied = false;
    // Works on a copy of the text, which is written back to the field at the end of the method.
    ApplyKeyToText(key, text, applied);
    if (key == SDLK_BACKSPACE) {
        m_backspaceTimer = 0;
        m_backspaceHeld = true;
    } else if (key == SDLK_RETURN) {
        m_ok->SimulatePress();
        handled = true;
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulatePress();
        handled = true;
    } else if (key == SDLK_DOWN) {
        m_down[0]->SimulatePress();
        handled = true;
        // Leaves before the copy is written back, since that older text would overwrite a step
        // made by the press.
        return;
    } else if (key == SDLK_UP) {
        m_up[0]->SimulatePress();
        handled = true;
        return;
    }
    if (applied)
        handled = true;
    m_field->SetText(text, false);
    Validate();
}

void CDialogIp::OnKeyUp(int key, bool& handled)
{
    std::string none;
    bool claimed = false;
    // Run on an empty scratch string only to learn whether the key is one that edits text, so that
    // its release is claimed as well. The field is not touched.
    ApplyKeyToText(key, none, claimed);
    if (claimed)
        handled = true;
    if (key == SDLK_BACKSPACE) {
        m_backspaceHeld = false;
    } else if (key == SDLK_RETURN) {
        m_ok->SimulateRelease();
        handled = true;
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulateRelease();
        handled = true;
    } else if (key == SDLK_DOWN) {
        m_down[0]->SimulateRelease();
        handled = true;
    } else if (key == SDLK_UP) {
        m_up[0]->SimulateRelease();
        handled = true;
    }
}

void CDialogIp::OnTick(double seconds)
{
    // The limit of 1 makes the clearing happen once per hold; the timer stays past it until the
    // next Backspace press sets it to 0.
    if (m_backspaceHeld && m_backspaceTimer < 1) {
        m_backspaceTimer += static_cast<float>(seconds);
        if (m_backspaceTimer >= 1) {
            m_field->SetText("", false);
            Validate();
        }
    }
}

void CDialogIp::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    const std::int32_t cw = m_captionBar->GetWidth();
    const std::int32_t fieldWidth = static_cast<std::int32_t>((w - 4) * 0.7);
    // Centres the field between the caption bar and the right margin of 4. At a width of 660 the
    // field is 70 % of 656, cut to 459.
    const std::int32_t fieldX = static_cast<std::int32_t>(static_cast<std::uint32_t>(w - 4 - cw) / 2) + cw + 4 -
                                static_cast<std::int32_t>(static_cast<std::uint32_t>(fieldWidth) / 2);
    m_field->SetRect(CRect(fieldX, 90, fieldWidth, 50));
    m_field->SetLabelWidth(0);
    const std::int32_t c = static_cast<std::int32_t>(static_cast<std::uint32_t>(h - 16) / 5);
    m_cancel->SetRect(CRect(w - 100, h - c, 100, c));
    m_ok->SetRect(CRect(m_cancel->GetX() - 104, m_cancel->GetY(), 100, c));
    // Octets 1 to 4, left to right.
    const std::vector<CArea2*> ups{m_up[3], m_up[2], m_up[1], m_up[0]};
    const std::vector<CArea2*> downs{m_down[3], m_down[2], m_down[1], m_down[0]};
    // The rows sit 4 above and below the field: up buttons from 36 to 86, field from 90 to 140,
    // down buttons from 144 to 194. Sharing the field's x and width keeps them aligned with it.
    DistributeAreas(ups, CRect(fieldX, 90 - 50 - 4, fieldWidth, 50), 4, true);
    DistributeAreas(downs, CRect(fieldX, 90 + 50 + 4, fieldWidth, 50), 4, true);
}
