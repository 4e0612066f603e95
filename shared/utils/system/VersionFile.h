#pragma once
#include "utils/system/VersionNumber.h"

#include <filesystem>
#include <functional>
#include <string>

// The "version.txt" of a library folder: the program version that last filled
// the library's "Factory" folder from the program's resources. A library
// manager refills that folder at start when the file is missing or older
// than the running program.
class CVersionFile {
public:
    // programVersion is the version of the running program (the application's version).
    CVersionFile(const std::filesystem::path& libraryFolder, const CVersionNumber& programVersion);

    const std::filesystem::path& GetPath() const { return m_path; }
    std::filesystem::path GetFactoryFolder() const;
    const CVersionNumber& GetVersion() const { return m_version; }
    const CVersionNumber& GetProgramVersion() const { return m_programVersion; }

    // Reads the whole file as one version text; a file that cannot be read
    // (a folder, a FIFO, a device, one too large) leaves the version as it
    // was and is logged; a missing one is not.
    void Read();
    // Writes the program version as "%u.%u.%u" without a line end, through a
    // temporary file that replaces the old one only once complete. Returns
    // false when the file could not be written completely (anything but a
    // regular file at the path is left alone), logged at level 2.
    bool Write() const;
    // True when the file's version is below the program's; a missing or
    // unreadable file counts as 0.0.0 and so as older.
    bool IsOlderThanProgram();

    // Fills the library's "Factory" folder again: creates the library folder
    // when needed, empties "Factory", lets fill copy the resources into it and
    // writes "version.txt" last, and only when fill reports that every file
    // arrived. A refill that fails or is cut short therefore leaves the old
    // version in place and runs again at the next start. fill receives the
    // factory folder; an exception from it counts as a failed refill.
    // Returns true when the folder was filled and marked current.
    bool RefreshFactory(const std::function<bool(const std::filesystem::path& factoryFolder)>& fill);
    // The same from a source folder of the program's resources: when the
    // source is missing or holds no regular file matching the pattern (as
    // ListFolderEntries takes it, "*.xml" for one), nothing is changed, the
    // reason is logged and the result is false, so that a start without its
    // resources never marks the library current with nothing in it.
    bool RefreshFactory(const std::filesystem::path& source, const std::string& pattern,
                        const std::function<bool(const std::filesystem::path& factoryFolder)>& fill);

private:
    std::filesystem::path m_path;
    CVersionNumber m_version;
    CVersionNumber m_programVersion;
};
