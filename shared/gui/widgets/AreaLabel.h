#pragma once
#include "gui/Area2.h"

#include <cstdint>
#include <string>
#include <vector>

// One text in an area, on one line or word-wrapped, aligned left (0),
// centred (2), left with an inset (5) or right (any other code), in the area
// font or a font of its own, always in the area's dim colour, optionally
// over its background colour. A label reports a press only when it has a
// press callback; otherwise presses pass to the areas below.
class CAreaLabel : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaLabel* label);

    // 100 x 15, centred.
    CAreaLabel(CArea2* parent, bool buffered, bool fillBackground);
    static CAreaLabel* CreateInto(CArea2* parent, bool buffered, bool fillBackground);

    void SetText(const std::string& text, bool translate, bool upperCase);
    const std::string& GetText() const { return m_text; }
    void SetAlignment(std::int32_t alignment);
    std::int32_t GetAlignment() const { return m_alignment; }
    // A size other than 0 draws the text in one line in the label's own font.
    void SetLabelFontSize(std::int32_t size);
    // Empty: the area's font name.
    void SetLabelFontName(const std::string& name);
    void SetWordWrap(bool wrap) { m_wordWrap = wrap; }
    bool IsWordWrap() const { return m_wordWrap; }
    std::int32_t GetLabelFontSize() const { return m_fontSize; }
    const std::string& GetLabelFontName() const { return m_fontName; }
    void SetOnPress(void* owner, Callback function)
    {
        m_pressOwner = owner;
        m_press = function;
    }

    // The lines a word-wrapped label of the width draws in the font: the
    // text wrapped as a soft button's caption, and each line still wider than
    // the width (a single long word) shortened in the middle until it fits.
    static std::vector<std::string> FitLines(const std::string& text, std::int32_t width, TTF_Font* font,
                                             std::int32_t& lineHeight);

    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void Draw(CBaseImage& target) override;

private:
    void* m_pressOwner = nullptr;
    Callback m_press = nullptr;
    std::string m_text;
    std::string m_fontName;
    std::int32_t m_fontSize = 0;
    std::int32_t m_alignment = 2;
    bool m_wordWrap = false;
    bool m_fillBackground;
};
