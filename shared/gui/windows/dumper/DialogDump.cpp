/*
 * Builds the dialog's controls, passes presses on to the recorder as calls, and redraws from the
 * recorder's fields when it notifies. The button and rate handlers change nothing on screen
 * themselves; the result comes back through OnNotify. ShowFields copies values into the controls,
 * while Layout decides from the recorder's state which controls are visible and where they stand.
 * Where both run, ShowFields goes first, because Layout measures the status text.
 */
#include "gui/windows/dumper/DialogDump.h"

#include "engine/vocabulary/Notification.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaProgressBar.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/dumper/PrxDumper.h"
#include "proxy/vessa/PrxRecordingCapacity.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace {

const CColourRgba kTooBigText(255, 255, 0, 255);
constexpr std::uint32_t kNotifyLanguage = 120;
constexpr std::int32_t kButtonWidth = 100;
constexpr std::int32_t kButtonHeight = 50;
constexpr std::int32_t kBarHeight = 70;
constexpr std::int32_t kGap = 4;

} // namespace

// Without a hub both the recorder and the options are null. The dialog then still builds and lays
// itself out, in the idle arrangement, and its controls do nothing.
CDialogDump::CDialogDump(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 400, 300)
    , m_hub(hub)
    , m_dumper(hub ? hub->GetDumper() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    SetName("CDialogDump");
    SetBackgroundColour(dialog_look::Background());
    m_captionBar = new CAreaCaptionBar(this, false);
    AddChild(m_captionBar);
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetName("Cancel");
    m_cancel->SetOnClick(this, &CDialogDump::OnControl);
    AddChild(m_cancel);
    m_next = new CAreaButtonSoft(this, false);
    m_next->SetName("Next");
    m_next->SetOnClick(this, &CDialogDump::OnControl);
    AddChild(m_next);
    m_status = new CAreaLabel(this, false, false);
    m_status->SetName("status");
    m_status->SetAlignment(0);
    AddChild(m_status);
    m_creating = new CAreaProgressBar(this);
    m_creating->SetName("creating");
    m_creating->SetText("Creating...");
    AddChild(m_creating);
    m_sending = new CAreaProgressBar(this);
    m_sending->SetName("sending");
    m_sending->SetText("Sending...");
    AddChild(m_sending);
    m_isolate = new CAreaCheckbox(this, true);
    m_isolate->SetName("isolate");
    m_isolate->SetText("Isolate Channels", false);
    m_isolate->SetOnChange(this, &CDialogDump::OnCheckbox);
    AddChild(m_isolate);
    m_rates = new CAreaGrid(this, false);
    m_rates->SetName("rates");
    m_rates->SetColumnCount(1);
    m_rates->SetHeaderCallback(this, &CDialogDump::OnHeader);
    m_rates->SetCellCallback(this, &CDialogDump::GetRateCell);
    m_rates->SetOnCellPress(this, &CDialogDump::OnRatePress);
    m_rates->SetRowCount(std::uint32_t(kRates.size()));
    AddChild(m_rates);
    SetCaptions();
    if (m_options)
        Observe(m_options);
    if (m_dumper)
        Observe(m_dumper);
    // The status text has to be set before the first Layout, which sizes the label from it.
    ShowFields();
    Layout();
}

CDialogDump::~CDialogDump() = default;

void CDialogDump::SetCaptions()
{
    m_captionBar->SetCaption("Dump", true, false);
    m_cancel->SetText("Cancel", true);
    m_next->SetText("Next", true);
}

// Rate 20 gives row 2. A rate that is not in the list, such as 25, gives row 0, the 40 fps row.
std::int32_t CDialogDump::RowOfRate(std::uint32_t rate)
{
    for (std::size_t row = 0; row < kRates.size(); ++row)
        if (kRates[row] == rate)
            return std::int32_t(row);
    return 0;
}

std::string CDialogDump::StatusText(std::int32_t state, std::int32_t bankKind, std::int32_t playback,
                                    std::int32_t recording, std::uint32_t capacity)
{
    char text[128];
    // The shift turns bytes into whole kilobytes, rounding down: 524288 becomes 512kB. The other
    // text shows the zero-based indexes counted from one, so fader playback 0 and recording 4 read
    // "Dumping Playback Fader 1 in Recording 5."
    if (state == CBaseDumper::TooBig)
        std::snprintf(text, sizeof text, "Recording is too big. Maximum size is %ukB", capacity >> 10);
    else
        std::snprintf(text, sizeof text, "Dumping Playback %s %i in Recording %i.", bankKind == 0 ? "Fader" : "Button",
                      playback + 1, recording + 1);
    return text;
}

// ---------------------------------------------------------------------------
// Controls

