/*
 * Keeps one entry proxy for each row of the engine's file list and sends the operator's actions as
 * macros. Engine notices are answered with requests; a reported count resizes the list, and macros
 * of the File type go to the entry at index 0. The operator's actions change nothing here: folder,
 * selection and list follow only when the engine reports them. The browser owns the entries by raw
 * pointer, and they send through it, so none may outlive it.
 */
#include "proxy/files/PrxFileBrowser.h"

#include "engine/vocabulary/Command.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/WatchSetFill.h"
#include "proxy/Proxy.h"
#include "proxy/Requests.h"
#include "proxy/files/PrxFile.h"
#include "utils/argument/Argument.h"
#include "utils/text/CompareNoCase.h"

#include <algorithm>
#include <filesystem>

namespace
{
constexpr int32_t kSetExtensionCommand = 573;
constexpr uint32_t kFolderChanged = 104;
} // namespace

CPrxFileBrowser::CPrxFileBrowser(CProxy* hub) : m_hub(hub) {}

CPrxFileBrowser::~CPrxFileBrowser()
{
    // Observers hear of the release first, while the entries they may still hold exist.
    Notify(ENotification::NOTIFY_RELEASE);
    while (!m_entries.empty())
    {
        // Deleted before it leaves the list, so during the entry's own release notice GetIndex
        // still finds its position.
        delete m_entries.back();
        m_entries.pop_back();
    }
}

void CPrxFileBrowser::Send(const CMacroBatch& batch)
{
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}

void CPrxFileBrowser::SendOne(int32_t command, const CArgument& value)
{
    CMacro macro(EObjectType::FileBrowser, command);
    macro.SetValue(value);
    CMacroBatch batch;
    batch.Add(macro);
    Send(batch);
}

void CPrxFileBrowser::SetFilename(const std::string& path)
{
    SendOne(ECommand::SetFilename, CArgument::CArgumentOfString(path));
}

void CPrxFileBrowser::Click(int32_t index)
{
    // The row travels as a float, which holds whole numbers exactly up to 16777216.
    SendOne(ECommand::Click, CArgument::CArgumentOfFloat(static_cast<float>(index)));
}

void CPrxFileBrowser::DblClick(int32_t index)
{
    SendOne(ECommand::DblClick, CArgument::CArgumentOfFloat(static_cast<float>(index)));
}

void CPrxFileBrowser::Refresh()
{
    SendOne(ECommand::Refresh, CArgument());
}

void CPrxFileBrowser::SetExtension(const std::string& extension)
{
    SendOne(kSetExtensionCommand, CArgument::CArgumentOfString(extension));
}

CPrxFile* CPrxFileBrowser::GetEntry(uint32_t i) const
{
    return i < m_entries.size() ? m_entries[i] : nullptr;
}

std::string CPrxFileBrowser::GetSelectedPath() const
{
    // A selection of -1 stops here; one past the end gets null from GetEntry. Both end in an empty
    // path, which can happen when the selection is reported before the count.
    const CPrxFile* entry = m_selection >= 0 ? GetEntry(static_cast<uint32_t>(m_selection)) : nullptr;
    return entry ? entry->GetPath() : std::string();
}

CPrxFile* CPrxFileBrowser::FindByName(const std::string& name) const
{
    for (CPrxFile* entry : m_entries)
        if (CompareNoCase(entry->GetFileName(), name) == 0)
            return entry;
    return nullptr;
}

int CPrxFileBrowser::IndexOf(const CPrxFile* entry) const
{
    const auto it = std::find(m_entries.begin(), m_entries.end(), entry);
    return it == m_entries.end() ? -1 : static_cast<int>(it - m_entries.begin());
}

// Fits the list to the reported count at its end, so the remaining rows keep their objects. Going
// from 5 to 3 deletes rows 4 and 3, while rows 0 to 2 stay valid for whoever observes them.
void CPrxFileBrowser::SetCount(uint32_t count)
{
    // Taken before the loops, because afterwards the two sizes are equal.
    const bool changed = count != m_entries.size();
    while (m_entries.size() > count)
    {
        delete m_entries.back();
        m_entries.pop_back();
    }
    while (m_entries.size() < count)
        m_entries.push_back(new CPrxFile(this));
    // Runs even when the count is unchanged, since other files may now stand at the same
    // positions. Each entry is handed a notification as if the engine had sent it, and so requests
    // all its values.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        CMacro ask(EObjectType::File, ECommand::Notify);
        ask.SetIndex0(static_cast<int32_t>(i));
        ask.SetValue(CArgument::CArgumentOfUnsigned(ENotification::NOTIFY_UNKNOWN));
        m_entries[i]->OnMacro(ask);
    }
    // Comes last, so observers find the list at its new size. The entries' values may still be on
    // their way.
    if (changed)
        Notify(ENotification::NOTIFY_LIST);
}

void CPrxFileBrowser::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::File)
    {
        const int32_t index = macro.GetIndex0();
        // A macro for a row that has since been dropped, or with a negative index, is ignored.
        if (index >= 0 && static_cast<std::size_t>(index) < m_entries.size())
            m_entries[static_cast<std::size_t>(index)]->OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() != EObjectType::FileBrowser)
        return;
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand())
    {
    case ECommand::Notify:
        if (value.GetUnsigned() == ENotification::NOTIFY_LIST)
            Send(MakeRequests(macro, {ECommand::GetCount}));
        else if (value.GetUnsigned() == ENotification::NOTIFY_SELECTION)
            Send(MakeRequests(macro, {ECommand::ccGetSelection}));
        else
            Send(MakeRequests(macro, {ECommand::GetCount, ECommand::ccGetPath, ECommand::ccGetSelection}));
        break;
    case ECommand::GetCount:
        SetCount(value.GetUnsigned());
        break;
    case ECommand::ccGetPath:
        if (std::filesystem::path(value.GetString()) != std::filesystem::path(m_folder))
        {
            m_folder = value.GetString();
            Notify(kFolderChanged);
        }
        break;
    case ECommand::ccGetSelection:
    {
        const float number = value.GetFloat();
        // Converting a float outside the int32 range is undefined, so the range is tested first.
        // NaN fails both comparisons and gives -1, as does 3e9; 2.0 gives row 2.
        const int32_t selection = (number > -2147483648.0f && number < 2147483648.0f) ? static_cast<int32_t>(number) : -1;
        if (selection != m_selection)
        {
            m_selection = selection;
            Notify(ENotification::NOTIFY_SELECTION);
        }
        break;
    }
    default:
        break;
    }
}

void CPrxFileBrowser::ObserveEntries(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveEntries(area, set, this);
}
