#include "proxy/firmware/PrxFirmwareManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/WatchSet.h"
#include "proxy/WatchSetFill.h"
#include "proxy/firmware/PrxFirmware.h"
#include "utils/argument/Argument.h"

#include <filesystem>

CPrxFirmwareManager::CPrxFirmwareManager(CProxy* hub)
    : m_hub(hub)
{
}

CPrxFirmwareManager::~CPrxFirmwareManager()
{
    Notify(NOTIFY_RELEASE);
    while (!m_children.empty())
        m_children.pop_back();
}

void CPrxFirmwareManager::Send(const CMacroBatch& batch)
{
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}

void CPrxFirmwareManager::Receive(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::FirmwareManager) {
        OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() != EObjectType::Firmware || macro.GetIndex0() < 0)
        return;
    if (CPrxFirmware* firmware = GetFirmware(static_cast<std::uint32_t>(macro.GetIndex0())))
        firmware->OnMacro(macro);
}

void CPrxFirmwareManager::OnMacro(const CMacro& macro)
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
            commands = {ECommand::GetCount, ECommand::ccGetPath, ECommand::ccGetSelection};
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
            m_children.push_back(std::make_unique<CPrxFirmware>(this));
            changed = true;
        }
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            CMacro notice(EObjectType::Firmware, ECommand::Notify);
            notice.SetIndex0(static_cast<std::int32_t>(i));
            notice.SetValue(CArgument::CArgumentOfUnsigned(0));
            m_children[i]->OnMacro(notice);
        }
        if (changed)
            Notify(NOTIFY_LIST);
        break;
    }
    case ECommand::ccGetPath: {
        const std::string path = value.GetString();
        if (std::filesystem::path(path) != std::filesystem::path(m_path)) {
            m_path = path;
            Notify(0);
        }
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

CPrxFirmware* CPrxFirmwareManager::GetFirmware(std::uint32_t position) const
{
    return position < m_children.size() ? m_children[position].get() : nullptr;
}

CPrxFirmware* CPrxFirmwareManager::GetNewestFirmware(std::int32_t model) const
{
    CPrxFirmware* newest = nullptr;
    for (const auto& child : m_children) {
        if (child->GetDevice() != model)
            continue;
        if (!newest || CVersionNumber::IsGreaterThan(child->GetVersion(), newest->GetVersion()))
            newest = child.get();
    }
    return newest;
}

std::int32_t CPrxFirmwareManager::IndexOf(const CPrxFirmware* firmware) const
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == firmware)
            return static_cast<std::int32_t>(i);
    return -1;
}

void CPrxFirmwareManager::Refresh()
{
    CMacroBatch batch;
    batch.Add(CMacro(EObjectType::FirmwareManager, ECommand::Refresh));
    Send(batch);
}

void CPrxFirmwareManager::SelectAll(CObserver* area, CWatchSet* selection) const
{
    WatchSetFill::FillOneLevel(
        area, selection, this, [](const auto& list) { return list.GetCount(); },
        [](const auto& list, std::uint32_t i) { return list.GetFirmware(i); });
}
