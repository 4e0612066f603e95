/*
 * Mirrors one entry of the engine's folder listing. A notification does not carry the new values,
 * so it is turned into requests that leave through the owning browser; the answers come back
 * through the same OnMacro. Each answer is compared with the cached field, and observers hear of
 * it only when it differs.
 */
#include "proxy/files/PrxFile.h"

#include "engine/vocabulary/Command.h"
#include "engine/Macro.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/Requests.h"
#include "proxy/files/PrxFileBrowser.h"
#include "utils/argument/Argument.h"

#include <filesystem>

namespace
{
constexpr int32_t kMatchesCommand = 265;
constexpr int32_t kReadOnlyCommand = 625;
constexpr uint32_t kDateChanged = 105;
constexpr uint32_t kSizeChanged = 106;
constexpr uint32_t kReadOnlyChanged = 304;
} // namespace

CPrxFile::CPrxFile(CPrxFileBrowser* owner) : m_owner(owner) {}

CPrxFile::~CPrxFile()
{
    // Sent from the destructor body, while both base classes, and with them the cached fields,
    // still exist.
    Notify(ENotification::NOTIFY_RELEASE);
}

int CPrxFile::GetIndex() const
{
    return m_owner ? m_owner->IndexOf(this) : -1;
}

void CPrxFile::Request(const CMacro& macro, std::initializer_list<int32_t> commands)
{
    if (m_owner)
        m_owner->Send(MakeRequests(macro, commands));
}

void CPrxFile::OnMacro(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand())
    {
    case ECommand::Notify:
        // A release is passed on to the observers and asks for nothing. A label notice asks for
        // the label alone, and other numbers ask for all seven values.
        if (value.GetUnsigned() == ENotification::NOTIFY_RELEASE)
            Notify(ENotification::NOTIFY_RELEASE);
        else if (value.GetUnsigned() == ENotification::NOTIFY_LABEL)
            Request(macro, {ECommand::GetLabel});
        else
            Request(macro, {ECommand::GetLabel, ECommand::ccGetDate, ECommand::ccGetTime, ECommand::ccGetSize,
                            ECommand::ccGetDirectory, kMatchesCommand, kReadOnlyCommand});
        break;
    case ECommand::GetLabel:
        // Compared as paths, not as text: "a//b" and "a/b" count as equal, so the cached spelling
        // stays and no notice goes out.
        if (std::filesystem::path(value.GetString()) != std::filesystem::path(m_path))
        {
            m_path = value.GetString();
            Notify(ENotification::NOTIFY_LABEL);
        }
        break;
    case ECommand::ccGetDate:
        if (value.GetDate().Differs(m_date))
        {
            m_date = value.GetDate();
            Notify(kDateChanged);
        }
        break;
    case ECommand::ccGetSize:
        if (value.GetUnsigned() != m_size)
        {
            m_size = value.GetUnsigned();
            Notify(kSizeChanged);
        }
        break;
    case ECommand::ccGetDirectory:
        if (value.GetBool() != m_directory)
        {
            m_directory = value.GetBool();
            // The filter mark below sends the same notification, so an observer cannot tell the
            // two apart and has to read both.
            Notify(ENotification::NOTIFY_UNKNOWN);
        }
        break;
    case kMatchesCommand:
        if (value.GetBool() != m_matchesFilter)
        {
            m_matchesFilter = value.GetBool();
            Notify(ENotification::NOTIFY_UNKNOWN);
        }
        break;
    case ECommand::ccGetTime:
        if (value.GetTime().Differs(m_time))
        {
            m_time = value.GetTime();
            Notify(ENotification::NOTIFY_TIME);
        }
        break;
    case kReadOnlyCommand:
        if (value.GetBool() != m_readOnly)
        {
            m_readOnly = value.GetBool();
            Notify(kReadOnlyChanged);
        }
        break;
    default:
        break;
    }
}
