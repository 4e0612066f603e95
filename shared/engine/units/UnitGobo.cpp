/*
 * Holds the gobo wheels and works as a switchboard: attribute calls pass through RoutedWheel to a
 * single wheel, while highlight, output and newly set links go to every wheel held. Channel
 * questions scan the wheels in the order they were added. Whether a gobo shows is judged against
 * the open gobo fetched in the constructor.
 */
#include "engine/units/UnitGobo.h"

#include "engine/libraries/GoboManager.h"
#include "engine/personality/PersWheel.h"
#include "engine/wheels/WheelGobo.h"
#include "utils/fixtures/ChannelFunction.h"

// The open gobo is looked up once and later compared by pointer. Without a manager it is null, and
// then ShowsGobo is true for every wheel, whatever its slot holds.
CUnitGobo::CUnitGobo(CUnitOwner* owner, CGoboManager* gobos)
    : CUnit(owner), m_gobos(gobos), m_open(gobos ? gobos->GetOpenGobo() : nullptr)
{
}

// Defined here because the header only forward-declares CWheelGobo, and unique_ptr needs the
// complete type to delete the wheels.
CUnitGobo::~CUnitGobo() = default;

void CUnitGobo::AddWheel(CPersWheel* wheel)
{
    if (!wheel || GetWheelCount() >= kMaxWheels)
        return;
    // The count before the push is the new wheel's index, so it runs from 0 to 2.
    auto gobo = std::make_unique<CWheelGobo>(m_gobos, GetWheelCount(), m_owner, wheel);
    gobo->SetFrostLink(m_frost);
    gobo->SetPrismLink(m_prism);
    gobo->SetColourLink(m_colour);
    m_wheels.push_back(std::move(gobo));
    m_wheels.back()->Output();
}

void CUnitGobo::SetFrostLink(CSharedLevelChannel* frost)
{
    m_frost = frost;
    for (auto& wheel : m_wheels)
        wheel->SetFrostLink(frost);
}

void CUnitGobo::SetPrismLink(CUnit* prism)
{
    m_prism = prism;
    for (auto& wheel : m_wheels)
        wheel->SetPrismLink(prism);
}

void CUnitGobo::SetColourLink(CUnitColour* colour)
{
    m_colour = colour;
    for (auto& wheel : m_wheels)
        wheel->SetColourLink(colour);
}

void CUnitGobo::SetFocusLink(CSharedLevelChannel* focus)
{
    m_focus = focus;
    for (auto& wheel : m_wheels)
        wheel->SetFocusLink(focus);
}

void CUnitGobo::SetIntensityLink(CUnitIntensity* intensity)
{
    m_intensity = intensity;
    for (auto& wheel : m_wheels)
        wheel->SetIntensityLink(intensity);
}

void CUnitGobo::ClearLinks()
{
    m_frost = nullptr;
    m_prism = nullptr;
    m_colour = nullptr;
    m_focus = nullptr;
    m_intensity = nullptr;
}

CWheelGobo* CUnitGobo::GetWheel(int index) const
{
    // An index outside the held wheels gives null, and RoutedWheel passes that on: attribute 31
    // asks for index 2, so with two wheels its value calls do nothing and Supports is false.
    return index >= 0 && index < GetWheelCount() ? m_wheels[static_cast<size_t>(index)].get() : nullptr;
}

bool CUnitGobo::UsesChannelOffset(int32_t offset) const
{
    for (const auto& wheel : m_wheels)
        if (wheel->UsesChannel(offset))
            return true;
    return false;
}

void CUnitGobo::GetChannelOffsets(std::set<int32_t>& offsets) const
{
    // A wheel can only be asked about one offset at a time here, so each offset from 0 up to
    // kMaxOffset is tried. Entries already in the set stay, and an offset used by two wheels is
    // added once.
    for (int32_t offset = 0; offset <= CChannelFunction::kMaxOffset; ++offset)
        if (UsesChannelOffset(offset))
            offsets.insert(offset);
}

bool CUnitGobo::UsesAnyChannel(const std::set<int32_t>& offsets) const
{
    for (const auto& wheel : m_wheels)
        if (wheel->UsesAnyChannel(offsets))
            return true;
    return false;
}

bool CUnitGobo::ShowsGobo(const CWheelGobo& wheel) const
{
    const CGobo* gobo = wheel.GetCurrentGobo();
    return !gobo || gobo != m_open;
}

bool CUnitGobo::IsActive() const
{
    for (const auto& wheel : m_wheels)
        if (ShowsGobo(*wheel))
            return true;
    return false;
}

bool CUnitGobo::IsActiveOnChannel(int32_t offset) const
{
    for (const auto& wheel : m_wheels)
        if (wheel->UsesChannel(offset))
            return ShowsGobo(*wheel);
    return false;
}

void CUnitGobo::OpenGoboOnChannel(int32_t offset)
{
    for (auto& wheel : m_wheels) {
        if (wheel->UsesChannel(offset)) {
            wheel->SelectGobo(m_open);
            return;
        }
    }
}

CWheelGobo* CUnitGobo::RoutedWheel(int32_t attribute) const
{
    switch (attribute) {
    case 27:
    case 28:
    case 33:
    case 34:
    case 35:
        return GetWheel(0);
    case 29:
    case 30:
        return GetWheel(1);
    case 31:
    case 32:
        return GetWheel(2);
    default:
        return nullptr;
    }
}

bool CUnitGobo::Supports(int32_t attribute) const
{
    const CWheelGobo* wheel = RoutedWheel(attribute);
    // Routing alone is not enough: the personality wheel must also list the attribute as a
    // feature, so 28 can be unsupported while 27 on the same wheel is supported.
    return wheel && wheel->GetWheel() && wheel->GetWheel()->HasFeature(static_cast<uint32_t>(attribute));
}

void CUnitGobo::FillValue(int32_t attribute, CArgument& value)
{
    // An attribute without a wheel leaves the argument as the caller passed it.
    if (const CWheelGobo* wheel = RoutedWheel(attribute))
        wheel->GetValue(static_cast<uint32_t>(attribute), value);
}

void CUnitGobo::SetValue(int32_t attribute, const CArgument& value)
{
    if (CWheelGobo* wheel = RoutedWheel(attribute))
        wheel->SetValue(static_cast<uint32_t>(attribute), value);
}

void CUnitGobo::SetHighlight(bool highlight)
{
    CUnit::SetHighlight(highlight);
    for (auto& wheel : m_wheels)
        wheel->SetHighlight(highlight);
}

void CUnitGobo::Output()
{
    for (auto& wheel : m_wheels)
        wheel->Output();
}
