/*
 * Draws one channel's cell, with the channel number in the upper half and the level in the lower
 * half. SetRecord stores the values and asks for a redraw only when they differ from the last
 * ones. Draw picks a colour for each text from the level and the highlight, and DrawTinted lays
 * that colour over a white image of the text. The white images are cached per thread and shared by
 * the cells, so a fading highlight needs no new text rendering.
 */
#include "gui/windows/monitor/ControlMonitor.h"

#include "gui/FontManager.h"
#include "utils/image/BaseImage.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace {

const CColourRgba kNumberDark(48, 48, 48, 255);
const CColourRgba kNumberLit(127, 127, 127, 255);
const CColourRgba kGreen(0, 255, 0, 255);
const CColourRgba kDarkGreen(0, 72, 0, 255);

// Linear per byte, from one colour at 0 to the other at 1.
CColourRgba Mix(const CColourRgba& from, const CColourRgba& to, float fraction)
{
    // LevelColour can pass more than 1: a highlight of 250 gives 1.25 there. Without the limit the
    // result could leave the range of a byte.
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    const auto byte = [f](std::uint8_t a, std::uint8_t b) {
        // The added half rounds to the nearest value: 48 to 127 at 0.2 is 63.8 and becomes 64.
        return static_cast<std::uint8_t>(float(a) + (float(b) - float(a)) * f + 0.5f);
    };
    return CColourRgba(byte(from.GetRed(), to.GetRed()), byte(from.GetGreen(), to.GetGreen()),
                       byte(from.GetBlue(), to.GetBlue()), byte(from.GetAlpha(), to.GetAlpha()));
}

// The cells' texts (channel numbers and levels) in white, by font: a few
// hundred images shared by every cell, emptied when the fonts close.
const CQuorvixImage& WhiteText(const std::string& text, TTF_Font* font)
{
    thread_local std::map<std::pair<TTF_Font*, std::string>, CQuorvixImage> images;
    thread_local std::uint64_t closed = 0;
    // The key holds a font pointer, and a font opened after a close may get the same address, so
    // old images could then pass for the new font's. The size limit keeps the cache from growing
    // without end.
    if (CFontManager::GetClosedCount() != closed || images.size() >= 4096) {
        images.clear();
        closed = CFontManager::GetClosedCount();
    }
    auto [found, added] = images.try_emplace({font, text});
    if (added)
        CArea2::RenderText(found->second, text, CColourRgba(255, 255, 255, 255), font);
    // The reference is good only until a later call empties the map, so the caller uses it before
    // asking for another text.
    return found->second;
}

} // namespace

CControlMonitor::CControlMonitor(CArea2* parent, std::uint32_t channel) : CArea2(parent, false, 100, 40)
{
    SetName("CControlMonitor");
    m_record.channel = channel;
}

void CControlMonitor::SetRecord(const SRecord& record)
{
    if (record == m_record) {
        // The source is taken over even when nothing else is new, without a redraw, because
        // drawing does not use it.
        m_record.source = record.source;
        return;
    }
    m_record = record;
    Invalidate();
}

CColourRgba CControlMonitor::NumberColour(const SRecord& record)
{
    return Mix(kNumberDark, kNumberLit, float(record.highlight) / 255.0f);
}

CColourRgba CControlMonitor::LevelColour(const SRecord& record)
{
    // Any level above zero is full green, whatever the highlight. At zero the highlight brightens
    // the dark green and reaches full at 200; 100 gives a green of 164.
    if (record.level > 0)
        return kGreen;
    return Mix(kDarkGreen, kGreen, float(record.highlight) / 200.0f);
}

void CControlMonitor::Layout()
{
    SetFontSize(GetWidth() < 26 ? 9 : 10);
}

void CControlMonitor::Draw(CBaseImage& view)
{
    // A cell squeezed to nothing draws nothing.
    if (GetWidth() < 1 || GetHeight() < 1)
        return;
    char number[16];
    // Channels count from zero inside and from one on the screen, so channel 0 reads 001.
    std::snprintf(number, sizeof number, "%03u", unsigned(m_record.channel + 1));
    char level[8];
    std::snprintf(level, sizeof level, "%03u", unsigned(m_record.level));
    // The anchors lie at a quarter and three quarters of the height: 10 and 30 in a cell 40 high.
    DrawTinted(view, number, NumberColour(m_record), CPoint(GetWidth() / 2, GetHeight() / 4));
    DrawTinted(view, level, LevelColour(m_record), CPoint(GetWidth() / 2, GetHeight() * 3 / 4));
}

void CControlMonitor::DrawTinted(CBaseImage& view, const std::string& text, const CColourRgba& colour,
                                 const CPoint& anchor)
{
    const CQuorvixImage& mask = WhiteText(text, GetFont());
    if (mask.GetWidth() == 0 || mask.GetHeight() == 0)
        return;
    // The text's coverage, in the colour: what rendering it in that colour gives.
    m_tinted.Resize(mask.GetWidth(), mask.GetHeight(), true);
    const CColourRgba* from = mask.GetPixels();
    CColourRgba* to = m_tinted.GetPixels();
    const std::uint32_t count = mask.GetPixelCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        // The product needs more than a byte, and adding 127 rounds the division. With an opaque
        // colour the coverage comes through unchanged.
        const auto alpha = std::uint8_t((std::uint32_t(from[i].GetAlpha()) * colour.GetAlpha() + 127) / 255);
        to[i] = CColourRgba(colour.GetRed(), colour.GetGreen(), colour.GetBlue(), alpha);
    }
    CPoint at = anchor;
    AlignToText(2, 2, at, m_tinted);
    view.BlendImageHigherAlphaAt(at, m_tinted);
}
