/*
 * Keeps the list of one folder's entries, owns them, and answers macros about the list or passes
 * them to an entry by index. Refresh rebuilds the list and hands the entries still to be
 * classified to the classifier; Tick later brings the results back by index and path. Changes of
 * folder and extension both go through Refresh, which deletes every entry, so entry pointers and
 * indexes do not survive them.
 */
#include "engine/files/FileBrowser.h"

#include "engine/vocabulary/Command.h"
#include "engine/Macro.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/text/CompareNoCase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
bool SameNameUpperCased(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (UpperCaseAscii(a[i]) != UpperCaseAscii(b[i]))
            return false;
    }
    return true;
}

// Compares element by element without asking the disk: "a//b" equals "a/b", but "a/./b" and "a/b/"
// do not.
bool SamePath(const std::string& a, const std::string& b)
{
    return fs::path(a) == fs::path(b);
}
} // namespace

CFileBrowser::CFileBrowser(CEnginePart* parent, const std::string& folder, EditionNameTest isEditionName)
    : CEnginePart(parent, EObjectType::FileBrowser), m_folder(folder), m_isEditionName(std::move(isEditionName))
{
    Refresh();
}

CFileBrowser::~CFileBrowser()
{
    // The classifier stops before the entries go. They are then deleted while still listed, so
    // each can look up its position for its release message: three entries report 2, 1 and 0.
    m_classifier.Stop();
    SendNotify(ENotification::NOTIFY_RELEASE);
    DeleteEntries(false);
}

void CFileBrowser::DeleteEntries(bool unlistFirst)
{
    while (!m_entries.empty())
    {
        CFile* entry = m_entries.back();
        // Unlisting first makes the entry's destructor find no position and report -1; deleting
        // first lets it report the place it held. Working from the back keeps the positions of the
        // remaining entries unchanged.
        if (unlistFirst)
        {
            m_entries.pop_back();
            delete entry;
        }
        else
        {
            delete entry;
            m_entries.pop_back();
        }
    }
}

void CFileBrowser::SendNotify(uint32_t number)
{
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(number));
}

CFile* CFileBrowser::GetEntry(uint32_t i) const
{
    return i < m_entries.size() ? m_entries[i] : nullptr;
}

int CFileBrowser::IndexOf(const CFile* entry) const
{
    const auto it = std::find(m_entries.begin(), m_entries.end(), entry);
    return it == m_entries.end() ? -1 : static_cast<int>(it - m_entries.begin());
}

bool CFileBrowser::IsEditionName(const std::string& name) const
{
    return m_isEditionName && m_isEditionName(name);
}

void CFileBrowser::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::File)
    {
        // The index is checked for its sign before the unsigned comparison; a macro for a position
        // outside the list is dropped without a reply.
        const int32_t index = macro.GetIndex0();
        if (index >= 0 && static_cast<std::size_t>(index) < m_entries.size())
            m_entries[static_cast<std::size_t>(index)]->OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() != EObjectType::FileBrowser)
        return;

    switch (macro.GetCommand())
    {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCount()));
        break;
    case ECommand::SetFilename:
        SetFilename(macro.GetValue().GetString());
        break;
    case ECommand::Click:
    case ECommand::ccSetSelection:
        Select(macro.GetValue().GetFloat());
        break;
    case ECommand::DblClick:
        Open(macro.GetValue().GetFloat());
        break;
    case ECommand::Refresh:
        Refresh();
        break;
    case ECommand::ccGetPath:
        Reply(macro, CArgument::CArgumentOfString(m_folder));
        break;
    case ECommand::ccGetSelection:
        Reply(macro, CArgument::CArgumentOfFloat(static_cast<float>(m_selection)));
        break;
    case 573:
        SetExtension(macro.GetValue().GetString());
        break;
    default:
        break;
    }
}

void CFileBrowser::Refresh()
{
    // Pending jobs refer to entries by index, so the classifier has to stop before the list they
    // index is emptied.
    m_classifier.Stop();
    DeleteEntries(true);
    std::error_code error;
    if (fs::is_directory(m_folder, error))
    {
        // The directory iterator leaves out "..", so the way up is added by hand, always as entry
        // 0. A folder of three characters or fewer, such as "C:\", gets none.
        if (m_folder.size() > 3)
        {
            CFile* up = new CFile(this);
            m_entries.push_back(up);
            up->SetPath((fs::path(m_folder) / "..").string());
        }
        fs::directory_iterator it(m_folder, error);
        // An error while listing ends the loop and keeps the entries found so far. They stay in
        // the order the file system gives, unsorted.
        for (; !error && it != fs::directory_iterator(); it.increment(error))
        {
            CFile* entry = new CFile(this);
            m_entries.push_back(entry);
            entry->SetPath(it->path().string());
        }
    }
    std::vector<CFileClassifier::SJob> jobs;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->IsClassificationPending())
            jobs.push_back({static_cast<uint32_t>(i), m_entries[i]->GetPath()});
    m_classifier.Start(std::move(jobs), m_isEditionName);
    SendNotify(ENotification::NOTIFY_UNKNOWN);
}

