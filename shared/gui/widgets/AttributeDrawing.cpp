/*
 * Turns one attribute value into pixels of an image that the caller has sized. DrawAttributeValue
 * chooses a routine by feature. Glyphs, gobos, the cross and texts are made in an image of their
 * own and then scaled or blended over the target, while bars, fills and pies are written straight
 * into it. Bars work in two layers: the alpha carries scan lines, number and dimming, and one
 * colour is laid over all of it. The look of a level bar is worked out apart from the drawing, so
 * callers can compare looks without drawing.
 */
#include "gui/widgets/AttributeDrawing.h"

#include "gui/Area2.h"
#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/PositionMarker.h"
#include "gui/glyphs/GlyphManager.h"
#include "proxy/libraries/PrxGobo.h"
#include "proxy/libraries/PrxGoboManager.h"
#include "proxy/personality/PrxPersReference.h"
#include "proxy/personality/PrxPersSlot.h"
#include "proxy/personality/PrxPersWheel.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FxValue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Glyphs are taken at this icon size (the page's image nearest twice it).
constexpr std::int32_t kIconSize = 32;

// The test for not a number comes first because std::clamp would hand such a level back unchanged,
// and casting it to a row count later is undefined. Level bars pass 0 as the lowest, signed bars
// -1; a level of 1.7 becomes 1 for both.
float HeldLevel(float level, float lowest)
{
    if (std::isnan(level))
        return 0.0f;
    return std::clamp(level, lowest, 1.0f);
}

// The blank scan-line picture of the image's size, from the glyph manager's
// cache when there is one.
void MakeBlank(CQuorvixImage& image)
{
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        glyphs->GetScanLineImage(image);
    else
        image.FillAlternateRows();
}

// Rows first (included) to last (excluded) keep 30 % of their alpha.
void DimRows(CQuorvixImage& image, std::int32_t first, std::int32_t last)
{
    // Each alpha's unlit alpha, worked out once the way each pixel's was.
    static const std::array<std::uint8_t, 256> unlit = [] {
        std::array<std::uint8_t, 256> table{};
        // The cast drops the fraction: alpha 255 gives 76.5 and becomes 76, alpha 3 gives 0.9 and
        // becomes 0.
        for (std::size_t alpha = 0; alpha < table.size(); ++alpha)
            table[alpha] =
                static_cast<std::uint8_t>(static_cast<float>(alpha) * AttributeDrawing::kUnlitAlpha);
        return table;
    }();
    // Cutting the range to the image lets callers pass rows past either end; a range that is empty
    // afterwards dims nothing. Rows dimmed by two calls would lose alpha twice, so callers keep
    // their ranges apart.
    first = std::max(first, 0);
    last = std::min(last, static_cast<std::int32_t>(image.GetHeight()));
    for (std::int32_t y = first; y < last; ++y) {
        CColourRgba* row = image.GetRow(static_cast<std::uint32_t>(y));
        if (row == nullptr)
            continue;
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x)
            row[x].SetAlpha(unlit[row[x].GetAlpha()]);
    }
}

// Scales a non-empty picture over the whole target; an empty one leaves it.
void ScaleOver(CQuorvixImage& target, const CQuorvixImage& picture)
{
    if (picture.GetWidth() == 0 || picture.GetHeight() == 0)
        return;
    target.ScaleImageFrom(picture, true);
}

// A picture made square (the smaller side of the target) and then scaled over it.
void SquareOver(CQuorvixImage& target, const CQuorvixImage& picture)
{
    if (picture.GetWidth() == 0 || picture.GetHeight() == 0)
        return;
    const std::uint32_t side = std::min(target.GetWidth(), target.GetHeight());
    if (side == 0)
        return;
    // For a target of 64 by 32 the picture becomes 32 by 32 and is then stretched to 64 by 32, so
    // it covers the whole target and does not keep its proportions there.
    CQuorvixImage square(side, side);
    square.ScaleImageFrom(picture, true);
    target.ScaleImageFrom(square, true);
}

