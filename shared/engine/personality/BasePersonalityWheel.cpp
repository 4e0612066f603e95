/*
 * Answers whether a wheel offers a feature by choosing on the wheel part first and on the feature
 * second, so a feature that does not fit the part gets false. Whether a channel function is
 * present comes from Has, which takes a non-zero CountFunction of the derived class as yes. Shake
 * and rotation are asked of the derived class as well. No member is changed here, so an answer
 * holds only as long as those counts do.
 */
#include "engine/personality/BasePersonalityWheel.h"

#include "utils/fixtures/AttributeFeatures.h"

namespace
{
// Channel function ids the feature test asks about.
namespace Fn
{
constexpr int On = 0;
constexpr int Off = 1;
constexpr int Closed = 6;
constexpr int Random = 7;
constexpr int Linear = 8;
constexpr int Pulse = 9;
constexpr int IndexMsb = 11;
constexpr int Red = 16;
constexpr int Green = 18;
constexpr int Blue = 20;
constexpr int ColdWhite = 22;
constexpr int WarmWhite = 24;
constexpr int Amber = 26;
constexpr int Uv = 28;
constexpr int Cyan = 30;
constexpr int HueMsb = 36;
constexpr int Scroll = 42;
constexpr int Speed = 60;
} // namespace Fn
} // namespace

bool CBasePersonalityWheel::HasFeature(uint32_t feature)
{
    using namespace Feature;
    switch (m_part)
    {
    case WheelPart::Position:
        // Position and shape come with the part itself; speed needs at least one range of function
        // 60.
        if (feature == Position || feature == Shape)
            return true;
        return feature == Speed && Has(Fn::Speed);
    case WheelPart::Dimmer:
        return feature == Dimmer || feature == IntensityFx;
    case WheelPart::Shutter:
        switch (feature)
        {
        case Shutter:
            return Has(Fn::Closed) || Has(Fn::On);
        case StrobeLinear:
            return Has(Fn::Linear);
        case StrobePulse:
            return Has(Fn::Pulse);
        case StrobeRandom:
            return Has(Fn::Random);
        default:
            return false;
        }
    case WheelPart::ColourMix:
        switch (feature)
        {
        // Dimmer and shutter need red, green or blue, while the colour features below accept other
        // emitters too. A wheel with amber ranges alone thus answers true for ColourRgb and false
        // for Dimmer.
        case Dimmer:
        case Shutter:
            return Has(Fn::Red) || Has(Fn::Green) || Has(Fn::Blue);
        case ColourRgb:
        case ColourMixFx:
            return Has(Fn::Red) || Has(Fn::Green) || Has(Fn::Blue) || Has(Fn::HueMsb) || Has(Fn::ColdWhite) ||
                   Has(Fn::WarmWhite) || Has(Fn::Amber) || Has(Fn::Uv);
        case ColourCmy:
            return Has(Fn::Cyan);
        default:
            return false;
        }
    case WheelPart::ColourFix:
        switch (feature)
        {
        case Colour1:
        case Colour2:
        case Colour3:
            return true;
        case Colour1Scroll:
        case Colour2Scroll:
        case Colour3Scroll:
            return Has(Fn::Scroll);
        case Colour1Random:
        case Colour2Random:
            return Has(Fn::Random);
        default:
            return false;
        }
    case WheelPart::Gobo:
        switch (feature)
        {
        case Gobo1:
        case Gobo2:
        case Gobo3:
            return true;
        case Gobo1Rotation:
        case Gobo2Rotation:
        case Gobo3Rotation:
            return HasRotation();
        case GoboScroll:
            return Has(Fn::Scroll);
        case GoboIndex:
            return Has(Fn::IndexMsb);
        case GoboShake:
            return HasShake();
        default:
            return false;
        }
    case WheelPart::Prism:
        switch (feature)
        {
        case Prism:
            return true;
        case PrismScroll:
            return Has(Fn::Scroll);
        case PrismShake:
            return HasShake();
        case PrismRotation:
            return HasRotation();
        case PrismIndex:
            return Has(Fn::IndexMsb);
        default:
            return false;
        }
    case WheelPart::Lamp:
        if (feature == LampOn)
            return Has(Fn::On);
        return feature == LampOff && Has(Fn::Off);
    default:
        // Parts without a case of their own offer just the features that map back to them. The
        // limit is tested first, so FeatureWheelPart is not asked about an id above Parked.
        return feature <= Feature::Parked && FeatureWheelPart(feature) == static_cast<uint32_t>(m_part);
    }
}
