/*
 * Shows a bank's number and label beside eight playback blocks. The constructor takes the fader
 * bank for kind 0 and the button bank for other kinds, hands each block its item once, and then
 * watches the manager and the bank. Their notifications rebuild just the caption here. Layout
 * places caption and blocks in one row of slots, and the kind decides at which end the caption
 * stands.
 */
#include "gui/windows/playbacks/AreaDisplayPlayback.h"

#include "gui/widgets/AreaLabel.h"
#include "gui/windows/playbacks/BlockPlayback.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"

#include <cstdio>
#include <vector>

namespace {

constexpr std::int32_t kCaptionFontSize = 14;

} // namespace

CAreaDisplayPlayback::CAreaDisplayPlayback(CArea2* parent, CProxyStagorin* hub, std::int32_t kind)
    : CAreaBezel(parent, 400, kHeight)
    , m_manager(hub ? hub->GetPlaybackManager() : nullptr)
    , m_bank(hub ? (kind == 0 ? hub->GetDashboardFaderBank() : hub->GetDashboardButtonBank()) : nullptr)
    , m_kind(kind)
{
    SetName("CAreaDisplayPlayback");
    m_caption = new CAreaLabel(this, false, false);
    m_caption->SetAlignment(0);
    m_caption->SetLabelFontSize(kCaptionFontSize);
    AddChild(m_caption);
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
        m_blocks[i] = CBlockPlayback::CreateInto(this, hub, m_bank ? m_bank->GetItem(std::int32_t(i)) : nullptr);
    // The manager only for its notifications: 0 and a bank label rebuild the caption.
    if (m_manager)
        Observe(m_manager);
    if (m_bank)
        Observe(m_bank);
    UpdateCaption();
    Layout();
}

CAreaDisplayPlayback* CAreaDisplayPlayback::CreateInto(CArea2* parent, CProxyStagorin* hub, std::int32_t kind)
{
    auto* display = new CAreaDisplayPlayback(parent, hub, kind);
    if (parent)
        parent->AddChild(display);
    return display;
}

std::string CAreaDisplayPlayback::CaptionOf(std::int32_t bankIndex, const std::string& label)
{
    // Sixteen bytes are enough: the largest unsigned value has ten digits, and the colon and the
    // terminator make twelve. The label is appended outside the buffer, so its length has no limit
    // here. Index 0 with the label Main gives 1:Main.
    char number[16];
    std::snprintf(number, sizeof number, "%u:", static_cast<unsigned>(bankIndex + 1));
    return number + label;
}

void CAreaDisplayPlayback::OnNotify(CSubject*, std::uint32_t notification)
{
    if (notification == 0 || notification == 171 || notification == 1100)
        UpdateCaption();
}

// Without a bank the caption becomes empty text.
void CAreaDisplayPlayback::UpdateCaption()
{
    // The label comes from the show file or a remote panel: never translated.
    m_caption->SetText(m_bank ? CaptionOf(m_bank->GetBankIndex(), m_bank->GetLabel()) : std::string(), false,
                       false);
}

CRect CAreaDisplayPlayback::GetContentRect() const
{
    CRect rect = GetClientRect();
    // The same 3 the strips leave at the sides of their own rows, so both rows start and end at
    // the same x.
    rect.Inset(3);
    return rect;
}

void CAreaDisplayPlayback::Layout()
{
    CAreaBezel::Layout();
    if (!m_caption)
        return;
    const bool wide = GetWidth() >= kWideWidth;
    std::vector<CArea2*> slots;
    // The order of the slots sets the side: the caption and its empty slots go before the blocks
    // for kind 0 and after them otherwise. Either way there are ten slots, or eleven when wide.
    if (m_kind == 0) {
        slots.push_back(m_caption);
        slots.push_back(nullptr);
        if (wide)
            slots.push_back(nullptr);
    }
    for (CBlockPlayback* block : m_blocks)
        slots.push_back(block);
    if (m_kind != 0) {
        slots.push_back(m_caption);
        slots.push_back(nullptr);
        if (wide)
            slots.push_back(nullptr);
    }
    DistributeAreas(slots, GetContentRect(), 1, true);
    // The caption was given a single slot; it is now stretched over the empty ones to its right. A
    // slot of 40 makes it 81 wide, or 121 when wide. This must follow DistributeAreas, which sets
    // the slot it starts from.
    const CRect slot = m_caption->GetRect();
    m_caption->SetRect(CRect(slot.GetX(), slot.GetY(), (wide ? 3 : 2) * slot.GetWidth() + 1, slot.GetHeight()));
}
