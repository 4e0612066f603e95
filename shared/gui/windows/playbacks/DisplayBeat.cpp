/*
 * Shows tempo, beat and tempo source through child widgets, and turns pointer and wheel input into
 * tempo changes. The setters and ChangeBpm store a value and then call ShowState, which copies the
 * stored state into the digits, lamps and pictures. Pointer and wheel handlers go through
 * ChangeBpm alone, so the clamp and the callback sit in one place. A drag lives in m_dragging,
 * m_dragStart and m_dragStartBpm from press to release.
 */
#include "gui/windows/playbacks/DisplayBeat.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/SkinManager.h"
#include "gui/widgets/AreaImage.h"
#include "gui/widgets/Digit.h"
#include "gui/widgets/Dot.h"
#include "utils/image/BaseImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::int32_t kDigitWidth = 18;
constexpr std::int32_t kDigitHeight = 22;
constexpr std::int32_t kDotSize = 8;

// Gives an empty image when there is no skin manager; the constructor and Draw test the pixel
// count for that case.
CQuorvixImage SkinImage(const char* name)
{
    CQuorvixImage image;
    if (const CSkinManager* skins = CAreaServices::GetSkinManager())
        skins->GetImageInto(image, name, 32);
    return image;
}

} // namespace

CDisplayBeat::CDisplayBeat(CArea2* parent) : CArea2(parent, false)
{
    SetName("CDisplayBeat");
    m_background = SkinImage("area_beat_xga");
    if (m_background.GetPixelCount() > 0)
        SetSizeFromImage(m_background);
    else
        SetSize(130, 30);
    m_manual = CAreaImage::CAreaImageOfImage(this, SkinImage("segment_bpm_manual_xga"), 1);
    AddChild(m_manual);
    m_midiImage = CAreaImage::CAreaImageOfImage(this, SkinImage("segment_bpm_midi_xga"), 1);
    AddChild(m_midiImage);
    for (CDigit*& digit : m_digits) {
        digit = new CDigit(this);
        digit->SetSize(kDigitWidth, kDigitHeight);
        AddChild(digit);
    }
    for (CDot*& dot : m_dots) {
        dot = new CDot(this);
        dot->SetSize(kDotSize, kDotSize);
        AddChild(dot);
    }
    // Layout and ShowState use the digits, lamps and both pictures without null checks, so they
    // run after all of these exist.
    Layout();
    ShowState();
}

CDisplayBeat* CDisplayBeat::CreateInto(CArea2* parent)
{
    auto* display = new CDisplayBeat(parent);
    if (parent)
        parent->AddChild(display);
    return display;
}

void CDisplayBeat::SetCallback(void* owner, Callback function)
{
    m_owner = owner;
    m_callback = function;
}

// Gives at least three characters, which ShowState relies on when it subtracts the digit count
// from the length: 7 gives "007", 1234 gives "1234".
std::string CDisplayBeat::DigitsOf(std::int32_t bpm)
{
    if (bpm == 0)
        return "---";
    char text[16];
    std::snprintf(text, sizeof text, "%03u", static_cast<unsigned>(bpm));
    return text;
}

void CDisplayBeat::SetBpm(std::int32_t bpm)
{
    if (bpm == m_bpm)
        return;
    m_bpm = bpm;
    ShowState();
}

void CDisplayBeat::SetBeat(std::int32_t index)
{
    if (index == m_beat)
        return;
    m_beat = index;
    ShowState();
}

void CDisplayBeat::SetMidi(bool midi)
{
    if (midi == m_midi)
        return;
    m_midi = midi;
    ShowState();
}

// A tempo of 0, shown as dashes, rises to at least 1 here. The new value is stored and shown
// before the callback, so an owner that calls GetBpm from it reads the new tempo.
void CDisplayBeat::ChangeBpm(std::int32_t bpm)
{
    bpm = std::clamp(bpm, kMinimumBpm, kMaximumBpm);
    if (bpm == m_bpm)
        return;
    m_bpm = bpm;
    ShowState();
    if (m_callback)
        m_callback(m_owner, this);
}

