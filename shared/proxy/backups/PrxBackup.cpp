/*
 * Mirrors one backup by turning notices into requests and replies into stored values. Requests go
 * out through the owning list, and the replies return to OnMacro, which stores a value and
 * notifies observers only if it differs from the one held.
 */
#include "proxy/backups/PrxBackup.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/firmware/BaseFirmware.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/backups/PrxBackupManager.h"
#include "utils/argument/Argument.h"

#include <filesystem>

CPrxBackup::CPrxBackup(CPrxBackupManager* list)
    : m_list(list)
{
}

CPrxBackup::~CPrxBackup() = default;

std::int32_t CPrxBackup::GetIndex() const
{
    // Asks the list on each call instead of storing a position, so the answer follows the list
    // when entries move; -1 without a list.
    return m_list ? m_list->IndexOf(this) : -1;
}

std::string CPrxBackup::GetSizeText() const
{
    return CBaseFirmware::FormatSize(m_size);
}

void CPrxBackup::OnMacro(const CMacro& macro)
{
    const CArgument& value = macro.PeekValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const std::uint32_t number = value.GetUnsigned();
        // A release is only passed on to observers; no request follows it.
        if (number == NOTIFY_RELEASE) {
            Notify(NOTIFY_RELEASE);
            return;
        }
        std::vector<std::int32_t> commands;
        // Model and label notices ask for that one value. Other numbers, a date or size notice
        // included, ask for all five.
        if (number == NOTIFY_MODEL)
            commands = {ECommand::ccGetModel};
        else if (number == NOTIFY_LABEL)
            commands = {ECommand::GetLabel};
        else
            commands = {ECommand::ccGetModel, ECommand::GetLabel, ECommand::ccGetDate, ECommand::ccGetSize,
                        ECommand::ccGetVersion};
        CMacroBatch batch;
        for (std::int32_t command : commands) {
            // Copying the notice keeps its address, so the reply finds this same entry. The values
            // are cleared because the copy would otherwise still carry the notification number.
            CMacro request = macro;
            request.SetCommand(command);
            request.ClearValues();
            batch.Add(std::move(request));
        }
        if (m_list)
            m_list->Send(batch);
        return;
    }
    case ECommand::GetLabel: {
        const std::string label = value.GetString();
        // Compared as paths, not as text, so spellings that differ only in repeated separators,
        // such as "a//b" and "a/b", count as the same label and cause no notice.
        if (std::filesystem::path(label) != std::filesystem::path(m_path)) {
            m_path = label;
            Notify(NOTIFY_LABEL);
        }
        return;
    }
    case ECommand::ccGetDate:
        if (value.GetDate().Differs(m_date)) {
            m_date = value.GetDate();
            Notify(NOTIFY_DATE);
        }
        return;
    case ECommand::ccGetSize:
        if (value.GetUnsigned() != m_size) {
            m_size = value.GetUnsigned();
            Notify(NOTIFY_SIZE);
        }
        return;
    case ECommand::ccGetVersion:
        if (value.GetVersion().Differs(m_version)) {
            m_version = value.GetVersion();
            Notify(NOTIFY_VERSION);
        }
        return;
    case ECommand::ccGetModel: {
        const auto model = static_cast<std::int32_t>(value.GetUnsigned());
        if (model != m_model) {
            m_model = model;
            Notify(NOTIFY_MODEL);
        }
        return;
    }
    default:
        return;
    }
}
