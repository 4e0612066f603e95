/*
 * Collects wheels and writes their fixed values again on each Output, which AddWheel also
 * triggers.
 */
#include "engine/units/UnitParked.h"

#include "engine/personality/PersWheel.h"
#include "engine/units/UnitOwner.h"
#include "utils/fixtures/ChannelFunction.h"

namespace {

constexpr int kOn = 0;
constexpr int kControl = 4;

} // namespace

void CUnitParked::AddWheel(CPersWheel* wheel)
{
    // Output dereferences each entry without a test, so a null must not enter the list.
    if (!wheel)
        return;
    m_wheels.push_back(wheel);
    Output();
}

void CUnitParked::Output()
{
    if (!m_owner)
        return;
    for (CPersWheel* wheel : m_wheels) {
        if (wheel->CountFunction(kOn) != 0)
            m_owner->WriteRange(wheel->GetChannelFunction(kOn, 0), 0.0f);
        // Written after "On", so the "Control" minimum stays where both share a channel.
        if (wheel->CountFunction(kControl) != 0)
            m_owner->WriteRange(wheel->GetChannelFunction(kControl, 0), 0.0f);
    }
}
