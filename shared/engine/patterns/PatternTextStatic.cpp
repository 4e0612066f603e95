/*
 * Renders a text into an image and shows it centred on black. Draw asks RenderText for an image
 * the size of the text, then copies it so that its centre lands on the pattern centre. RenderText
 * builds a key from font name, size, colour, direction and text, and looks it up in m_rendered
 * first, so glyphs are drawn just on a miss. Vertical text is split into UTF-8 characters, which
 * are measured, drawn one by one and stacked.
 */
#include "engine/patterns/PatternTextStatic.h"

#include "engine/patterns/GeneratorInputs.h"
#include "engine/patterns/PatternFonts.h"
#include "engine/patterns/PatternHost.h"
#include "utils/image/Surface.h"
#include "utils/patterns/PatternRenderState.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Rendered texts kept per pattern; the oldest go all at once past this.
constexpr std::size_t kMaxRendered = 32;

bool IsContinuation(unsigned char byte)
{
    // Continuation bytes have the form 10xxxxxx: 0xA9 masks to 0x80, while the lead byte 0xC3
    // masks to 0xC0 and the ASCII byte 0x41 to 0x40.
    return (byte & 0xC0u) == 0x80u;
}

// The characters of a UTF-8 text, each with its continuation bytes.
std::vector<std::string> Characters(const std::string& text)
{
    std::vector<std::string> characters;
    for (const char byte : text) {
        // The empty test gives a stray continuation byte at the start a string to go into, since
        // back() needs an element. The bytes C3 A9 61 give two strings, C3 A9 and 61.
        if (characters.empty() || !IsContinuation(static_cast<unsigned char>(byte)))
            characters.emplace_back();
        characters.back() += byte;
    }
    return characters;
}

// The text rendered anti-aliased in the colour, blended onto the target
// with its reference point at the anchor: horizontal 2 centred, vertical 2
// centred, 0 left or top.
void DrawText(CQuorvixImage& target, const std::string& text, const CColourRgba& colour, TTF_Font* font,
              CPoint anchor, int horizontal, int vertical)
{
    if (target.GetWidth() == 0 || target.GetHeight() == 0 || !font || text.empty())
        return;
    const SDL_Color sdlColour{colour.GetRed(), colour.GetGreen(), colour.GetBlue(), colour.GetAlpha()};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), sdlColour);
    if (!surface)
        return;
    // The surface belongs to this function, so it is freed as soon as its pixels are in the image.
    CQuorvixImage rendered;
    CSurface::CopyToImage(surface, rendered);
    SDL_FreeSurface(surface);
    std::int32_t x = anchor.GetX();
    std::int32_t y = anchor.GetY();
    if (horizontal == 2)
        x -= rendered.GetWidth() / 2;
    if (vertical == 2)
        y -= rendered.GetHeight() / 2;
    target.BlendImageHigherAlphaAt(CPoint(x, y), rendered);
}

} // namespace

CPatternTextStatic::CPatternTextStatic(CPatternPage* page)
    : CPatternTextStatic(page, 22)
{
}

CPatternTextStatic::CPatternTextStatic(CPatternPage* page, std::int32_t type)
    : CPattern(page, type)
{
}

std::int32_t CPatternTextStatic::TextSize(float custom3)
{
    // The 0.05 makes up for float rounding: 0.58f is slightly less than 0.58, so times 50 it falls
    // just short of 29 and would truncate to 28. A control of 0 still gives size 0.
    return static_cast<std::int32_t>(std::trunc(static_cast<double>(UnitControl(custom3)) * 50.0 + 0.05));
}

std::string CPatternTextStatic::CutText(const std::string& text)
{
    if (text.size() <= kMaxTextBytes)
        return text;
    // text[cut] is the first byte dropped, and it exists because the text is longer than the
    // limit. While it is a continuation byte the cut would split a character, so it moves back: a
    // two-byte character at 1023 and 1024 leaves 1023 bytes.
    std::size_t cut = kMaxTextBytes;
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut])))
        --cut;
    return text.substr(0, cut);
}

void CPatternTextStatic::RenderText(const CPatternRenderState& state, CQuorvixImage& image)
{
    const std::string fontName = ParameterText(*this, "Font");
    const std::string text = CutText(ParameterText(*this, "Text"));
    const bool vertical = FlagParameter("Vertical");
    const std::int32_t size = TextSize(state.Custom3);
    // The intensity is part of the colour before the key is built, so a fade renders the text anew
    // for each resulting colour.
    const CColourRgba colour = state.Colour.Scaled(state.Intensity);

    char colourText[16];
    std::snprintf(colourText, sizeof colourText, "%08X", colour.GetValue());
    // The text comes last, so line breaks inside it cannot be taken for the separators between the
    // fields before it.
    const std::string key = fontName + '\n' + std::to_string(size) + '\n' + colourText + (vertical ? "V\n" : "H\n") + text;
    if (const auto found = m_rendered.find(key); found != m_rendered.end()) {
        image.CopyFrom(found->second);
        return;
    }

    TTF_Font* font = CPatternFonts::Get().GetFont(FontFolderOfPart(this), fontName, size);
    if (!vertical) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        CPatternFonts::MeasureText(text, font, width, height);
        image = CQuorvixImage(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
        DrawText(image, text, colour, font, CPoint(0, 0), 0, 0);
    } else {
        // One row of glyphs per character, each centred in a column as wide
        // as the widest.
        const std::vector<std::string> characters = Characters(text);
        // The first pass only measures, because the image needs its final size before anything is
        // drawn. Characters of 6 by 10 and 9 by 12 give an image of 9 by 22, with the second one
        // at y 10.
        std::vector<std::int32_t> heights;
        std::int32_t stackWidth = 0;
        std::int32_t stackHeight = 0;
        for (const std::string& character : characters) {
            std::int32_t width = 0;
            std::int32_t height = 0;
            CPatternFonts::MeasureText(character, font, width, height);
            stackWidth = std::max(stackWidth, width);
            stackHeight += height;
            heights.push_back(height);
        }
        image = CQuorvixImage(static_cast<std::uint32_t>(stackWidth), static_cast<std::uint32_t>(stackHeight));
        std::int32_t y = 0;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            CQuorvixImage glyph(static_cast<std::uint32_t>(stackWidth), static_cast<std::uint32_t>(heights[i]));
            glyph.Fill(CColourRgba::CColourRgbaOfValue(0), false);
            DrawText(glyph, characters[i], colour, font, glyph.GetCentre(), 2, 2);
            image.DrawImageByAlpha(CPoint(0, y), glyph);
            y += heights[i];
        }
    }
    // Flattening comes before the image is stored, so a later hit yields the same pixels as this
    // first rendering.
    image.FlattenAlpha();
    // With 32 texts held, the next new one empties the map and is then its single entry.
    if (m_rendered.size() >= kMaxRendered)
        m_rendered.clear();
    m_rendered.emplace(key, image);
}

void CPatternTextStatic::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const CPoint centre = GetCentre(image, state.Position);
    CQuorvixImage text;
    RenderText(state, text);
    // The fill comes first because the copy covers just the rectangle of the text.
    image.Fill(CColourRgba(), false);
    const CPoint own = text.GetCentre();
    image.CopyImageAt(CPoint(centre.GetX() - own.GetX(), centre.GetY() - own.GetY()), text, false);
}