void CDialogDump::OnControl(void* owner, CAreaButton* button)
{
    auto* dialog = static_cast<CDialogDump*>(owner);
    if (!dialog->m_dumper)
        return;
    if (button == dialog->m_cancel)
        dialog->m_dumper->Cancel();
    else if (button == dialog->m_next)
        dialog->m_dumper->StartCapture();
}

void CDialogDump::OnCheckbox(void* owner, CAreaCheckbox* checkbox)
{
    auto* dialog = static_cast<CDialogDump*>(owner);
    if (dialog->m_dumper)
        dialog->m_dumper->SetIsolate(checkbox->IsChecked());
}

void CDialogDump::OnHeader(void*, CAreaGrid*, std::int32_t column, std::string& text)
{
    text = column == 0 ? "SAMPLE RATE" : "";
}

void CDialogDump::GetRateCell(void* owner, CAreaGrid*, std::int32_t column, std::int32_t row, std::string& text,
                              CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>&)
{
    auto* dialog = static_cast<CDialogDump*>(owner);
    if (column != 0 || row < 0 || std::size_t(row) >= kRates.size())
        return;
    const std::uint32_t rate = kRates[std::size_t(row)];
    text = std::to_string(rate) + " fps";
    // The highlight is read from the recorder each time a cell is asked for, so a changed rate
    // needs only a repaint. A rate outside the list highlights no row, although Layout then
    // scrolls to the first one.
    highlighted = dialog->m_dumper && dialog->m_dumper->GetFrameRate() == rate;
    // The highlighted cell writes in the dialog's background colour instead of its text colour.
    colour = highlighted ? dialog->GetBackgroundColour() : dialog->GetTextColour();
}

void CDialogDump::OnRatePress(void* owner, CAreaGrid*, std::int32_t, std::int32_t row)
{
    auto* dialog = static_cast<CDialogDump*>(owner);
    if (!dialog->m_dumper)
        return;
    // Row 3 requests 10 fps. A press outside the listed rows is not ignored: it requests the first
    // rate, 40 fps.
    const bool listed = row >= 0 && std::size_t(row) < kRates.size();
    dialog->m_dumper->SetFrameRate(listed ? kRates[std::size_t(row)] : kRates[0]);
}

// ---------------------------------------------------------------------------
// The recorder

void CDialogDump::ShowFields()
{
    if (!m_dumper)
        return;
    // Only the too-big message uses the capacity, so it is asked for in that state alone and is 0
    // otherwise.
    const std::uint32_t capacity =
        m_dumper->GetState() == CBaseDumper::TooBig ? CPrxRecordingCapacity::Ask(m_hub) : 0;
    m_status->SetText(StatusText(m_dumper->GetState(), m_dumper->GetBankKind(), m_dumper->GetPlayback(),
                                 m_dumper->GetRecording(), capacity),
                      false, false);
    m_creating->SetValue(m_dumper->GetCaptureProgress());
    m_sending->SetValue(m_dumper->GetUploadProgress());
    m_isolate->SetChecked(m_dumper->GetIsolate());
}

void CDialogDump::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (m_options && subject == m_options) {
        if (notification == kNotifyLanguage)
            SetCaptions();
        return;
    }
    if (!m_dumper || subject != m_dumper)
        return;
    // A new frame rate only repaints the grid, whose cells fetch the rate themselves.
    // Notifications other than this one and a state change refresh the fields without a layout, as
    // visibility depends on the state and not on progress.
    if (notification == CPrxDumper::kNotifyFrameRate) {
        m_rates->Invalidate();
    } else if (notification == NOTIFY_STATE) {
        // The text follows the state too: the too-big message comes with
        // nothing but the new state.
        ShowFields();
        // Runs after ShowFields so that the label is measured with the text of the new state.
        Layout();
    } else {
        ShowFields();
    }
}

// ---------------------------------------------------------------------------
// Keys

void CDialogDump::OnKeyDown(int key, bool& handled)
{
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        // A disabled Next takes no press.
        m_next->SimulatePress();
        handled = true;
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulatePress();
        handled = true;
    }
}

void CDialogDump::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        // The key press may have found Next disabled, so the release is passed on only if the
        // button is really down. The key counts as handled either way.
        if (m_next->IsPressed())
            m_next->SimulateRelease();
        handled = true;
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulateRelease();
        handled = true;
    }
}

// ---------------------------------------------------------------------------
// Layout

void CDialogDump::SetVisible(bool visible)
{
    // The base call comes first because Layout reads IsVisible to decide whether children may be
    // shown.
    CArea2::SetVisible(visible);
    // Showing the dialog shows every child: the state decides again.
    if (visible)
        Layout();
}

