/*
 * Edits a start address through spinners, DIP switches and keys that share one held universe and
 * channel. Channel input from the controls and keys passes through SetChannel, which limits it and
 * has Refresh write the result back to the controls. The universe is held from 0 but shown from 1.
 * Layout places the controls from left to right, each starting from the edge of the one before.
 */
#include "gui/windows/patch/DialogDmxAddress.h"

#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaDip.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaUpDownSingle.h"
#include "gui/widgets/AreaUpDownTriple.h"

#include <SDL.h>

#include <algorithm>

namespace {

constexpr std::uint32_t kLastChannel = 512;
constexpr std::int32_t kUniverses = 70;

} // namespace

CDialogDmxAddress::CDialogDmxAddress(CArea2* parent, bool withUniverse) : CArea2(parent, false, 600, 250)
{
    SetName("CDialogDmxAddress");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Set Start Address", true, true);
    AddChild(m_captionBar);
    // Without this spinner the pointer stays null, which Refresh and Layout check; the universe
    // given to SetAddress is still held and returned.
    if (withUniverse) {
        m_universeSpinner = new CAreaUpDownSingle(this);
        m_universeSpinner->SetName("universe");
        m_universeSpinner->SetMinimum(1);
        m_universeSpinner->SetMaximum(kUniverses);
        m_universeSpinner->SetWrap(false);
        m_universeSpinner->SetOnChange(this, [](void* owner, CAreaUpDownSingle* spinner) {
            auto* dialog = static_cast<CDialogDmxAddress*>(owner);
            // Raising the value to at least 1 before subtracting keeps a 0 from wrapping round; a
            // shown 70 is held as 69.
            dialog->m_universe = std::uint8_t(std::max<std::uint32_t>(spinner->GetValue(), 1) - 1);
            dialog->Refresh();
        });
        AddChild(m_universeSpinner);
    }
    m_channelSpinner = new CAreaUpDownTriple(this);
    m_channelSpinner->SetName("channel");
    m_channelSpinner->SetMinimum(1);
    m_channelSpinner->SetMaximum(int(kLastChannel));
    m_channelSpinner->SetWrap(false);
    m_channelSpinner->SetOnChange(this, [](void* owner, CAreaUpDownSingle* spinner) {
        static_cast<CDialogDmxAddress*>(owner)->SetChannel(spinner->GetValue());
    });
    AddChild(m_channelSpinner);
    m_dip = new CAreaDip(this);
    m_dip->SetCallback(this, [](void* owner, CAreaDip*, std::uint32_t value) {
        static_cast<CDialogDmxAddress*>(owner)->SetChannel(value);
    });
    AddChild(m_dip);
    m_dipLabel = new CAreaLabel(this, false, false);
    m_dipLabel->SetText("Dipswitch", true, false);
    AddChild(m_dipLabel);
    m_ok = dialog_look::AddCloseButton(this, true);
    m_cancel = dialog_look::AddCloseButton(this, false);
    // Refresh uses the DIP switches and the channel spinner unchecked, so it can run only once
    // both exist.
    Refresh();
}

void CDialogDmxAddress::SetChannel(std::uint32_t channel)
{
    // Limits before narrowing to 16 bits: 0 becomes 1 and 1023, all ten switches on, becomes 512.
    m_channel = std::uint16_t(std::min(std::max<std::uint32_t>(channel, 1), kLastChannel));
    Refresh();
}

void CDialogDmxAddress::SetAddress(const CFixtureAddress& address)
{
    if (address.GetUniverse() == m_universe && address.GetStartChannel() == m_channel)
        return;
    m_universe = address.GetUniverse();
    m_channel = std::uint16_t(std::min<std::uint32_t>(std::max<std::uint32_t>(address.GetStartChannel(), 1),
                                                      kLastChannel));
    Refresh();
}

void CDialogDmxAddress::Refresh()
{
    m_dip->SetValue(m_channel);
    m_channelSpinner->SetValue(m_channel);
    if (m_universeSpinner)
        m_universeSpinner->SetValue(std::uint32_t(m_universe) + 1);
}

void CDialogDmxAddress::OnKeyDown(int key, bool& handled)
{
    // The buttons get the key first; a key they take never changes the channel.
    if (dialog_look::WorkButtons(key, true, m_ok, m_cancel)) {
        handled = true;
        return;
    }
    if (key == SDLK_UP) {
        SetChannel(std::uint32_t(m_channel) + 1);
    } else if (key == SDLK_DOWN) {
        SetChannel(m_channel > 1 ? std::uint32_t(m_channel) - 1 : 1);
    } else if (key >= SDLK_0 && key <= SDLK_9) {
        const std::uint16_t digit = std::uint16_t(key - SDLK_0);
        // Worked in 16 bits, as the channel is held.
        const std::uint16_t typed = m_digitCount == 0 ? digit : std::uint16_t(m_channel * 10 + digit);
        // Three digits make one entry: 1, 2, 3 gives channels 1, 12 and 123, then the count
        // returns to 0 and the next digit starts afresh. A result above 512, such as 600, is held
        // as 512.
        m_digitCount = m_digitCount >= 2 ? 0 : m_digitCount + 1;
        SetChannel(typed);
    } else {
        // Leaves handled as it was, since the dialog has no use for this key.
        return;
    }
    handled = true;
}

void CDialogDmxAddress::OnKeyUp(int key, bool& handled)
{
    if (dialog_look::WorkButtons(key, false, m_ok, m_cancel))
        handled = true;
}

void CDialogDmxAddress::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    // At the initial height of 250 a button is (250 - 16) / 5 = 46 high, so its top is at 250 - 46
    // - 4 = 200.
    const std::int32_t button = (h - 16) / 5;
    m_cancel->SetRect(CRect(w - 100 - 4, h - button - 4, 100, button));
    m_ok->SetRect(CRect(m_cancel->GetX() - 4 - 100, m_cancel->GetY(), 100, button));
    std::int32_t x = m_captionBar->GetRect().GetRight() + 4;
    const std::int32_t spinnerHeight = m_channelSpinner->GetHeight();
    const std::int32_t y = (h - spinnerHeight) / 2;
    if (m_universeSpinner) {
        m_universeSpinner->SetRect(CRect(x, y, 40, spinnerHeight));
        x = m_universeSpinner->GetRect().GetRight() + 4;
    }
    m_channelSpinner->SetRect(CRect(x, y, m_channelSpinner->GetWidth(), spinnerHeight));
    const std::int32_t dipX = m_channelSpinner->GetRect().GetRight() + 4;
    const std::int32_t dipHeight = m_dip->GetHeight();
    // The switches take the width left over, held at 0 when the dialog is too narrow.
    m_dip->SetRect(CRect(dipX, (h - dipHeight) / 2, std::max(0, w - dipX - 4), dipHeight));
    const std::int32_t labelHeight = 20;
    // Sits directly on top of the switches and copies their width, so they must be placed first.
    m_dipLabel->SetRect(CRect(m_dip->GetX(), m_dip->GetY() - labelHeight, m_dip->GetWidth(), labelHeight));
}
