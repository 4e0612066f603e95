/*
 * Turns a timecode into text and spreads its characters over eleven digit children made once in
 * the constructor. SetTimecode changes what the digits show and Layout where they stand, so a new
 * time needs no new layout.
 */
#include "gui/windows/actions/AreaGroupTimecode.h"

#include "gui/widgets/Digit.h"

#include <algorithm>

namespace {

// The skin's digits are 20 x 32; a colon takes half a digit's width.
constexpr std::int32_t kDigitWidth = 20;
constexpr std::int32_t kDigitHeight = 32;

bool IsColon(std::size_t index)
{
    // Indices 2, 5 and 8 are the colons of "HH:MM:SS:FF".
    return index % 3 == 2;
}

} // namespace

CAreaGroupTimecode::CAreaGroupTimecode(CArea2* parent) : CAreaGroup(parent, 200, 50)
{
    SetName("CAreaGroupTimecode");
    for (CDigit*& digit : m_digits) {
        digit = new CDigit(this);
        AddChild(digit);
    }
    SetTimecode(CTimecode());
}

void CAreaGroupTimecode::SetTimecode(const CTimecode& timecode)
{
    const std::string text = timecode.ToText();
    // The same text again leaves the digits untouched.
    if (text == m_text)
        return;
    m_text = text;
    for (std::size_t i = 0; i < kCharacters; ++i)
        m_digits[i]->SetCharacter(i < m_text.size() ? m_text[i] : ' ');
}

void CAreaGroupTimecode::Layout()
{
    CAreaGroup::Layout();
    const CRect content = GetContentRect();
    // Eight digits and three half-width colons, in twice the digit's units.
    constexpr std::int32_t kHalves = 8 * 2 + 3;
    // The smaller of the two widths fits both ways. Content of 190 x 32 gives 190 * 2 / 19 = 20
    // and 32 * 20 / 32 = 20, so digits are 20 x 32 and the total is 160 + 30 = 190.
    const std::int32_t byWidth = content.GetWidth() * 2 / kHalves;
    const std::int32_t byHeight = content.GetHeight() * kDigitWidth / kDigitHeight;
    const std::int32_t width = std::max(std::min(byWidth, byHeight), 0);
    const std::int32_t height = width * kDigitHeight / kDigitWidth;
    // Halves the width before multiplying, as the loop does for each colon, so the total matches
    // the rectangles even for an odd width.
    const std::int32_t total = width * 8 + width / 2 * 3;
    std::int32_t x = content.GetX() + (content.GetWidth() - total) / 2;
    const std::int32_t y = content.GetY() + (content.GetHeight() - height) / 2;
    for (std::size_t i = 0; i < kCharacters; ++i) {
        const std::int32_t w = IsColon(i) ? width / 2 : width;
        m_digits[i]->SetRect(CRect(x, y, w, height));
        x += w;
    }
}
