#pragma once
#include "utils/system/VersionNumber.h"

#include <string>

// The folders the libraries of the engine read and the program version they
// compare their factory folders with. The application fills them from its
// own folders; tests give temporary ones. An empty folder stands for none:
// nothing is read from it or written into it.
struct CLibraryHost
{
    // The common data folder shared by the maker's programs: it holds the
    // library folders ("Colours", "Personalities").
    std::string commonDirectory;
    // The program's read-only resources: shipped colour files, gobo folders
    // and personality files.
    std::string resourceDirectory;
    // The program's own data folder.
    std::string dataDirectory;
    CVersionNumber version;
};
