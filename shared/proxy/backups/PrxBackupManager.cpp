#include "proxy/backups/PrxBackupManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/backups/BaseBackup.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/WatchSet.h"
#include "proxy/WatchSetFill.h"
#include "proxy/backups/PrxBackup.h"
#include "utils/argument/Argument.h"

#include <cctype>
#include <filesystem>

CPrxBackupManager::CPrxBackupManager(CProxy* hub, const std::string& commonDirectory)
    : m_hub(hub)
    , m_commonDirectory(commonDirectory)
{
}

CPrxBackupManager::~CPrxBackupManager()
{
    Notify(NOTIFY_RELEASE);
    while (!m_children.empty())
        m_children.pop_back();
}

void CPrxBackupManager::Send(const CMacroBatch& batch)
{
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}

void CPrxBackupManager::Receive(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::BackupManager) {
        OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() != EObjectType::Backup || macro.GetIndex0() < 0)
        return;
    if (CPrxBackup* backup = GetBackup(static_cast<std::uint32_t>(macro.GetIndex0())))
        backup->OnMacro(macro);
}

void CPrxBackupManager::OnMacro(const CMacro& macro)
{
    const CArgument& value = macro.PeekValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const std::uint32_t number = value.GetUnsigned();
        std::vector<std::int32_t> commands;
        if (number == NOTIFY_LIST)
            commands = {ECommand::GetCount};
        else if (number == NOTIFY_SELECTION)
            commands = {ECommand::ccGetSelection};
        else
            commands = {ECommand::GetCount, ECommand::ccGetSelection};
        CMacroBatch batch;
        for (std::int32_t command : commands) {
            CMacro request = macro;
            request.SetCommand(command);
            request.ClearValues();
            batch.Add(std::move(request));
        }
        Send(batch);
        break;
    }
    case ECommand::GetCount: {
        const std::uint32_t count = value.GetUnsigned();
        bool changed = false;
        while (m_children.size() > count) {
            m_children.erase(m_children.begin());
            changed = true;
        }
        while (m_children.size() < count) {
            m_children.push_back(std::make_unique<CPrxBackup>(this));
            changed = true;
        }
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            CMacro notice(EObjectType::Backup, ECommand::Notify);
            notice.SetIndex0(static_cast<std::int32_t>(i));
            notice.SetValue(CArgument::CArgumentOfUnsigned(0));
            m_children[i]->OnMacro(notice);
        }
        if (changed)
            Notify(NOTIFY_LIST);
        break;
    }
    case ECommand::ccGetSelection: {
        const auto selection = static_cast<std::int32_t>(value.GetFloat());
        if (selection != m_selection) {
            m_selection = selection;
            Notify(NOTIFY_SELECTION);
        }
        break;
    }
    default:
        break;
    }
}

CPrxBackup* CPrxBackupManager::GetBackup(std::uint32_t position) const
{
    return position < m_children.size() ? m_children[position].get() : nullptr;
}

CPrxBackup* CPrxBackupManager::FindByFileName(const std::string& name) const
{
    auto upper = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string wanted = upper(name);
    for (const auto& child : m_children)
        if (upper(GetPathFileName(child->GetLabel())) == wanted)
            return child.get();
    return nullptr;
}

std::string CPrxBackupManager::GetFolder() const
{
    if (m_commonDirectory.empty())
        return {};
    return (std::filesystem::path(m_commonDirectory) / "Backups").string();
}

std::int32_t CPrxBackupManager::IndexOf(const CPrxBackup* backup) const
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == backup)
            return static_cast<std::int32_t>(i);
    return -1;
}

void CPrxBackupManager::Refresh()
{
    CMacroBatch batch;
    CMacro refresh(EObjectType::BackupManager, ECommand::Refresh);
    refresh.SetIndex0(-1);
    refresh.SetIndex1(-1);
    refresh.SetIndex2(-1);
    batch.Add(std::move(refresh));
    Send(batch);
}

void CPrxBackupManager::SelectAll(CObserver* area, CWatchSet* selection) const
{
    WatchSetFill::FillOneLevel(
        area, selection, this, [](const auto& list) { return list.GetCount(); },
        [](const auto& list, std::uint32_t i) { return list.GetBackup(i); });
}