void CDialogDump::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    // Children are made visible only while the dialog itself is, so a state change in a hidden
    // dialog shows nothing.
    const bool shown = IsVisible();
    m_captionBar->SetRect(CRect(0, 0, m_captionBar->GetWidth(), h));
    const std::int32_t r = m_captionBar->GetX() + m_captionBar->GetWidth();
    // Next is placed first because Cancel takes its position from it. In a 400 by 300 dialog Next
    // stands at (296, 246) and Cancel at (192, 246).
    m_next->SetRect(CRect(w - kButtonWidth - kGap, h - kButtonHeight - kGap, kButtonWidth, kButtonHeight));
    m_cancel->SetRect(CRect(m_next->GetX() - kGap - kButtonWidth, m_next->GetY(), kButtonWidth, kButtonHeight));
    // The width between the caption bar's right edge r and the dialog's right edge, with a gap on
    // both sides. If r is 30 in a dialog 400 wide, it is 362; a dialog too narrow gives 0, not a
    // negative width.
    const std::int32_t inner = std::max(0, w - kGap - (r + kGap));
    const std::int32_t state = m_dumper ? m_dumper->GetState() : CBaseDumper::Idle;
    std::int32_t textWidth = 0;
    std::int32_t textHeight = 0;
    MeasureText(m_status->GetText(), textWidth, textHeight);
    // The label grows to fit taller text but does not shrink again here.
    m_status->SetHeight(std::max<std::int32_t>(m_status->GetHeight(), textHeight));
    if (state == CBaseDumper::Armed) {
        m_next->SetEnabled(true);
        m_status->SetVisible(false);
        m_creating->SetVisible(false);
        m_sending->SetVisible(false);
        // This arrangement is built from the bottom up: the box sits just above Next, and the rate
        // list takes the height that remains above the box.
        m_isolate->SetRect(
            CRect(r + kGap, m_next->GetY() - m_isolate->GetHeight() - kGap, inner, m_isolate->GetHeight()));
        m_isolate->SetVisible(shown);
        m_rates->SetRect(CRect(r + kGap, 0, inner, std::max(0, m_isolate->GetY() - kGap)));
        m_rates->Layout();
        m_rates->SetVisible(shown);
        // Remembered for the too-big state, which leaves the flag alone: the list and box stay if
        // that state follows this one, and stay hidden if it follows a running dump. Repeated
        // layouts therefore agree.
        m_settingsShown = true;
        // Scrolling comes last, once the list has its final size and has been laid out.
        m_rates->ScrollToRow(RowOfRate(m_dumper ? m_dumper->GetFrameRate() : 0), true);
    } else if (state == CBaseDumper::TooBig) {
        m_next->SetEnabled(false);
        m_cancel->SetEnabled(true);
        m_creating->SetVisible(false);
        m_sending->SetVisible(false);
        // A label writes in its dim colour.
        m_status->SetTextColour(kTooBigText);
        m_status->SetDimColour(kTooBigText);
        // The label is made only as wide as its text, up to the inner width, so that it can be
        // centred right of the caption bar. With w 400, r 30 and a label 200 wide, x is 30 + 185 -
        // 100 = 115.
        m_status->SetWidth(std::min(textWidth + 2, inner));
        m_status->SetX(r + (w - r) / 2 - m_status->GetWidth() / 2);
        m_status->SetY(h / 2 - m_status->GetHeight() / 2);
        m_status->SetVisible(shown);
        // The list and the box as they were: showing the dialog again
        // showed every child.
        m_rates->SetVisible(shown && m_settingsShown);
        m_isolate->SetVisible(shown && m_settingsShown);
    } else {
        // Idle and the running states share this branch: the settings disappear, Next is disabled,
        // and the status line and both bars are shown.
        m_next->SetEnabled(false);
        m_rates->SetVisible(false);
        m_isolate->SetVisible(false);
        m_settingsShown = false;
        // Puts back the colours that the too-big branch replaced; otherwise a later dump would
        // show its status in yellow.
        m_status->SetTextColour(GetTextColour());
        m_status->SetDimColour(GetDimColour());
        m_status->SetRect(CRect(r + kGap, kGap, inner, m_status->GetHeight()));
        // Each bar is placed from the bottom of the control above it, so the order of these calls
        // matters and a taller status text pushes both bars down.
        m_creating->SetRect(CRect(r + kGap, m_status->GetRect().GetBottom() + kGap, inner, kBarHeight));
        m_sending->SetRect(CRect(r + kGap, m_creating->GetRect().GetBottom() + kGap, inner, kBarHeight));
        m_status->SetVisible(shown);
        m_creating->SetVisible(shown);
        m_sending->SetVisible(shown);
    }
}
