#pragma once
#include "engine/EngineFileList.h"
#include "engine/firmware/FirmwareFile.h"
#include "engine/libraries/LibraryHost.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The firmware files a controller can be upgraded with: every "*.xml" of
// "Firmware/Factory" and "Firmware/User" in the common folder, sorted by
// model and newest version first. "Factory" is filled from the archive
// "firmwares.zip" of the program's resources whenever the program is newer
// than "version.txt"; "User" is the user's and never written. Object types
// 95 (the library) and 96 (a file at index 0).
//
// Engine thread only.
class CFirmwareLibrary : public CEngineFileList<CFirmwareFile>
{
public:
    static constexpr const char* kLogSource = "FirmwareManager";
    static constexpr const char* kArchiveName = "firmwares.zip";

    // Refills the factory folder when the program is newer, then loads.
    CFirmwareLibrary(CEnginePart* parent, const CLibraryHost& host);
    ~CFirmwareLibrary() override;

    // Empties the list and reads both folders again.
    void Load() override;
    // Deletes every file of the list; tells the user interface when it held any.
    void Clear();
    CFirmwareFile* GetFirmware(std::uint32_t index) const { return GetEntry(index); }

    std::filesystem::path GetFolder() const { return m_folder; }
    std::filesystem::path GetArchivePath() const;

private:
    void RefreshFactory();
    // Unpacks the archive's files into the folder; false when it holds none.
    bool UnpackArchive(const std::filesystem::path& archive, const std::filesystem::path& folder);

    CLibraryHost m_host;
    std::filesystem::path m_folder;
};
