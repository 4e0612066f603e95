#pragma once
#include "engine/files/File.h"
#include "utils/system/VersionNumber.h"

#include <functional>
#include <string>

#include "utils/time/DateAndTime.h"

// What the file manager needs from above the engine. The application hands
// these in when it builds the engine; the calls are made on the engine thread.
struct CFileManagerHost
{
    // The data folder: the history folder lies in it.
    std::string dataDirectory;
    // Written into every show file.
    std::string editionName;
    CVersionNumber version;
    // Whether a show file's "application" names one of the editions.
    EditionNameTest isEditionName;
    // Local date and time now; the system clock when empty.
    std::function<CDateAndTime()> now;
};