// A glyph of page "display" for a Bool value: the named one when true,
// "attribute_off" when false. Other kinds, or a missing glyph, leave the target.
void DrawBoolGlyph(const CArgument& value, const char* onName, CQuorvixImage& target)
{
    if (value.GetKind() != ArgumentKind::Bool)
        return;
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (glyphs == nullptr)
        return;
    ScaleOver(target, glyphs->GetImage("display", value.GetBool() ? onName : "attribute_off", kIconSize));
}

void DrawShapeIcon(const CArgument& value, CQuorvixImage& target)
{
    if (value.GetKind() != ArgumentKind::Shape)
        return;
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (glyphs == nullptr)
        return;
    // Starts as a copy of the target, so that a lookup which leaves it alone only puts the
    // target's own picture back.
    CQuorvixImage working(target);
    glyphs->GetImageOfWidth(working, "shape", CFxValue::GetShapeName(value.GetShape().GetShape()),
                            target.GetWidth());
    ScaleOver(target, working);
}

void DrawPrismIcon(const CArgument& value, CQuorvixImage& target)
{
    if (value.GetKind() != ArgumentKind::Unsigned)
        return;
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    const std::uint32_t side = std::min(target.GetWidth(), target.GetHeight());
    if (glyphs == nullptr || side == 0)
        return;
    // A count of 0 is drawn as one facet, "facet_1". The longest name, with a ten-digit number,
    // takes 16 characters and the terminator, so the buffer holds every value.
    const std::uint32_t facets = std::max<std::uint32_t>(value.GetUnsigned(), 1);
    char name[32];
    std::snprintf(name, sizeof name, "facet_%u", facets);
    // Starts empty, so SquareOver leaves the target alone if no glyph is put into it.
    CQuorvixImage glyph;
    glyphs->GetImageOfWidth(glyph, "prism", name, static_cast<std::int32_t>(side));
    SquareOver(target, glyph);
}

void DrawPositionCross(const CArgument& value, CQuorvixImage& target)
{
    if (value.GetKind() != ArgumentKind::Coordinate)
        return;
    CQuorvixImage cross;
    CPositionMarker::Get().Draw(cross, value.GetCoordinate());
    ScaleOver(target, cross);
}

void DrawColourSet(std::uint32_t feature, const CArgument& value, const CPrxPersReference& personality,
                   CQuorvixImage& target)
{
    // A Colour value brings its own colours and needs no wheel. An Unsigned value is a slot
    // number, counted from 0, on the wheel the personality has for this feature: with 8 slots, 7
    // is drawn and 8 leaves the target as it was.
    if (value.GetKind() == ArgumentKind::Colour) {
        DrawArgumentColours(value, target);
        return;
    }
    if (value.GetKind() != ArgumentKind::Unsigned)
        return;
    const CPrxPersWheel* wheel = personality.FindWheel(feature);
    if (wheel == nullptr || value.GetUnsigned() >= static_cast<std::uint32_t>(wheel->GetCountSlot()))
        return;
    DrawSlotColours(wheel->GetSlot(static_cast<int>(value.GetUnsigned())), target);
}

void DrawGoboPicture(std::uint32_t feature, const CArgument& value, const CPrxPersReference& personality,
                     CQuorvixImage& target, const CPrxGoboManager* gobos)
{
    CPrxGobo* gobo = nullptr;
    // An Unsigned value may carry a name besides its number, and then the name decides: if it is
    // not found, nothing is drawn and the slot number is not tried instead.
    const bool named = value.GetKind() == ArgumentKind::String ||
                       (value.GetKind() == ArgumentKind::Unsigned && !value.GetString().empty());
    if (named) {
        // Names from show data are only looked up among the loaded libraries.
        if (gobos != nullptr)
            gobo = gobos->FindGobo(value.GetString());
    } else if (value.GetKind() == ArgumentKind::Unsigned) {
        const CPrxPersWheel* wheel = personality.FindWheel(feature);
        if (wheel != nullptr && value.GetUnsigned() < static_cast<std::uint32_t>(wheel->GetCountSlot()))
            if (const CPrxPersSlot* slot = wheel->GetSlot(static_cast<int>(value.GetUnsigned())))
                gobo = slot->GetGobo();
    }
    if (gobo == nullptr)
        return;
    SquareOver(target, gobo->GetImage());
}

