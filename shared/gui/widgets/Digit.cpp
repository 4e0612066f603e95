/*
 * Shows one character as a skin image scaled to the area. Draw fills the cache on demand, so a
 * digit that keeps changing fetches and scales each character once until Layout empties the cache.
 */
#include "gui/widgets/Digit.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/SkinManager.h"
#include "utils/image/BaseImage.h"

CDigit::CDigit(CArea2* parent) : CArea2(parent, false, 22, 28)
{
}

void CDigit::SetCharacter(char character)
{
    if (character == m_character)
        return;
    m_character = character;
    Invalidate();
}

std::string CDigit::GetImageName(char character)
{
    switch (character) {
    case ' ': return "segment_off";
    case ':': return "segment_colon";
    case 'a': return "segment_am";
    case 'p': return "segment_pm";
    // '7' gives "segment7", and the '-' a new digit starts with gives "segment-".
    default: return std::string("segment") + character;
    }
}

void CDigit::Draw(CBaseImage& view)
{
    auto cached = m_cache.find(m_character);
    if (cached == m_cache.end()) {
        CQuorvixImage source;
        if (const CSkinManager* skins = CAreaServices::GetSkinManager())
            skins->GetImageInto(source, GetImageName(m_character), 32);
        CQuorvixImage scaled;
        // A missing image stays empty: the digit draws nothing for it.
        if (source.GetPixelCount() != 0 && GetWidth() > 0 && GetHeight() > 0) {
            scaled = CQuorvixImage(static_cast<std::uint32_t>(GetWidth()), static_cast<std::uint32_t>(GetHeight()));
            scaled.ScaleImageFrom(source, true);
        }
        // An empty result is kept as well, so a missing image is not looked up on every draw, and
        // one that turns up later shows after the next layout.
        cached = m_cache.emplace(m_character, std::move(scaled)).first;
    }
    view.CopyImage(cached->second);
}