void CDisplayBeat::ShowState()
{
    const std::string digits = DigitsOf(m_bpm);
    // A tempo above 999 cannot come from the operator; its last three
    // digits are shown.
    const std::size_t first = digits.size() - m_digits.size();
    for (std::size_t i = 0; i < m_digits.size(); ++i)
        m_digits[i]->SetCharacter(digits[first + i]);
    // An index outside 0..3 matches no lamp, so all four go dark.
    for (std::size_t i = 0; i < m_dots.size(); ++i)
        m_dots[i]->SetOn(static_cast<std::int32_t>(i) == m_beat);
    // IsVisible is part of the test because a state change can arrive while the display is hidden
    // and must not bring a picture up by itself.
    m_midiImage->SetVisible(m_midi && IsVisible());
    m_manual->SetVisible(!m_midi && IsVisible());
    Invalidate();
}

void CDisplayBeat::SetVisible(bool visible)
{
    CArea2::SetVisible(visible);
    // The indicator of the other mode stays hidden.
    m_midiImage->SetVisible(m_midi && visible);
    m_manual->SetVisible(!m_midi && visible);
}

void CDisplayBeat::Layout()
{
    // With the origin at (2, 4) the digits start at x 2, 20 and 38, and the lamps at 58, 67, 76
    // and 85. The lamps' y is 4 + 22 - 8 = 18, which lines their bottoms up with the digits'.
    std::int32_t x = m_digitOrigin.GetX();
    for (CDigit* digit : m_digits) {
        digit->SetRect(CRect(x, m_digitOrigin.GetY(), kDigitWidth, kDigitHeight));
        x += kDigitWidth;
    }
    const std::int32_t dotY = m_digitOrigin.GetY() + kDigitHeight - kDotSize;
    x += 2;
    for (CDot* dot : m_dots) {
        dot->SetRect(CRect(x, dotY, kDotSize, kDotSize));
        x += kDotSize + m_dotGap;
    }
    const std::int32_t width = GetWidth();
    m_manual->SetRect(CRect(width - 3 - m_manual->GetWidth(), 4, m_manual->GetWidth(), m_manual->GetHeight()));
    m_midiImage->SetRect(
        CRect(width - 1 - m_midiImage->GetWidth(), 4, m_midiImage->GetWidth(), m_midiImage->GetHeight()));
}

void CDisplayBeat::Draw(CBaseImage& view)
{
    if (m_background.GetPixelCount() > 0)
        view.CopyImageAt(CPoint(0, 0), m_background, false);
    else
        view.FillRect(CColourRgba(0, 0, 0, 255), GetClientRect());
}

void CDisplayBeat::OnPointerDown(const CPoint& point, int button, bool& handled)
{
    // A disabled display still claims the press, though it changes nothing.
    handled = true;
    if (!IsEnabled())
        return;
    if (button == 3) {
        ChangeBpm(kResetBpm);
    } else if (button == 1) {
        m_dragging = true;
        m_dragStart = point;
        m_dragStartBpm = m_bpm;
    }
}

// Works from the tempo and point of the press, not from the last move, so moving back to the start
// restores the tempo. Each pixel counts 0.2: from 120, a drag of 30 right and 40 up is 50 long and
// about 37 degrees off vertical, giving 130; 50 sideways gives 110. The cast drops the fraction,
// so 3 pixels up still give 120 while 3 down give 119.
void CDisplayBeat::OnPointerMove(const CPoint& point)
{
    if (!m_dragging || !IsEnabled())
        return;
    const double dx = point.GetX() - m_dragStart.GetX();
    const double dy = point.GetY() - m_dragStart.GetY();
    const double length = std::sqrt(dx * dx + dy * dy);
    double sign = -1.0;
    // A zero length would divide by zero below. The clamp keeps rounding from pushing the cosine
    // past 1, where acos gives no number.
    if (length > 0.0) {
        // The angle between the drag and straight up (0, -1).
        const double cosine = std::clamp(-dy / length, -1.0, 1.0);
        const double degrees = std::acos(cosine) * 180.0 / 3.14159265358979323846;
        sign = degrees < 45.0 ? 1.0 : -1.0;
    }
    ChangeBpm(static_cast<std::int32_t>(double(m_dragStartBpm) + 0.2 * sign * length));
}

void CDisplayBeat::OnPointerUp(const CPoint&, bool& handled)
{
    // Only the release that ends a drag is claimed; others stay unhandled.
    if (m_dragging)
        handled = true;
    m_dragging = false;
}

void CDisplayBeat::OnWheel(const CPoint&, int amount, bool& handled)
{
    if (!IsEnabled())
        return;
    handled = true;
    ChangeBpm(m_bpm + amount);
}