void DrawValueText(const CArgument& value, const CColourRgba& textColour, const CColourRgba& backgroundColour,
                   CQuorvixImage& target)
{
    // Filled before the text is known, so a text that renders to nothing leaves plain background
    // and not the earlier picture.
    target.Fill(backgroundColour, false);
    CQuorvixImage text;
    CArea2::RenderText(text, AttributeValueText(value), textColour,
                       CFontManager::Get().GetFont(AttributeDrawing::kFontName, AttributeDrawing::kTextFontSize));
    if (text.GetWidth() == 0 || text.GetHeight() == 0)
        return;
    CPoint anchor = target.GetCentre();
    CArea2::AlignToText(2, 2, anchor, text);
    target.BlendImageHigherAlphaAt(anchor, text);
}

// The number of a level bar, stencilled into the alpha of the image's middle.
void StencilNumber(CQuorvixImage& image, const CColourRgba& display, std::int32_t percent, std::int32_t fontSize)
{
    TTF_Font* font = CFontManager::Get().GetFont(AttributeDrawing::kFontName, fontSize);
    if (font == nullptr)
        return;
    std::int32_t boxWidth = 0;
    std::int32_t boxHeight = 0;
    // The box is measured from "100", the only three-digit number a held level can give, so it
    // keeps one size while the level moves from 5 to 50 to 100.
    CArea2::MeasureTextWithFont("100", boxWidth, boxHeight, font);
    if (boxWidth <= 0 || boxHeight <= 0)
        return;
    CQuorvixImage box(static_cast<std::uint32_t>(boxWidth), static_cast<std::uint32_t>(boxHeight));
    char number[16];
    std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(percent));
    CQuorvixImage text;
    CArea2::RenderText(text, number, display, font);
    if (text.GetWidth() != 0 && text.GetHeight() != 0) {
        CPoint anchor = box.GetCentre();
        CArea2::AlignToText(2, 2, anchor, text);
        box.BlendImageHigherAlphaAt(anchor, text);
    }
    // The box is centred by taking off half its size: with the centre at 32, 32 a box of 20 by 12
    // starts at 22, 26.
    const CPoint centre = image.GetCentre();
    image.AlphaFromBrightness(centre.GetX() - boxWidth / 2, centre.GetY() - boxHeight / 2, box);
}

} // namespace

std::int32_t LevelBarFontSize(std::int32_t width)
{
    if (width > 30)
        return 12;
    if (width >= 21)
        return 10;
    return 0;
}

CColourValue TextColourToValue(const CColourRgba& colour)
{
    return CColourValue(colour);
}

std::string AttributeValueText(const CArgument& value)
{
    // Room for the largest finite float: 39 digits, a sign, the percent sign and the terminator
    // make 42.
    char text[48];
    switch (value.GetKind()) {
    case ArgumentKind::Bool: return value.GetBool() ? "on" : "off";
    case ArgumentKind::Unsigned: std::snprintf(text, sizeof text, "%u", value.GetUnsigned()); return text;
    case ArgumentKind::Float:
        // Rounds to the nearest percent and does not hold the range: 0.559 reads "56%" and 1.5
        // reads "150%", while the number in a level bar is cut to 55 and stops at 100.
        std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(100.0f * value.GetFloat()));
        return text;
    default: return std::string();
    }
}

SLevelBarLook LevelBarLookOf(std::uint32_t width, std::uint32_t height, const CColourValue& colour, bool withNumber,
                             float level)
{
    level = HeldLevel(level, 0.0f);
    SLevelBarLook look;
    look.display = colour.ToDisplayRgba();
    const std::int32_t fontSize = LevelBarFontSize(static_cast<std::int32_t>(width));
    // Without a number the percent stays 0, so that two levels which light the same rows compare
    // as equal looks.
    if (withNumber && fontSize != 0) {
        look.fontSize = fontSize;
        look.percent = static_cast<std::int32_t>(100.0f * level);
    }
    // The fraction is dropped: 100 rows at level 0.25 give 75 unlit rows, but 20 rows at 0.97 give
    // 0.6 and so none, and the bar looks full.
    look.unlitRows = static_cast<std::int32_t>(static_cast<float>(height) * (1.0f - level));
    return look;
}

