/*
 * Translates mix numbers to names and back; names are matched without regard to case, and an
 * unrecognised name gives Unknown, while an unrecognised number gives an empty name.
 */
#include "engine/matrix/MatrixMixNames.h"

#include "utils/text/CompareNoCase.h"

std::string MatrixMixName(int32_t mix)
{
    switch (mix) {
    case MatrixMix::Blend: return "Blend";
    case MatrixMix::Priority: return "Priority";
    case MatrixMix::Unknown: return "Unknown";
    default: return std::string();
    }
}

int32_t MatrixMixFromName(const std::string& name)
{
    if (CompareNoCase(name, "Blend") == 0)
        return MatrixMix::Blend;
    if (CompareNoCase(name, "Priority") == 0)
        return MatrixMix::Priority;
    return MatrixMix::Unknown;
}
