#include "engine/firmware/FirmwareLibrary.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/firmware/FirmwareFile.h"
#include "engine/firmware/ZipReader.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"
#include "utils/system/VersionFile.h"
#include "utils/text/FolderListing.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace {

void CreateFolder(const fs::path& folder)
{
    std::error_code error;
    if (fs::is_directory(folder, error))
        return;
    fs::create_directories(folder, error);
    if (error)
        LogMessage(CFirmwareLibrary::kLogSource, "Failed to create directory: " + folder.string(), 1);
}

} // namespace

CFirmwareLibrary::CFirmwareLibrary(CEnginePart* parent, const CLibraryHost& host)
    : CEnginePart(parent, EObjectType::FirmwareManager)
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
    CreateFolder(m_folder);
    CreateFolder(m_folder / "User");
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
        if (!CZipReader::IsSafeName(name) || name.find('/') != std::string::npos) {
            LogMessage(kLogSource, "Skipping \"" + name + "\" of " + archive.string(), 1);
            continue;
        }
        if (!zip.OpenEntry(name) || !zip.ExtractTo(folder / name)) {
            LogMessage(kLogSource, "Could not unpack \"" + name + "\" of " + archive.string(), 1);
            continue;
        }
        ++unpacked;
    }
    return unpacked > 0;
}

void CFirmwareLibrary::Load()
{
    Clear();
    // Without a common folder there is nothing to read.
    if (!m_folder.empty()) {
        LogMessage(kLogSource, "Loading from \"" + m_host.commonDirectory + "\"", 1);
        for (const char* part : {"Factory", "User"}) {
            std::vector<std::string> paths;
            ListFolderEntries((m_folder / part).string(), "*.xml", paths, true);
            std::sort(paths.begin(), paths.end());
            for (const std::string& path : paths)
                m_firmwares.push_back(new CFirmwareFile(this, path));
        }
        // Equal model and version: the earlier keeps its place.
        std::stable_sort(m_firmwares.begin(), m_firmwares.end(), &CFirmwareFile::IsBefore);
        char text[48];
        std::snprintf(text, sizeof text, "%u firmwares loaded", GetCount());
        LogMessage(kLogSource, text, 1);
    }
    EmitNotify(NOTIFY_LIST);
}

void CFirmwareLibrary::Clear()
{
    if (m_firmwares.empty())
        return;
    std::vector<CFirmwareFile*> going;
    going.swap(m_firmwares);
    while (!going.empty()) {
        delete going.back();
        going.pop_back();
    }
    EmitNotify(NOTIFY_LIST);
}

CFirmwareFile* CFirmwareLibrary::GetFirmware(std::uint32_t index) const
{
    return index < m_firmwares.size() ? m_firmwares[index] : nullptr;
}

std::int32_t CFirmwareLibrary::IndexOf(const CFirmwareFile* firmware) const
{
    const auto found = std::find(m_firmwares.begin(), m_firmwares.end(), firmware);
    return found == m_firmwares.end() ? -1 : static_cast<std::int32_t>(found - m_firmwares.begin());
}

void CFirmwareLibrary::EmitNotify(std::uint32_t id)
{
    CMacro macro(EObjectType::FirmwareManager, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(id));
    Notify(macro);
}

void CFirmwareLibrary::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::Firmware) {
        if (macro.GetIndex0() >= 0)
            if (CFirmwareFile* firmware = GetFirmware(static_cast<std::uint32_t>(macro.GetIndex0())))
                firmware->OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() != EObjectType::FirmwareManager)
        return;
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCount()));
        break;
    case ECommand::Refresh:
        Load();
        break;
    default:
        break;
    }
}
