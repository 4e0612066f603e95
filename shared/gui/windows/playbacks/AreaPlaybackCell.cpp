#include "gui/windows/playbacks/AreaPlaybackCell.h"

#include "engine/dashboards/BaseDashboardPlayback.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "utils/image/BaseImage.h"

#include <algorithm>
#include <cmath>

namespace {

const CColourRgba kEmptyFrame(48, 48, 48, 255);
const CColourRgba kCellBackground(16, 16, 16, 255);
const CColourRgba kLabelColour(224, 224, 224, 255);
constexpr std::int32_t kFrameWidth = 2;

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The text's first and last characters, keep bytes in all, joined by "..";
// never cuts a UTF-8 sequence.
std::string ShortenMiddle(const std::string& text, std::size_t keep)
{
    std::size_t head = keep / 2;
    std::size_t tail = text.size() - (keep - head);
    while (head > 0 && head < text.size() && IsContinuation(text[head]))
        --head;
    while (tail < text.size() && IsContinuation(text[tail]))
        ++tail;
    return text.substr(0, head) + ".." + text.substr(tail);
}

} // namespace

CAreaPlaybackCell::CAreaPlaybackCell(CArea2* parent, std::int32_t number)
    : CArea2(parent, true, 80, 30)
    , m_number(number)
{
    SetName("CAreaPlaybackCell");
    SetFontSize(9);
}

CColourRgba CAreaPlaybackCell::FrameColour(std::int32_t state, bool hasCuelist)
{
    return CBaseDashboardPlayback::StateColour(hasCuelist ? state : CPrxPlayback::kStateUnknown);
}

void CAreaPlaybackCell::SetPlayback(CPrxPlayback* playback)
{
    if (playback == m_playback)
        return;
    m_playback = playback;
    m_held = false;
    Update();
    Invalidate();
}

void CAreaPlaybackCell::SetSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    Invalidate();
}

void CAreaPlaybackCell::Update()
{
    const std::string label = m_playback ? m_playback->GetLabel() : std::string();
    const std::int32_t state = m_playback ? m_playback->GetState() : CPrxPlayback::kStateUnknown;
    float level = m_playback ? m_playback->GetLevel() : 0.0f;
    if (!std::isfinite(level))
        level = 0.0f;
    level = std::clamp(level, 0.0f, 1.0f);
    if (label == m_label && state == m_state && level == m_level)
        return;
    m_label = label;
    m_state = state;
    m_level = level;
    Invalidate();
}

void CAreaPlaybackCell::OnPointerDown(const CPoint&, int, bool& handled)
{
    handled = true;
    m_held = true;
    if (m_press)
        m_press(m_owner, this, true);
}

void CAreaPlaybackCell::OnPointerUp(const CPoint&, bool& handled)
{
    handled = true;
    if (!m_held)
        return;
    m_held = false;
    if (m_press)
        m_press(m_owner, this, false);
}

void CAreaPlaybackCell::Draw(CBaseImage& view)
{
    const CRect all = GetClientRect();
    const bool assigned = m_playback && !m_label.empty();
    const CColourRgba frame = m_playback ? FrameColour(m_state, assigned) : kEmptyFrame;
    view.FillRect(frame, all);
    CRect inner = all;
    inner.Inset(kFrameWidth);
    view.FillRect(m_selected ? frame : kCellBackground, inner);
    if (!m_playback)
        return;
    // The level bar along the bottom of the inside.
    const std::int32_t barWidth =
        static_cast<std::int32_t>(std::lround(static_cast<double>(inner.GetWidth()) * m_level));
    if (barWidth > 0 && inner.GetHeight() > kBarHeight)
        view.FillRect(frame, CRect(inner.GetX(), inner.GetBottom() - kBarHeight, barWidth, kBarHeight));
    if (m_label.empty())
        return;
    const std::int32_t room = std::max(0, inner.GetWidth() - 6);
    if (m_textOf != m_label || m_textSelected != m_selected || m_textRoom != room) {
        // Long labels lose their middle; the label is drawn in the cell's
        // background colour on a selected cell.
        std::string text = m_label;
        std::int32_t width = 0;
        std::int32_t height = 0;
        MeasureText(text, width, height);
        for (std::size_t keep = m_label.size(); width > room && keep > 2;) {
            --keep;
            text = ShortenMiddle(m_label, keep);
            MeasureText(text, width, height);
        }
        RenderText(m_text, text, m_selected ? kCellBackground : kLabelColour, GetFont());
        m_textOf = m_label;
        m_textSelected = m_selected;
        m_textRoom = room;
    }
    if (m_text.GetWidth() == 0)
        return;
    const CPoint anchor(inner.GetX() + 3,
                        inner.GetY() + std::max(0, (inner.GetHeight() - kBarHeight - m_text.GetHeight()) / 2));
    // Each pixel takes the label's colour by how much of it the letters
    // cover, as the kit lays every text (a blend weighted by the face's
    // alpha too would bring a pixel the letters half cover only a third
    // of the way).
    view.BlendImageHigherAlphaAt(anchor, m_text);
}

void CAreaPlaybackCell::ReleaseImages()
{
    CArea2::ReleaseImages();
    // The label is rendered again at the next drawing.
    m_text = CQuorvixImage();
    m_textOf.clear();
    m_textRoom = -1;
}

std::size_t CAreaPlaybackCell::GetImageBytes() const
{
    return CArea2::GetImageBytes() + BytesOf(m_text);
}
