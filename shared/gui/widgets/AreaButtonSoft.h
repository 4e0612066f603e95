#pragma once
#include "gui/widgets/AreaButton.h"

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <vector>

// The text button of every dialog and window: a framed panel made by the
// glyph manager in the four looks (off/on, up/down), tinted in the text
// colour, with a word-wrapped caption and an optional icon. It presses,
// toggles, clicks, long-presses and repeats as CAreaButton does, and plays
// "positive" on release.
class CAreaButtonSoft : public CAreaButton
{
public:
    // 100 x 40, not buffered.
    CAreaButtonSoft(CArea2* parent, bool fillBackground);
    static CAreaButtonSoft* CreateInto(CArea2* parent, bool fillBackground);

    void SetTextColour(const CColourRgba& colour) override;
    void Layout() override;
    void Draw(CBaseImage& target) override;
    void PlayClickSound() override;
    void ReleaseImages() override;
    std::size_t GetImageBytes() const override;

    // True when the text, in the area font, is narrower than the width minus 8.
    bool TextFits(const std::string& text) const;

    // Greedy word wrap at blanks to width - 8 in the font: each line breaks
    // at the last blank before it would grow wider; a word wider than the
    // limit stays whole on a line of its own. The line height is the font's.
    static std::vector<std::string> WrapLines(const std::string& text, std::int32_t width, TTF_Font* font,
                                              std::int32_t& lineHeight);

    // The panel of the current look, tinted (tests and the gallery).
    const CQuorvixImage& GetPanel(bool on, bool down) const;

private:
    // Each shared with every soft button of its size, look and colour.
    std::shared_ptr<const CQuorvixImage> m_upPanel;
    std::shared_ptr<const CQuorvixImage> m_downPanel;
    std::shared_ptr<const CQuorvixImage> m_onPanel;
    std::shared_ptr<const CQuorvixImage> m_onDownPanel;
    bool m_fillBackground;
};