void DrawLevelBar(CQuorvixImage& image, const CColourValue& colour, bool withNumber, float level)
{
    // Drawn from the look alone, so that an equal look is an equal picture.
    const SLevelBarLook look = LevelBarLookOf(image.GetWidth(), image.GetHeight(), colour, withNumber, level);
    MakeBlank(image);
    if (look.fontSize != 0)
        StencilNumber(image, look.display, look.percent, look.fontSize);
    // The flag keeps the alpha, which by now holds the scan lines and the number; a fill that
    // replaced it would wipe out both. The dimming follows last and scales the alpha that is
    // there, so the number fades with the rows around it.
    image.Fill(look.display, true);
    DimRows(image, 0, look.unlitRows);
}

void DrawSignedLevelBar(CQuorvixImage& image, const CColourValue& colour, float level)
{
    level = HeldLevel(level, -1.0f);
    MakeBlank(image);
    image.Fill(colour.ToDisplayRgba(), true);
    const float height = static_cast<float>(image.GetHeight());
    // Both counts are rows to dim, top from the upper edge and bottom from the lower. With 100
    // rows, level 0.5 gives 25 and 50, lighting rows 25 to 49; level -0.5 gives 50 and 25,
    // lighting rows 50 to 74.
    const auto top = static_cast<std::int32_t>(height * (level < 0.0f ? 0.5f : (1.0f - level) * 0.5f));
    const auto bottom = static_cast<std::int32_t>(height * (level > 0.0f ? 0.5f : (1.0f + level) * 0.5f));
    // Neither count exceeds half the height, so the two ranges never overlap and no row is dimmed
    // twice. At level 0 they meet in the middle, except that an odd height leaves one row lit.
    DimRows(image, 0, top);
    DimRows(image, static_cast<std::int32_t>(image.GetHeight()) - bottom, image.GetHeight());
}

void DrawColours(const std::vector<CColourRgba>& colours, CQuorvixImage& image)
{
    // The cap also protects the pie: more than 360 colours would make the whole-degree segment 0,
    // and the angle is divided by it.
    const std::size_t count = std::min(colours.size(), AttributeDrawing::kMaxPieColours);
    const std::uint32_t width = image.GetWidth();
    const std::uint32_t height = image.GetHeight();
    if (count == 0)
        return;
    if (count == 1) {
        image.Fill(colours[0], false);
        return;
    }
    if (count == 2) {
        for (std::uint32_t y = 0; y < height; ++y) {
            CColourRgba* row = image.GetRow(y);
            // Signed arithmetic matters in images taller than wide: at width 10, row 15 gives -5
            // and the row is all second colour, where unsigned would wrap to a huge bound. In a 4
            // by 4 image row 0 is all first colour and row 3 has it in one pixel.
            for (std::uint32_t x = 0; x < width; ++x)
                row[x] = static_cast<std::int64_t>(x) < static_cast<std::int64_t>(width) - y ? colours[0] : colours[1];
        }
        return;
    }
    // Whole degrees: 7 colours get 51 each, which reaches 357, and the last colour also takes the
    // 3 left over.
    const std::int32_t segment = 360 / static_cast<std::int32_t>(count);
    const double halfWidth = width * 0.5;
    const double halfHeight = height * 0.5;
    for (std::uint32_t y = 0; y < height; ++y) {
        CColourRgba* row = image.GetRow(y);
        for (std::uint32_t x = 0; x < width; ++x) {
            // The horizontal offset is passed first, so the angle is measured from the vertical.
            // Adding 180 moves the start to the top: straight left is 90, down 180 and right 270.
            // With four colours, straight left therefore takes index 1 and straight right index 3.
            const double angle = std::atan2(x - halfWidth, y - halfHeight) * 180.0 / kPi + 180.0;
            // The last degrees of a count that does not divide 360, and the
            // column straight above the centre at exactly 360, take the last colour.
            const auto index = std::min(static_cast<std::size_t>(std::floor(angle / segment)), count - 1);
            row[x] = colours[index];
        }
    }
}

