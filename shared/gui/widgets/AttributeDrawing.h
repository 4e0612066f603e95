#pragma once
// Free drawing helpers that turn one attribute value into a picture: level
// bars, signed bars, colour fills, splits and pies, gobo, prism, effect-shape
// and lamp icons, the position cross, or a short text. The programmer view,
// its wheel belts and the attribute blocks of the fixture windows draw every
// attribute value through these. Each draws into an image the caller owns and
// has already sized; the image keeps its size. Glyphs come from the glyph
// manager of CAreaServices (nothing is drawn from a glyph without one) and
// texts from the font manager.
//
// User-interface thread only.
#include "utils/argument/Argument.h"
#include "utils/colour/ColourRgba.h"
#include "utils/colour/ColourValue.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <string>
#include <vector>

class CPrxGoboManager;
class CPrxPersReference;
class CPrxPersSlot;

namespace AttributeDrawing {
// A pie draws at most this many colours; further ones are left out.
constexpr std::size_t kMaxPieColours = 360;
// The font and sizes of the numbers and texts.
inline constexpr const char* kFontName = "Arial";
constexpr std::int32_t kTextFontSize = 10;
// The fraction of its alpha the unlit part of a bar keeps.
constexpr float kUnlitAlpha = 0.3f;
} // namespace AttributeDrawing

// Draws the value as the picture of the attribute's kind. The personality is
// that of the fixture or sub-fixture the value belongs to: its wheels give
// the colours and gobos of slot numbers. The gobo manager resolves gobo
// names and may be null (names then draw nothing). A value of a kind the
// attribute's picture does not take leaves the target as it was.
void DrawAttributeValue(std::uint32_t feature, const CArgument& value, const CColourRgba& textColour,
                        const CColourRgba& backgroundColour, const CPrxPersReference& personality,
                        CQuorvixImage& target, const CPrxGoboManager* gobos);

// A bar for a level 0..1 (held to that range; not a number counts as 0) in
// the display colour of the colour value, on scan lines: the unlit part at
// the top keeps 30 % of its alpha. With the flag, images 21 pixels wide and
// more carry the level in percent in a box in their middle.
void DrawLevelBar(CQuorvixImage& image, const CColourValue& colour, bool withNumber, float level);
// All a level bar's picture is made of besides its size: two bars of one
// size with equal looks hold the same pixels, so a bar whose look did not
// change need not be drawn again to know that its picture did not either.
// Every pixel of a bar has the display colour (alpha apart).
struct SLevelBarLook
{
    CColourRgba display;
    // The number's font size and the number in percent; 0 and 0 without one.
    std::int32_t fontSize = 0;
    std::int32_t percent = 0;
    // The unlit rows at the top.
    std::int32_t unlitRows = 0;
    bool operator==(const SLevelBarLook&) const = default;
};
// The look DrawLevelBar gives an image of the size.
SLevelBarLook LevelBarLookOf(std::uint32_t width, std::uint32_t height, const CColourValue& colour, bool withNumber,
                             float level);
// A bar for a level -1..1 (held to that range; not a number counts as 0) lit
// from the middle up for a positive level and down for a negative one.
void DrawSignedLevelBar(CQuorvixImage& image, const CColourValue& colour, float level);
// No colour draws nothing; one fills the image; two split it along the
// anti-diagonal (the first colour upper left); three or more make a pie of
// equal segments starting straight above the centre and turning through the
// left side. Past kMaxPieColours the rest are left out.
void DrawColours(const std::vector<CColourRgba>& colours, CQuorvixImage& image);
// The colours of a colour-wheel slot through DrawColours; nothing without a slot.
void DrawSlotColours(const CPrxPersSlot* slot, CQuorvixImage& image);
// The colours of a multi-colour value (its high bytes) through DrawColours.
void DrawArgumentColours(const CArgument& value, CQuorvixImage& image);

// The size of the level bar's number for an image of that width: 12 above
// 30 pixels, 10 from 21 to 30, 0 (no number) below 21.
std::int32_t LevelBarFontSize(std::int32_t width);
// The colour value a bar drawn in a text colour takes: red, green, blue and
// alpha widened to 16 bits, the other emitters off.
CColourValue TextColourToValue(const CColourRgba& colour);
// The text the text-drawn attributes show: "on"/"off", the unsigned number,
// the float in percent, else empty.
std::string AttributeValueText(const CArgument& value);
