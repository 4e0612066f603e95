/*
 * Extends the general list proxy with the library's path and the choice of the newest file for a
 * device. Only the path report is handled here; every other command goes on to CPrxFileList, which
 * calls MakeEntry for its mirrors.
 */
#include "proxy/firmware/PrxFirmwareManager.h"

#include "engine/vocabulary/ObjectType.h"
#include "proxy/firmware/PrxFirmware.h"

#include <filesystem>

CPrxFirmwareManager::CPrxFirmwareManager(CProxy* hub)
    : CPrxFileList(hub, EObjectType::FirmwareManager, EObjectType::Firmware,
                   {ECommand::GetCount, ECommand::ccGetPath, ECommand::ccGetSelection})
{
}

CPrxFirmwareManager::~CPrxFirmwareManager()
{
    // Called here because in the base destructor m_path is gone and virtual calls no longer reach
    // this class.
    Release();
}

std::unique_ptr<CPrxFirmware> CPrxFirmwareManager::MakeEntry()
{
    return std::make_unique<CPrxFirmware>(this);
}

void CPrxFirmwareManager::OnMacro(const CMacro& macro)
{
    if (macro.GetCommand() != ECommand::ccGetPath) {
        CPrxFileList::OnMacro(macro);
        return;
    }
    const std::string path = macro.PeekValue().GetString();
    if (std::filesystem::path(path) != std::filesystem::path(m_path)) {
        m_path = path;
        Notify(0);
    }
}

CPrxFirmware* CPrxFirmwareManager::GetNewestFirmware(std::int32_t model) const
{
    CPrxFirmware* newest = nullptr;
    for (const auto& entry : m_entries) {
        if (entry->GetDevice() != model)
            continue;
        // Strictly greater, so an equal version does not replace the earlier entry: among 1.2, 1.3
        // and 1.3 the second entry wins.
        if (!newest || CVersionNumber::IsGreaterThan(entry->GetVersion(), newest->GetVersion()))
            newest = entry.get();
    }
    return newest;
}

void CPrxFirmwareManager::Refresh()
{
    CMacroBatch batch;
    batch.Add(CMacro(EObjectType::FirmwareManager, ECommand::Refresh));
    Send(batch);
}
