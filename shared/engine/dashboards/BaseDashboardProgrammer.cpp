/*
 * Looks attribute group names up in a fixed table, whose nine entries must stay in step with the
 * bound of 8.
 */
#include "engine/dashboards/BaseDashboardProgrammer.h"

std::string AttributeGroupName(int32_t group)
{
    static const char* const kNames[] = {"Beam", "Position", "Colourmix", "Colourfix", "Gobo",
                                         "Custom", "Misc", "Frame", "None"};
    if (group < 0 || group > 8)
        return std::string();
    return kNames[group];
}
