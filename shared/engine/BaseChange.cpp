/*
 * Widens a change's value range down to -1 when its attribute is a rotation.
 */
#include "engine/BaseChange.h"

#include "utils/fixtures/AttributeFeatures.h"

CBaseChange::CBaseChange(uint32_t attribute)
    : m_attribute(attribute)
{
    // Needs m_attribute, which the initializer list has set by now.
    ApplyRotationRange();
}

void CBaseChange::ApplyRotationRange()
{
    if (IsRotationFeature(m_attribute))
        m_value.SetMinimum(-1.0f);
}

bool CBaseChange::IsRotationFeature(uint32_t feature)
{
    switch (feature) {
    case Feature::Gobo1Rotation:
    case Feature::Gobo2Rotation:
    case Feature::Gobo3Rotation:
    case Feature::PrismRotation:
    case Feature::Barrel:
        return true;
    default:
        return false;
    }
}
