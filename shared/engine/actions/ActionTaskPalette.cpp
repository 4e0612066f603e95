/*
 * Carries out one task on a single palette, either writing an attribute into it or using it to
 * change the selection and the programmer. Run looks the palette up through the links on each
 * call. AttributeOf then splits the features in two: those with an attribute write a value that
 * has passed through Finite and end there, while the others go on to the selection and perhaps the
 * programmer. DefaultArguments keeps argument 1 in the kind that the attribute features write
 * under Set.
 */
#include "engine/actions/ActionTaskPalette.h"

#include "engine/actions/ActionLinks.h"
#include "engine/actions/PaletteAttributeLink.h"
#include "engine/programmer/ProgrammerLinks.h"
#include "engine/selection/SelectionFixture.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourValue.h"
#include "utils/geometry/Coordinate.h"

#include <algorithm>
#include <cmath>

namespace {

// A level that is not a number counts as 0 and an infinite one as the end
// of the value's range, so no event can hand the palette a level it cannot hold.
CArgument Finite(const CArgument& value)
{
    if (value.GetKind() != ArgumentKind::Float && value.GetKind() != ArgumentKind::Percentage)
        return value;
    const float level = value.GetFloat();
    if (std::isfinite(level))
        return value;
    // The copy keeps the event's range. With a range of 0 to 1, positive infinity becomes 1 and
    // negative infinity 0; if the maximum lies below the minimum, both become the minimum.
    CArgument held = value;
    if (std::isnan(level))
        held.SetFloat(0.0f);
    else
        held.SetFloat(level > 0.0f ? std::max(value.GetMaximum(), value.GetMinimum()) : value.GetMinimum());
    // Set last, so that a Percentage stays a Percentage whatever kind SetFloat leaves behind.
    held.SetKind(value.GetKind());
    return held;
}

} // namespace

CActionTaskPalette::CActionTaskPalette(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, CActionTaskPalette::kKind)
{
    ResetArguments();
}

std::int32_t CActionTaskPalette::AttributeOf(std::int32_t feature)
{
    switch (feature) {
    case kIntensity:
        return 3;
    case kPosition:
        return 0;
    case kColourRgb:
        return 14;
    case kColourCmy:
        return 16;
    case kColourWheel:
        return 17;
    default:
        // Run reads -1 as "no attribute"; 0 cannot serve for that because it is the position
        // attribute.
        return -1;
    }
}

void CActionTaskPalette::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    // Stays empty unless the function is Set and the feature has an attribute, so changing to
    // Control or Select drops an argument stored earlier.
    CArgument first;
    if (GetFunction() == TaskFunction::Set) {
        switch (GetFeature()) {
        case kIntensity:
            first = argument1.GetKind() == ArgumentKind::Float ? argument1 : CArgument::CArgumentOfFloat(1.0f);
            break;
        case kPosition:
            first = argument1.GetKind() == ArgumentKind::Coordinate ? argument1
                                                                     : CArgument::CArgumentOfCoordinate(CCoordinate());
            break;
        case kColourRgb:
        case kColourCmy:
        case kColourWheel:
            first = argument1.GetKind() == ArgumentKind::Colour ? argument1
                                                                 : CArgument::CArgumentOfColour(CColourValue());
            break;
        default:
            break;
        }
    }
    argument1 = first;
    argument2 = CArgument();
}

void CActionTaskPalette::Run(const CArgument& value, std::int32_t)
{
    const CActionLinks* links = Links();
    if (!links || !links->palettes)
        return;
    CPaletteItemLink* palette = links->palettes->GetPalette(GetIdentifier().GetUnsigned());
    if (!palette)
        return;
    const std::int32_t feature = GetFeature();
    if (const std::int32_t attribute = AttributeOf(feature); attribute >= 0) {
        // A palette without the attribute interface is left unchanged, and the selection is not
        // touched either.
        if (auto* attributes = dynamic_cast<CPaletteAttributeLink*>(palette))
            attributes->SetAttributeValue(attribute,
                                          Finite(GetFunction() == TaskFunction::Control ? value : GetArgument1()));
        return;
    }
    if (feature != kSelect && feature != kActivate)
        return;
    // The selection is replaced before the palette is loaded. Without a selection link, Activate
    // still loads the palette.
    if (links->selection)
        links->selection->SetList(palette->GetFixtures());
    if (feature == kActivate)
        palette->LoadIntoProgrammer();
}
