/*
 * Gathers the firmware files of two folders into one sorted list and refills one of the folders
 * from an archive. The constructor settles the folder, refreshes the factory part and only then
 * loads, so the first list already holds newly unpacked files. The list owns its entries through
 * raw pointers: Load creates them and Clear deletes them.
 */
#include "engine/firmware/FirmwareLibrary.h"

#include "engine/firmware/ZipReader.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/log/LogMessage.h"
#include "utils/system/VersionFile.h"
#include "utils/text/FolderListing.h"

#include <algorithm>
#include <cstdio>

namespace fs = std::filesystem;

CFirmwareLibrary::CFirmwareLibrary(CEnginePart* parent, const CLibraryHost& host)
    : CEngineFileList(parent, EObjectType::FirmwareManager, EObjectType::Firmware)
    , m_host(host)
{
    if (!m_host.commonDirectory.empty()) {
        m_folder = fs::path(m_host.commonDirectory) / "Firmware";
        RefreshFactory();
    }
    Load();
}

CFirmwareLibrary::~CFirmwareLibrary()
{
    // The files must go while this object is still whole, because their destructors call IndexOf
    // and Notify on it.
    Clear();
    EmitNotify(NOTIFY_RELEASE);
}

fs::path CFirmwareLibrary::GetArchivePath() const
{
    if (m_host.resourceDirectory.empty())
        return {};
    return fs::path(m_host.resourceDirectory) / "firmware" / kArchiveName;
}

void CFirmwareLibrary::RefreshFactory()
{
    CreateFolder(m_folder, kLogSource);
    CreateFolder(m_folder / "User", kLogSource);
    CVersionFile version(m_folder, m_host.version);
    if (!version.IsOlderThanProgram())
        return;
    // The archive is looked at before anything is emptied: without it the
    // factory folder stays as it is and the next start tries again.
    const fs::path archive = GetArchivePath();
    // Said on the terminal too: a maintainer sees at once which archive a
    // refresh took.
    if (!archive.empty()) {
        std::printf("%s\n", archive.c_str());
        std::fflush(stdout);
    }
    std::error_code error;
    if (archive.empty() || !fs::is_regular_file(archive, error)) {
        LogMessage(kLogSource, "Could not find " + archive.string(), 1);
        return;
    }
    version.RefreshFactory([this, &archive](const fs::path& fresh) { return UnpackArchive(archive, fresh); });
}

bool CFirmwareLibrary::UnpackArchive(const fs::path& archive, const fs::path& folder)
{
    CZipReader zip;
    if (!zip.Open(archive.string())) {
        LogMessage(kLogSource, "Could not open " + archive.string(), 1);
        return false;
    }
    std::uint32_t unpacked = 0;
    for (const std::string& name : zip.GetFileNames()) {
        // Only plain file names are taken: "a.xml" is unpacked, "sub/a.xml" is logged and skipped.
        if (!CZipReader::IsSafeName(name) || name.find('/') != std::string::npos) {
            LogMessage(kLogSource, "Skipping \"" + name + "\" of " + archive.string(), 1);
            continue;
        }
        // The entry has to be opened before it can be extracted. A failure costs only this entry;
        // the loop goes on.
        if (!zip.OpenEntry(name) || !zip.ExtractTo(folder / name)) {
            LogMessage(kLogSource, "Could not unpack \"" + name + "\" of " + archive.string(), 1);
            continue;
        }
        ++unpacked;
    }
    // One unpacked file is enough for success, even when others were skipped.
    return unpacked > 0;
}

void CFirmwareLibrary::Load()
{
    Clear();
    // Without a common folder there is nothing to read.
    if (!m_folder.empty()) {
        LogMessage(kLogSource, "Loading from \"" + m_host.commonDirectory + "\"", 1);
        // Factory files are added before the user's, and each folder is sorted by path. As the
        // sort below is stable, a factory file stands before a user file of the same model and
        // version.
        for (const char* part : {"Factory", "User"}) {
            std::vector<std::string> paths;
            ListFolderEntries((m_folder / part).string(), "*.xml", paths, true);
            std::sort(paths.begin(), paths.end());
            for (const std::string& path : paths)
                m_entries.push_back(new CFirmwareFile(this, path));
        }
        // Equal model and version: the earlier keeps its place.
        std::stable_sort(m_entries.begin(), m_entries.end(), &CFirmwareFile::IsBefore);
        char text[48];
        std::snprintf(text, sizeof text, "%u firmwares loaded", GetCount());
        LogMessage(kLogSource, text, 1);
    }
    // Sent even when nothing was loaded. Reloading a filled list notifies twice, first from Clear
    // and then here.
    EmitNotify(NOTIFY_LIST);
}

void CFirmwareLibrary::Clear()
{
    if (m_entries.empty())
        return;
    // The list is emptied by the swap before the first delete, so a file's destructor that looks
    // itself up in the library never meets pointers already deleted.
    std::vector<CFirmwareFile*> going;
    going.swap(m_entries);
    while (!going.empty()) {
        delete going.back();
        going.pop_back();
    }
    EmitNotify(NOTIFY_LIST);
}
