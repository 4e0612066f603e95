#pragma once
#include "utils/system/VersionNumber.h"

// The version of this build of the program: the project version the build
// was configured with, the one number the desk shows, saves and reports.
CVersionNumber GetProgramVersion();