void DrawSlotColours(const CPrxPersSlot* slot, CQuorvixImage& image)
{
    if (slot == nullptr)
        return;
    std::vector<CColourRgba> colours;
    const int count = std::min<int>(slot->GetCountColour(), static_cast<int>(AttributeDrawing::kMaxPieColours));
    // A negative count is raised to 0 first, since as a size it would become enormous.
    colours.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int index = 0; index < count; ++index)
        colours.push_back(slot->GetColour(index));
    DrawColours(colours, image);
}

void DrawArgumentColours(const CArgument& value, CQuorvixImage& image)
{
    std::vector<CColourRgba> colours;
    const int count = value.GetColourCount();
    for (int index = 0; index < count; ++index)
        colours.push_back(value.GetColourAt(index).ToRgba());
    DrawColours(colours, image);
}

void DrawAttributeValue(std::uint32_t feature, const CArgument& value, const CColourRgba& textColour,
                        const CColourRgba& backgroundColour, const CPrxPersReference& personality,
                        CQuorvixImage& target, const CPrxGoboManager* gobos)
{
    // Bars have no colour of their own; they follow the text colour the caller passes.
    const CColourValue barColour = TextColourToValue(textColour);
    switch (feature) {
    case Feature::Position: DrawPositionCross(value, target); return;
    case Feature::Shape:
    case Feature::IntensityFx:
    case Feature::IrisFx:
    case Feature::ColourMixFx: DrawShapeIcon(value, target); return;
    case Feature::Dimmer: DrawLevelBar(target, barColour, true, value.GetFloat()); return;
    case Feature::Shutter: DrawBoolGlyph(value, "shutter_on", target); return;
    case Feature::ColourRgb:
        target.Fill(value.GetColourAt(0).ToDisplayRgba(), false);
        return;
    case Feature::ColourCmy:
    case Feature::Colour1:
    case Feature::Colour2:
    case Feature::Colour3: DrawColourSet(feature, value, personality, target); return;
    case Feature::Gobo1:
    case Feature::Gobo2:
    case Feature::Gobo3: DrawGoboPicture(feature, value, personality, target, gobos); return;
    case Feature::Gobo1Rotation:
    case Feature::Gobo2Rotation:
    case Feature::Gobo3Rotation:
    case Feature::PrismRotation: DrawSignedLevelBar(target, barColour, value.GetFloat()); return;
    case Feature::Prism: DrawPrismIcon(value, target); return;
    case Feature::LampOn: {
        if (value.GetKind() != ArgumentKind::Bool)
            return;
        CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
        if (glyphs == nullptr)
            return;
        CQuorvixImage working(target);
        // The lamp is fetched 64 pixels wide whatever the target's size and scaled afterwards.
        glyphs->GetImageOfWidth(working, "display", value.GetBool() ? "lamp_on" : "attribute_off", 2 * kIconSize);
        ScaleOver(target, working);
        return;
    }
    case Feature::LampOff: DrawBoolGlyph(value, "lamp_off", target); return;
    case Feature::Reset: DrawBoolGlyph(value, "reset", target); return;
    case Feature::Colour3Random:
    case Feature::GoboShake:
    case Feature::PrismScroll:
    case Feature::PrismShake:
    case Feature::Lad:
    case Feature::StandAlone:
    case Feature::Display:
    case Feature::Barrel:
    case Feature::Macro: DrawValueText(value, textColour, backgroundColour, target); return;
    case Feature::Frame:
    case Feature::Parked: target.Fill(backgroundColour, false); return;
    // Depends on the order of the feature numbers: one above Parked is shown as text, one below it
    // without a case of its own as a bar without a number. A new feature gets its picture by the
    // side of Parked it falls on.
    default:
        if (feature > Feature::Parked)
            DrawValueText(value, textColour, backgroundColour, target);
        else
            DrawLevelBar(target, barColour, false, value.GetFloat());
        return;
    }
}
