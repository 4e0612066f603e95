#include "utils/system/ProgramVersion.h"

// The build system hands the project version in.
#if !defined(STAGORIN_VERSION_MAJOR) || !defined(STAGORIN_VERSION_MINOR) || !defined(STAGORIN_VERSION_PATCH)
#error "the build gives the project version"
#endif

CVersionNumber GetProgramVersion()
{
    return CVersionNumber(STAGORIN_VERSION_MAJOR, STAGORIN_VERSION_MINOR, STAGORIN_VERSION_PATCH);
}
