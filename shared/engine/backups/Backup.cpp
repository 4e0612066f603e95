/*
 * Turns one file into a backup entry and answers queries about it. The constructor takes size and
 * date from the file system, then ReadHeader loads the XML and marks the entry valid as its last
 * step, so a path that fails the file or root check stays invalid. Answers and notifications both
 * go out through the manager, which must therefore outlive the entry.
 */
#include "engine/backups/Backup.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/backups/BackupManager.h"
#include "engine/controllers/BaseVessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/text/XmlLoading.h"

#include <tinyxml.h>

#include <filesystem>
#include <system_error>

CBackup::CBackup(CBackupManager* manager, const std::string& path)
    : m_manager(manager)
{
    m_path = path;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status))
        return;
    const auto size = std::filesystem::file_size(path, error);
    // A size that cannot be read becomes 0 and does not make the entry invalid.
    m_size = error ? 0 : static_cast<std::uint32_t>(size);
    m_date.SetFromFileTime(path);
    ReadHeader();
}

CBackup::~CBackup()
{
    // An entry that never made the list was never shown: nobody hears of it.
    if (m_manager && m_manager->IndexOf(this) >= 0)
        Notify(NOTIFY_RELEASE);
}

void CBackup::ReadHeader()
{
    TiXmlDocument document;
    SXmlLimits limits;
    limits.maxBytes = CVessaDocument::kMaxFileBytes;
    if (!LoadXmlFile(document, m_path, limits, std::string()))
        return;
    const TiXmlElement* root = document.FirstChildElement("vessa");
    if (!root)
        return;
    // Both attributes are optional: a "vessa" root without "device" keeps kNoModel and the entry
    // is still valid.
    if (const char* device = root->Attribute("device"))
        m_model = CBaseVessa::ModelOfName(device);
    if (const char* version = root->Attribute("version_firmware"))
        m_version.Parse(version);
    m_valid = true;
}

void CBackup::Notify(std::uint32_t number)
{
    if (!m_manager)
        return;
    CMacro macro(EObjectType::Backup, ECommand::Notify);
    // The position is looked up at the moment of sending, so the entry must still be in the list
    // for its number to mean anything.
    macro.SetIndex0(m_manager->IndexOf(this));
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    m_manager->Notify(macro);
}

void CBackup::OnMacro(const CMacro& macro)
{
    CArgument value;
    switch (macro.GetCommand()) {
    case ECommand::GetLabel:
        value = CArgument::CArgumentOfString(GetPathFileName(m_path));
        break;
    case ECommand::ccGetDate:
        value = CArgument::CArgumentOfDate(m_date);
        break;
    case ECommand::ccGetSize:
        value = CArgument::CArgumentOfUnsigned(m_size);
        break;
    case ECommand::ccGetVersion:
        value = CArgument::CArgumentOfVersion(m_version);
        break;
    case ECommand::ccGetModel:
        value = CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_model));
        break;
    default:
        return;
    }
    // Copying the query keeps its command and index, which tell the asker what is being answered;
    // only the values are replaced.
    CMacro answer = macro;
    answer.ClearValues();
    answer.SetValue(value);
    CMacroBatch batch;
    batch.Add(std::move(answer));
    if (m_manager)
        m_manager->SendBatch(batch);
}
