/*
 * Sends the operator's show requests to the engine and caches the path, progress and sections it
 * reports. Every request is a batch of one macro and leaves the cached fields alone; these change
 * only when a report reaches OnMacro. Observers are told only when a reported value differs from
 * the cached one.
 */
#include "proxy/files/PrxFileManager.h"

#include "engine/vocabulary/Command.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/Requests.h"
#include "utils/argument/Argument.h"

CPrxFileManager::CPrxFileManager(CProxy* hub) : m_hub(hub) {}

// withText separates an empty text from no value at all: Load with "" still sets a value, while
// New leaves the macro without one.
void CPrxFileManager::Request(int32_t command, const std::string& text, bool withText)
{
    if (!m_hub)
        return;
    CMacro macro(EObjectType::FileManager, command);
    if (withText)
        macro.SetValue(CArgument::CArgumentOfString(text));
    CMacroBatch batch;
    batch.Add(macro);
    m_hub->Send(batch);
}

void CPrxFileManager::Load(const std::string& path)
{
    Request(ECommand::Load, path, true);
}

void CPrxFileManager::Import(const std::string& path)
{
    Request(kImportCommand, path, true);
}

void CPrxFileManager::SaveAs(const std::string& path)
{
    Request(ECommand::SaveAs, path, true);
}

void CPrxFileManager::New()
{
    Request(ECommand::New, std::string(), false);
}

void CPrxFileManager::SetSections(const std::string& letters)
{
    Request(kSetSectionsCommand, letters, true);
}

void CPrxFileManager::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand())
    {
    case ECommand::Notify:
    {
        if (!m_hub)
            return;
        // The copy keeps the notification's addressing but drops its value, so the notification
        // number does not travel on in the requests.
        CMacro cleared = macro;
        cleared.ClearValues();
        m_hub->Send(MakeRequests(cleared, {ECommand::ccGetPath, kGetSectionsCommand}));
        break;
    }
    case ECommand::ccGetPath:
    {
        const std::string path = macro.GetValue().GetString();
        // Compared as plain text, so a different spelling of the same path also counts as a
        // change.
        if (path != m_path)
        {
            m_path = path;
            Notify(ENotification::NOTIFY_UNKNOWN);
        }
        break;
    }
    // Progress is not among the values requested after a notification; it is taken whenever the
    // engine reports it.
    case kProgressCommand:
    {
        const float progress = macro.GetValue().GetFloat();
        if (progress != m_progress)
        {
            m_progress = progress;
            Notify(ENotification::NOTIFY_PROGRESS);
        }
        break;
    }
    case kGetSectionsCommand:
    {
        const std::string letters = macro.GetValue().GetString();
        if (letters != m_sections)
        {
            m_sections = letters;
            Notify(kSectionsChanged);
        }
        break;
    }
    default:
        break;
    }
}
