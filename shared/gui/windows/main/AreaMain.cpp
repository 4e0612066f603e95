#include "gui/windows/main/AreaMain.h"

#include "gui/AreaServices.h"
#include "gui/windows/cleaner/AreaCleanerStagorinPro.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaClipboard.h"
#include "gui/windows/main/AreaMaster.h"
#include "gui/windows/main/AreaProgrammer.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "gui/windows/playbacks/AreaBankFader.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/options/PrxOptions.h"

namespace {

const CColourRgba kBackground(48, 48, 48, 255);
const CColourRgba kText(208, 208, 208, 255);
const CColourRgba kDim(166, 166, 166, 255);
// The options' screen size changed.
constexpr std::uint32_t kNotifyScreenSize = 73;
constexpr int kCommandScreenSizeChanged = 7;
constexpr int kCommandUndo = 8;
constexpr int kCommandRedo = 9;

} // namespace

CAreaMain::CAreaMain(CArea2* parent, std::int32_t width, std::int32_t height, CProxyStagorin* hub)
    : CArea2(parent, false, width, height)
    , m_hub(hub)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_commandLine(hub ? hub->GetCommandLine() : nullptr)
{
    SetVisible(true);
    SetName("CAreaMain");
    SetFontSize(kFontSize);
    // Only this area's own fields: every child made from here on inherits them.
    StoreBackgroundColour(kBackground);
    StoreTextColour(kText);
    StoreDimColour(kDim);

    m_cleaner = new CAreaCleanerStagorinPro(this, hub);
    AddChild(m_cleaner, true);
    m_display = new CAreaDisplay(this, hub);
    AddChild(m_display);
    m_programmer = new CAreaProgrammer(this, hub);
    AddChild(m_programmer);
    // After the display area: the shown page window takes its keys first.
    m_bankFader = new CAreaBankFader(this, hub);
    AddChild(m_bankFader);
    m_midSection = new CAreaMidSection(this, hub);
    AddChild(m_midSection);
    m_master = new CAreaMaster(this, hub);
    AddChild(m_master);
    m_editStrip = new CAreaClipboard(this, hub);
    AddChild(m_editStrip);
    // Only this desk's own Power button may open the power dialog.
    CAreaClipboard* editStrip = m_editStrip;
    m_display->SetPowerHeldQuery([editStrip] { return editStrip->IsPowerHeldHere(); });
    if (m_options)
        Observe(m_options);
}

void CAreaMain::ShowCurrentPage()
{
    if (m_display)
        m_display->ShowPage();
}

std::int32_t CAreaMain::DisplayHeight(std::int32_t width, std::int32_t height)
{
    double factor = 0.66;
    if (width > 1800 && height > 1000)
        factor = 0.7;
    else if (width > 1500 && height > 800)
        factor = 0.65;
    else if (height <= 700)
        factor = 0.55;
    else if (height <= 900)
        factor = 0.6;
    return std::int32_t(double(height) * factor);
}

CAreaMain::SBottomBand CAreaMain::BottomBand(std::int32_t width, std::int32_t height)
{
    const std::int32_t top = DisplayHeight(width, height);
    const std::int32_t bandHeight = height - top - 2;
    SBottomBand band;
    if (width == 1024 && height == 768) {
        const std::int32_t bankWidth = std::int32_t(double(width - 120) / 2.1);
        const std::int32_t midWidth = std::int32_t(double(bankWidth) / 1.7);
        band.bankFaders = CRect(2, top, bankWidth, bandHeight);
        band.midSection = CRect(bankWidth + 2, top, midWidth, bandHeight);
        // The programmer ends 2 short of the right edge as the bank starts
        // 2 in from the left: the gaps before it would otherwise push its
        // last 2 columns off the screen.
        const std::int32_t programmerX = band.midSection.GetRight() + 2;
        band.programmer = CRect(programmerX, top, width - 2 - programmerX, bandHeight);
        return band;
    }
    const bool wide = width >= 1600;
    const std::int32_t each =
        wide ? std::int32_t(std::uint32_t(width - 120) / 3u) : std::int32_t(std::uint32_t(width - 12) / 3u);
    band.bankFaders = CRect(wide ? 56 : 2, top, each, bandHeight);
    band.midSection = CRect(band.bankFaders.GetRight() + 4, top, each, bandHeight);
    band.programmer = CRect(band.midSection.GetRight() + 4, top, each, bandHeight);
    return band;
}

void CAreaMain::Layout()
{
    // Marked visible before its children exist.
    if (!m_display || !m_midSection || !m_master || !m_editStrip)
        return;
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    const std::int32_t display = DisplayHeight(width, height);
    const SBottomBand band = BottomBand(width, height);
    m_display->SetRect(CRect(60, 0, width - 120, display));
    m_master->SetRect(CRect(0, 60, 60, display - 60));
    m_editStrip->SetRect(CRect(width - 60, 60, 60, display - 60));
    if (m_bankFader)
        m_bankFader->SetRect(band.bankFaders);
    m_midSection->SetRect(band.midSection);
    if (m_programmer)
        m_programmer->SetRect(band.programmer);
}

void CAreaMain::Draw(CBaseImage& view)
{
    // Rendering has just filled the view with the background colour; while
    // that is the desk's grey a second fill of the whole screen changes
    // no pixel.
    if (GetBackgroundColour() == kBackground)
        return;
    view.FillRect(kBackground, CRect(0, 0, GetWidth(), GetHeight()));
}

void CAreaMain::OnKeyDown(int key, bool& handled)
{
    // Last in the key table: the fader strip's keys, which no other area took.
    if (m_bankFader && m_bankFader->IsVisible()) {
        m_bankFader->OfferKey(key, true, handled);
        if (handled)
            return;
    }
    if (!m_commandLine)
        return;
    if (key == 8) {
        // Left to others as well.
        m_commandLine->Backspace();
        return;
    }
    if (key == 13) {
        m_commandLine->Enter();
        return;
    }
    if (key > 0 && key < 128 && CPrxCommandLine::IsCommandKey(char(key))) {
        m_commandLine->AddText(std::string(1, char(key)));
        handled = true;
    }
}

void CAreaMain::KeyUp(int key, bool& handled)
{
    // A key the fader strip took is released there, whichever area has
    // taken keys since: its button must not stay held.
    if (m_bankFader && m_bankFader->HoldsKey(key)) {
        m_bankFader->OfferKey(key, false, handled);
        return;
    }
    CArea2::KeyUp(key, handled);
}

void CAreaMain::OnKeyUp(int key, bool& handled)
{
    if (m_bankFader && m_bankFader->IsVisible())
        m_bankFader->OfferKey(key, false, handled);
}

void CAreaMain::OnCommand(int code, bool& handled)
{
    switch (code) {
    case 2:
    case 3:
    case 10:
        handled = true;
        break;
    case kCommandUndo:
        if (m_hub)
            m_hub->Undo();
        handled = true;
        break;
    case kCommandRedo:
        if (m_hub)
            m_hub->Redo();
        handled = true;
        break;
    default:
        break;
    }
}

void CAreaMain::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (m_options && subject == m_options && notification == kNotifyScreenSize)
        CAreaServices::PostCommand(kCommandScreenSizeChanged);
}