void CFileBrowser::Tick()
{
    for (const CFileClassifier::SResult& result : m_classifier.TakeResults())
    {
        // The index alone could mean another entry by now, so the path has to agree as well; a
        // result that fits no entry is discarded.
        CFile* entry = GetEntry(result.index);
        // An entry read at once in the meantime keeps what it read.
        if (entry && entry->IsClassificationPending() && entry->GetPath() == result.path)
            entry->ApplyClassification(result.fileClass.matches, result.fileClass.readOnly);
    }
}

void CFileBrowser::FinishClassification()
{
    // Waiting alone changes no entry: the results reach the list only through Tick.
    m_classifier.Wait();
    Tick();
}

void CFileBrowser::ChangeFolder(const std::string& path)
{
    std::error_code error;
    if (!fs::is_directory(path, error) || SamePath(path, m_folder))
        return;
    m_folder = path;
    // Cleared ahead of Refresh, whose notification may make a listener ask for the selection,
    // which would otherwise be an index into the old folder.
    m_selection = -1;
    Refresh();
    SendNotify(ENotification::NOTIFY_UNKNOWN);
}

void CFileBrowser::SetFilename(const std::string& path)
{
    const fs::path full(path);
    // The folder comes first because the name is searched in the current list. A bare "show01.xml"
    // has an empty parent path, which is no folder, so the search stays in the present one.
    ChangeFolder(full.parent_path().string());
    SelectByName(full.filename().string());
}

void CFileBrowser::Select(float index)
{
    int32_t selection = -1;
    if (std::isfinite(index))
    {
        // Cuts towards zero and checks the range while still a float, since converting an
        // out-of-range float to an integer is undefined. 2.9 selects 2, -0.5 selects 0, and -1 or
        // anything past the end clears the selection.
        const float cut = std::trunc(index);
        if (cut >= 0.0f && cut < static_cast<float>(m_entries.size()))
            selection = static_cast<int32_t>(cut);
    }
    if (selection == m_selection)
        return;
    m_selection = selection;
    SendNotify(ENotification::NOTIFY_SELECTION);
}

void CFileBrowser::Open(float index)
{
    Select(index);
    CFile* entry = m_selection >= 0 ? GetEntry(static_cast<uint32_t>(m_selection)) : nullptr;
    if (!entry || !entry->IsDirectory())
        return;
    if (fs::path(entry->GetPath()).filename() == "..")
    {
        fs::path folder = fs::path(m_folder).lexically_normal();
        // A trailing separator counts as an empty last element: from "/rig/shows/" one parent_path
        // only gives "/rig/shows". Stripping it here lets the next call reach "/rig".
        if (!folder.has_filename())
            folder = folder.parent_path();
        ChangeFolder(folder.parent_path().string());
    }
    else
    {
        // The entry is deleted by the refresh inside this call and must not be used afterwards.
        ChangeFolder(entry->GetPath());
    }
}

// The first entry whose name matches regardless of case wins; without a match the selection stays
// as it was.
void CFileBrowser::SelectByName(const std::string& name)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        if (!SameNameUpperCased(fs::path(m_entries[i]->GetPath()).filename().string(), name))
            continue;
        if (static_cast<int32_t>(i) != m_selection)
        {
            m_selection = static_cast<int32_t>(i);
            SendNotify(ENotification::NOTIFY_SELECTION);
        }
        return;
    }
}

void CFileBrowser::SetExtension(const std::string& extension)
{
    if (extension == m_extension)
        return;
    m_extension = extension;
    // Entries are tested against the extension when they are examined, and giving one its own path
    // again does nothing, so the list is rebuilt.
    Refresh();
}

// Takes the lowest number not in the list, ignoring case: with show01.xml and SHOW03.XML present
// it gives show02.xml, and after 99 comes show100.xml. It looks at the entries and not the disk,
// so a file created since the last Refresh is not seen.
std::string CFileBrowser::NextFreeShowName() const
{
    for (unsigned n = 1;; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "show%02u.xml", n);
        const bool taken = std::any_of(m_entries.begin(), m_entries.end(), [&](const CFile* entry) {
            return CompareNoCase(fs::path(entry->GetPath()).filename().string(), name) == 0;
        });
        if (!taken)
            return (fs::path(m_folder) / name).string();
    }
}
