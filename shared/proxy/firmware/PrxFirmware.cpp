/*
 * Mirrors one firmware file by asking for values after a notice and storing the answers. Both
 * arrive in OnMacro: a notice becomes a batch of requests sent through the owning list, and an
 * answer replaces the cached field. Observers are notified only if the answer differs from what
 * was stored.
 */
#include "proxy/firmware/PrxFirmware.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/firmware/PrxFirmwareManager.h"
#include "utils/argument/Argument.h"

#include <filesystem>

CPrxFirmware::CPrxFirmware(CPrxFirmwareManager* list)
    : m_list(list)
{
}

CPrxFirmware::~CPrxFirmware() = default;

std::int32_t CPrxFirmware::GetIndex() const
{
    return m_list ? m_list->IndexOf(this) : -1;
}

void CPrxFirmware::OnMacro(const CMacro& macro)
{
    const CArgument& value = macro.PeekValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const std::uint32_t number = value.GetUnsigned();
        // A release only goes on to the observers; nothing is asked about a file that is leaving.
        if (number == NOTIFY_RELEASE) {
            Notify(NOTIFY_RELEASE);
            return;
        }
        std::vector<std::int32_t> commands;
        // A notice that names one value asks for that value alone. A size notice has no case of
        // its own, so it asks for all five.
        switch (number) {
        case NOTIFY_VERSION: commands = {ECommand::ccGetVersion}; break;
        case NOTIFY_TYPE: commands = {ECommand::ccGetType}; break;
        case NOTIFY_PATH: commands = {ECommand::ccGetPath}; break;
        case NOTIFY_DATE: commands = {ECommand::ccGetDate}; break;
        default:
            commands = {ECommand::ccGetVersion, ECommand::ccGetDate, ECommand::ccGetSize, ECommand::ccGetType,
                        ECommand::ccGetPath};
            break;
        }
        CMacroBatch batch;
        for (std::int32_t command : commands) {
            // Starting from a copy of the notice keeps its addressing, so the request concerns the
            // same file. Command and value are replaced, or the notice's number would go out as a
            // value.
            CMacro request = macro;
            request.SetCommand(command);
            request.ClearValues();
            batch.Add(std::move(request));
        }
        if (m_list)
            m_list->Send(batch);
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
    case ECommand::ccGetType: {
        // The device arrives unsigned but is kept signed, so 4294967295 is stored as -1. The
        // comparison is made after the conversion, on equal types.
        const auto device = static_cast<std::int32_t>(value.GetUnsigned());
        if (device != m_device) {
            m_device = device;
            Notify(NOTIFY_TYPE);
        }
        return;
    }
    case ECommand::ccGetPath: {
        // Paths arrive as Path or String; both give their text.
        const std::string path = value.GetPath().empty() ? value.GetString() : value.GetPath();
        // Path comparison ignores doubled separators, so another spelling of the same path neither
        // replaces the text nor sends a notice.
        if (std::filesystem::path(path) != std::filesystem::path(m_path)) {
            m_path = path;
            Notify(NOTIFY_PATH);
        }
        return;
    }
    case ECommand::ccGetVersion:
        if (value.GetVersion().Differs(m_version)) {
            m_version = value.GetVersion();
            Notify(NOTIFY_VERSION);
        }
        return;
    default:
        return;
    }
}
