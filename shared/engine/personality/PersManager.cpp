/*
 * Owns the list of personality manufacturers and fills it from the XML files of a library folder.
 * Both ways of loading run BeginLoad, read the factory files before the user files and finish with
 * EndLoad: Load does it in one go, QueueLoad as steps of a queue, and both hand each parsed file
 * to ReadDocument. User and factory manufacturers share one sorted list, and lookups by index
 * count on the user ones standing first. Macros arrive at OnMacro, which passes them to the
 * manufacturer they index or carries them out here; listeners hear of changes through
 * SendNotification.
 */
#include "engine/personality/PersManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/personality/PersFileName.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersonalityXml.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/log/LogMessage.h"
#include "utils/system/VersionFile.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/FolderListing.h"
#include "utils/text/XmlLoading.h"
#include "utils/text/XmlLoadQueue.h"
#include "utils/text/XmlParseJob.h"
#include "utils/text/XmlWriting.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace
{
const char* const kLogSource = "PersonalityManager";

void Log(const std::string& text)
{
    LogMessage(kLogSource, text, 1);
}

// Sorted so the order of reading does not depend on the file system: when two files of a folder
// bring the same label, the file read first keeps it.
std::vector<std::string> ListXmlFiles(const std::string& folder)
{
    std::vector<std::string> files;
    ListFolderEntries(folder, "*.xml", files, true);
    SortFolderEntries(files);
    return files;
}

// Makes one level only, so the parent has to exist already; RefreshFactory therefore makes the
// library folder before "User" inside it. A failure is logged and not returned.
void MakeFolder(const fs::path& folder)
{
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return;
    fs::create_directory(folder, ec);
    if (ec || !fs::is_directory(folder, ec))
        Log("Failed to create directory: " + folder.string());
}

// The object types whose macros go on to a manufacturer. The ranges have gaps: 5 and 19 to 21 are
// not among them.
bool IsPersonalityType(int32_t type)
{
    return type == 4 || (type >= 6 && type <= 18) || (type >= 22 && type <= 33);
}
} // namespace

// A directory the host leaves empty leaves its folder empty here too, and later steps take that as
// absent: no library folder means nothing is loaded, no resource folder means no factory refresh,
// no data folder means no export path.
CPersManager::CPersManager(CEnginePart* parent, const CLibraryHost& host)
    : CEnginePart(parent, EObjectType::PersManager), m_version(host.version)
{
    if (!host.commonDirectory.empty())
        m_libraryFolder = (fs::path(host.commonDirectory) / "Personalities").string();
    if (!host.resourceDirectory.empty())
        m_resourceFolder = (fs::path(host.resourceDirectory) / "personalities").string();
    m_dataFolder = host.dataDirectory;
}

// Listeners are told first, while the manufacturers still exist.
CPersManager::~CPersManager()
{
    SendNotification(NOTIFY_RELEASE);
    DeleteAll();
}

// Both pointers are passed to the constructor of each manufacturer made here, so they have to be
// set before the first load or creation. The manager does not delete them.
void CPersManager::Initialise(CColourManager* colourManager, CGoboManager* goboManager)
{
    m_colourManager = colourManager;
    m_goboManager = goboManager;
}

void CPersManager::Finalise()
{
    // The manufacturers go before the two pointers are cleared, because they were constructed with
    // them.
    DeleteAll();
    m_colourManager = nullptr;
    m_goboManager = nullptr;
}

// ForgetPersonality gets the pointer while the object is still alive. The caller has to take the
// manufacturer out of the list itself, as DeleteAll and RemoveManufacturer do before calling.
void CPersManager::DeleteManufacturer(CPersManufacturer* manufacturer)
{
    ForgetPersonality(manufacturer);
    delete manufacturer;
}

void CPersManager::DeleteAll()
{
    while (!m_manufacturers.empty())
    {
        // Taken off the list before it is deleted, so the list never holds a pointer to a deleted
        // manufacturer, even if the deletion leads back into the manager.
        CPersManufacturer* manufacturer = m_manufacturers.back();
        m_manufacturers.pop_back();
        DeleteManufacturer(manufacturer);
    }
}

// Empty without a library folder, so no relative path such as "User" can come out of it.
std::string CPersManager::GetGroupFolder(bool user) const
{
    if (m_libraryFolder.empty())
        return {};
    return (fs::path(m_libraryFolder) / (user ? "User" : "Factory")).string();
}

std::string CPersManager::GetExportPath() const
{
    if (m_dataFolder.empty())
        return {};
    return (fs::path(m_dataFolder) / "user.personality").string();
}

void CPersManager::Load()
{
    if (!BeginLoad())
        return;
    ReadFolders();
    EndLoad();
}

namespace
{
// Only the manufacturers' labels and revisions are read at start (their
// models are read when one is opened): what lies inside them goes where
// the file was parsed, before the document waits for its reader.
void KeepManufacturersOnly(TiXmlDocument& document)
{
    // Clear deletes an element's children and keeps its attributes, so the label and the revision
    // ReadDocument needs are still there. A document with another root is left as it is, and
    // ReadDocument then logs the name of that root.
    if (TiXmlElement* root = document.FirstChildElement(PersXml::kPersonalities))
        for (TiXmlElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement())
            element->Clear();
}
} // namespace

// Does nothing to the manager yet: folders are checked and listed only when the queue runs the
// first step. The steps hold this manager and the queue by pointer and reference, so both have to
// live until the last one has run.
void CPersManager::QueueLoad(CXmlLoadQueue& queue)
{
    queue.AddStep([this, &queue] {
        if (!BeginLoad())
            return;
        Log("Loading XML from \"" + m_libraryFolder + "\"");
        const std::vector<std::string> factory = ListXmlFiles(GetGroupFolder(false));
        const std::vector<std::string> user = ListXmlFiles(GetGroupFolder(true));
        SXmlLimits limits;
        limits.maxBytes = kXmlLibraryMaxBytes;
        // Factory files first, as in ReadFolders. The callbacks hold the path by value because
        // both lists are gone once this step returns.
        for (const bool inUser : {false, true})
            for (const std::string& file : inUser ? user : factory)
                queue.AddFile(
                    file, limits,
                    [this, file, inUser](std::unique_ptr<TiXmlDocument> document, const std::string& reason) {
                        // The document is null when the file could not be read, and it is freed
                        // when this callback returns, so nothing may keep a pointer into it.
                        ReadDocument(file, inUser, document.get(), reason);
                    },
                    [file] { Log("Reading the file aside: " + file); }, &KeepManufacturersOnly);
        const bool any = !factory.empty() || !user.empty();
        // Added after all the files, since it must run when the last of them has been read:
        // SetModified(false) also clears the flags of the manufacturers those files brought.
        queue.AddStep([this, any] {
            Sort();
            SetModified(false);
            m_readAny = any;
            EndLoad();
        });
    });
}

// The part both ways of loading share before any file is read. Returns false without a library
// folder; the caller then skips the rest, EndLoad included.
bool CPersManager::BeginLoad()
{
    m_readAny = false;
    if (!m_dataFolder.empty())
    {
        const fs::path stale = fs::path(m_dataFolder) / "Personalities" / "Factory";
        std::error_code ec;
        // A folder that is not there is no error for remove_all, so only a real failure is logged,
        // and loading goes on after it.
        fs::remove_all(stale, ec);
        if (ec)
            Log("Failed to remove directory: " + stale.string());
    }
    if (m_libraryFolder.empty())
        return false;
    CVersionFile versionFile(m_libraryFolder, m_version);
    // The refresh has to come before the folders are listed, so that this same load reads the new
    // factory files.
    if (versionFile.IsOlderThanProgram())
        RefreshFactory();
    return true;
}

void CPersManager::EndLoad()
{
    // Depends on files having been listed, not on manufacturers having come out of them: a folder
    // with one unreadable file still notifies. The count is logged in either case.
    if (m_readAny)
        SendNotification(NOTIFY_LIST);
    char text[64];
    std::snprintf(text, sizeof text, "%u Manufacturer(s) found", static_cast<unsigned>(m_manufacturers.size()));
    Log(text);
}

void CPersManager::RefreshFactory()
{
    // The resources are listed first: without them the factory folder the
    // desk has stays as it is.
    std::error_code ec;
    if (m_resourceFolder.empty() || !fs::is_directory(m_resourceFolder, ec))
    {
        Log("Failed to list directory: " + m_resourceFolder);
        return;
    }
    const std::vector<std::string> files = ListXmlFiles(m_resourceFolder);
    MakeFolder(m_libraryFolder);
    MakeFolder(fs::path(m_libraryFolder) / "User");
    CVersionFile versionFile(m_libraryFolder, m_version);
    // A resource folder without a single "*.xml" changes nothing (logged there).
    versionFile.RefreshFactory(m_resourceFolder, "*.xml", [&files](const fs::path& factory) {
        // One failed copy does not stop the others, but it makes the callback return false, which
        // tells the version file that the folder is incomplete.
        bool complete = true;
        for (const std::string& file : files)
        {
            std::error_code copyError;
            const fs::path source(file);
            fs::copy_file(source, factory / source.filename(), fs::copy_options::overwrite_existing, copyError);
            if (copyError)
            {
                Log("Failed to copy file: " + file);
                complete = false;
            }
        }
        return complete;
    });
    MakeFolder(fs::path(m_libraryFolder) / "User");
}

void CPersManager::ReadFolders()
{
    Log("Loading XML from \"" + m_libraryFolder + "\"");
    const std::vector<std::string> factory = ListXmlFiles(GetGroupFolder(false));
    for (const std::string& file : factory)
        LoadFile(file, false);
    const std::vector<std::string> user = ListXmlFiles(GetGroupFolder(true));
    for (const std::string& file : user)
        LoadFile(file, true);
    // ReadDocument has sorted after each file it accepted; this covers the list as a whole before
    // SetModified drops the change flags that reading may have set.
    Sort();
    SetModified(false);
    m_readAny = !factory.empty() || !user.empty();
}

// Reads the whole document, where QueueLoad strips it first. The result is the same, since
// ReadDocument looks only at the attributes of the elements under the root.
void CPersManager::LoadFile(const std::string& path, bool user)
{
    SXmlLimits limits;
    limits.maxBytes = kXmlLibraryMaxBytes;
    std::string reason;
    const std::unique_ptr<TiXmlDocument> document = LoadXmlDocument(path, limits, std::string(), &reason);
    ReadDocument(path, user, document.get(), reason);
}

// Turns one parsed file into manufacturers of the given group. A missing document, a wrong root,
// an element without a label or a clash with another file is logged and skipped, so one bad file
// does not stop the load.
void CPersManager::ReadDocument(const std::string& path, bool user, const TiXmlDocument* document,
                                const std::string& reason)
{
    if (!document)
    {
        Log("Error loading file \"" + path + "\", error = \"" + reason + "\"");
        return;
    }
    const TiXmlElement* root = document->FirstChildElement(PersXml::kPersonalities);
    if (!root)
    {
        const TiXmlElement* first = document->RootElement();
        Log("No \"" + std::string(PersXml::kPersonalities) + "\" element in \"" + path + "\" (its root is \"" +
            (first ? first->ValueStr() : std::string()) + "\"); the file is skipped");
        return;
    }
    // Labels this file brought; one an earlier file of the folder brought
    // (in another letter case, say) is that file's manufacturer.
    std::unordered_set<const CPersManufacturer*> ownManufacturers;
    // The folder's manufacturers by label, as FindUserManufacturer and
    // FindFactoryManufacturer find them (the first of a label wins), so a file
    // of many manufacturers is read in one pass; the list is sorted once, after
    // the file.
    std::unordered_map<std::string, CPersManufacturer*> byLabel;
    // The same labels as they are, for numbering a manufacturer without one
    // as CreateManufacturer numbers it.
    std::unordered_set<std::string> taken;
    int numbered = 0;
    for (CPersManufacturer* manufacturer : m_manufacturers)
        if (manufacturer->GetUser() == user)
        {
            byLabel.emplace(NoCaseKey(manufacturer->GetLabel()), manufacturer);
            taken.insert(manufacturer->GetLabel());
        }
    // Kept from one element to the next: an element without a readable revision takes the last one
    // read in this file, or 1 if there was none. Revisions 3, none, 5 give 3, 3, 5.
    int32_t revision = 1;
    for (const TiXmlElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement())
    {
        const char* label = element->Attribute(PersXml::kLabel);
        if (!label)
        {
            Log("An element without label in \"" + path + "\" is skipped");
            continue;
        }
        int value = 0;
        if (element->QueryIntAttribute(PersXml::kRevision, &value) == TIXML_SUCCESS)
            revision = value;
        std::string text = label;
        // Double quotes become single ones before the lookup, as in CreateManufacturer, so the
        // label is compared in the form it is stored in.
        std::replace(text.begin(), text.end(), '"', '\'');
        const auto found = byLabel.find(NoCaseKey(text));
        CPersManufacturer* manufacturer = found == byLabel.end() ? nullptr : found->second;
        // A label met twice inside one file is no clash: the second element finds the first one's
        // manufacturer among this file's own and only sets its revision again.
        if (manufacturer && ownManufacturers.count(manufacturer) == 0)
        {
            Log("The manufacturer \"" + text + "\" in \"" + path + "\" clashes with \"" + manufacturer->GetLabel() +
                "\" of another file and is skipped");
            continue;
        }
        if (!manufacturer)
        {
            // No manufacturer of the folder has this label in any letter case,
            // so the label is free as it is; an empty one takes the first
            // number free, which only grows while the file is read.
            std::string free = text;
            // The body never runs for a label with text, because free equals text from the start.
            // For an empty label with "Manufacturer01" taken, the first pass gives 01, the second
            // gives 02 and stops; the next element without a label goes on at 03.
            while (free.empty() || (free != text && taken.count(free) != 0))
            {
                char numberedLabel[32];
                std::snprintf(numberedLabel, sizeof numberedLabel, "Manufacturer%02i", ++numbered);
                free = numberedLabel;
            }
            manufacturer = AppendManufacturer(free, user);
            // Entered at once, so later elements of the same file find this manufacturer and do
            // not make a second one.
            byLabel.emplace(NoCaseKey(free), manufacturer);
            taken.insert(free);
            ownManufacturers.insert(manufacturer);
        }
        manufacturer->SetRevision(revision);
    }
    Sort();
}

// Puts the manufacturer at the end without sorting or checking the label. The caller has to pass a
// label free in the group and sort afterwards; ReadDocument does so once per file, which spares a
// sort for each manufacturer.
CPersManufacturer* CPersManager::AppendManufacturer(const std::string& label, bool user)
{
    auto* manufacturer = new CPersManufacturer(this, m_colourManager, m_goboManager, "xml");
    m_manufacturers.push_back(manufacturer);
    manufacturer->SetLabel(label, true);
    manufacturer->SetUser(user, true);
    return manufacturer;
}

void CPersManager::Sort()
{
    // Stable, so manufacturers that IsBefore ranks as equal keep the order in which they were
    // added.
    std::stable_sort(m_manufacturers.begin(), m_manufacturers.end(), CPersManufacturer::IsBefore);
}

void CPersManager::Tick()
{
    // The size is read again on each pass, so the index stays within the list even if Poll leads
    // to a change of it, where an iterator could be left invalid.
    for (size_t i = 0; i < m_manufacturers.size(); ++i)
        m_manufacturers[i]->Poll();
}

// Ignores letter case and looks at user manufacturers only; a factory one may have the same label.
// Null when none matches.
CPersManufacturer* CPersManager::FindUserManufacturer(const std::string& label) const
{
    for (CPersManufacturer* manufacturer : m_manufacturers)
        if (manufacturer->GetUser() && CompareNoCase(manufacturer->GetLabel(), label) == 0)
            return manufacturer;
    return nullptr;
}

CPersManufacturer* CPersManager::FindFactoryManufacturer(const std::string& label) const
{
    for (CPersManufacturer* manufacturer : m_manufacturers)
        if (!manufacturer->GetUser() && CompareNoCase(manufacturer->GetLabel(), label) == 0)
            return manufacturer;
    return nullptr;
}

uint32_t CPersManager::GetCountUser() const
{
    return static_cast<uint32_t>(std::count_if(m_manufacturers.begin(), m_manufacturers.end(),
                                               [](const CPersManufacturer* m) { return m->GetUser(); }));
}

uint32_t CPersManager::GetCountFactory() const
{
    return static_cast<uint32_t>(m_manufacturers.size()) - GetCountUser();
}

// The index counts within the factory group. With 3 user and 5 factory manufacturers, index 0 is
// position 3 and index 4 is position 7, while index 5 gives null. This holds only while the user
// ones stand first in the list.
CPersManufacturer* CPersManager::GetFactoryManufacturer(uint32_t index) const
{
    const uint32_t user = GetCountUser();
    return index < GetCountFactory() ? m_manufacturers[user + index] : nullptr;
}

CPersManufacturer* CPersManager::GetManufacturer(int index) const
{
    return index >= 0 && index < static_cast<int>(m_manufacturers.size()) ? m_manufacturers[size_t(index)]
                                                                             : nullptr;
}

// Compares addresses and never looks inside the manufacturer, so it can be asked about a pointer
// that is not in the list.
int CPersManager::IndexOf(const CPersManufacturer* manufacturer) const
{
    for (size_t i = 0; i < m_manufacturers.size(); ++i)
        if (m_manufacturers[i] == manufacturer)
            return static_cast<int>(i);
    return -1;
}

// Compares labels exactly, letter case included. An empty wish gets the base with the lowest free
// number, at least two digits wide. A free wish is returned as it is. Otherwise, with "Acme" and
// "Acme - Copy" both taken, "Acme" becomes "Acme - Copy (2)".
std::string CPersManager::MakeUniqueLabel(const std::vector<std::string>& existing, const std::string& wanted,
                                          const char* base)
{
    auto taken = [&existing](const std::string& label) {
        return std::find(existing.begin(), existing.end(), label) != existing.end();
    };
    char text[512];
    if (wanted.empty())
    {
        for (int number = 1;; ++number)
        {
            std::snprintf(text, sizeof text, "%s%02i", base, number);
            if (!taken(text))
                return text;
        }
    }
    if (!taken(wanted))
        return wanted;
    std::string label = wanted + " - Copy";
    for (int number = 2; taken(label); ++number)
        label = wanted + " - Copy (" + std::to_string(number) + ")";
    return label;
}

// Quiet leaves out the list notification and the modified flag, for a caller that sends a
// notification of its own, as the Add command does.
CPersManufacturer* CPersManager::CreateManufacturer(const std::string& wanted, bool quiet, bool user)
{
    auto* manufacturer = new CPersManufacturer(this, m_colourManager, m_goboManager, "xml");
    std::vector<std::string> existing;
    // Collected before the new manufacturer joins the list, so its own label does not count as
    // taken. Only its group matters: a user copy of a factory manufacturer can keep the same
    // label.
    for (const CPersManufacturer* other : m_manufacturers)
        if (other->GetUser() == user)
            existing.push_back(other->GetLabel());
    std::string text = wanted;
    std::replace(text.begin(), text.end(), '"', '\'');
    const std::string label = MakeUniqueLabel(existing, text, "Manufacturer");
    m_manufacturers.push_back(manufacturer);
    Sort();
    manufacturer->SetLabel(label, true);
    manufacturer->SetUser(user, quiet);
    if (!quiet)
    {
        SendNotification(NOTIFY_LIST);
        SetModified(true);
    }
    return manufacturer;
}

void CPersManager::RemoveManufacturer(CPersManufacturer* manufacturer)
{
    const int index = IndexOf(manufacturer);
    // An unlisted or null pointer is turned away here, before anything is read through it.
    if (index < 0)
        return;
    // The path comes from the manufacturer itself, so the file has to be dealt with before the
    // object is deleted. If the file cannot be deleted, that is logged and the manufacturer still
    // leaves the list.
    const std::string path = manufacturer->GetFilePath("xml");
    std::error_code ec;
    if (path.empty())
        Log("Not a file name: \"" + manufacturer->GetLabel() + "\", no file deleted");
    else if (fs::is_regular_file(path, ec))
    {
        fs::remove(path, ec);
        if (ec)
            Log("Failed to delete file: " + path);
    }
    m_manufacturers.erase(m_manufacturers.begin() + index);
    DeleteManufacturer(manufacturer);
    SendNotification(NOTIFY_LIST);
    SetModified(true);
}

// Changed when the manager's own flag is set or any manufacturer reports a change.
bool CPersManager::IsModified() const
{
    if (m_modified)
        return true;
    for (const CPersManufacturer* manufacturer : m_manufacturers)
        if (manufacturer->IsModified())
            return true;
    return false;
}

void CPersManager::SetModified(bool modified)
{
    // Has to be read before the flag is written. Setting the flag when something was already
    // modified sends nothing, so a run of edits notifies once; clearing it always notifies and
    // clears every manufacturer's flag too.
    const bool previous = IsModified();
    m_modified = modified;
    if (modified && previous)
        return;
    if (!modified)
        for (CPersManufacturer* manufacturer : m_manufacturers)
            manufacturer->SetModified(false);
    SendNotification(NOTIFY_MODIFIED);
}

void CPersManager::SaveModified()
{
    Log("Saving user personalities... (if modfied)");
    for (size_t i = 0; i < m_manufacturers.size(); ++i)
    {
        CPersManufacturer* manufacturer = m_manufacturers[i];
        // Factory manufacturers are passed over even when they are modified.
        if (manufacturer->GetUser() && manufacturer->IsModified())
            manufacturer->Save();
    }
}

// Writes all user manufacturers into one document, changed or not.
void CPersManager::ExportUser()
{
    const std::string path = GetExportPath();
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "no"));
    auto* root = new TiXmlElement(PersXml::kPersonalities);
    document.LinkEndChild(root);
    for (size_t i = 0; i < m_manufacturers.size(); ++i)
    {
        if (!m_manufacturers[i]->GetUser())
            continue;
        auto* element = new TiXmlElement(PersXml::kManufacturer);
        // Linking hands the element to the document, which frees it along with the rest of the
        // tree.
        root->LinkEndChild(element);
        m_manufacturers[i]->WriteExport(element);
    }
    if (path.empty() || !PersFileName::WriteFileSafely(path, PrintXmlDocument(document)))
        LogMessage("PersonalityManufacturer", "Failed to export " + path, 1);
}

// Does nothing until a hook has been set.
void CPersManager::RefreshFixtures(CPersManufacturer* manufacturer)
{
    if (refreshFixturesHook)
        refreshFixturesHook(manufacturer);
}

void CPersManager::SendNotification(uint32_t number, int64_t second)
{
    CMacro macro(EObjectType::PersManager, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    // -1 stands for no second value. A position is 0 or more, so the index sent with NOTIFY_INSERT
    // is not mistaken for it.
    if (second != -1)
        macro.SetValue2(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(second)));
    Notify(macro);
}

void CPersManager::OnMacro(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    if (IsPersonalityType(type))
    {
        // The macro's first index picks the manufacturer by its position in the whole list, both
        // groups together. An index out of range drops the macro without an answer.
        if (CPersManufacturer* manufacturer = GetManufacturer(macro.GetIndex0()))
            manufacturer->OnMacro(macro);
        return;
    }
    if (type != EObjectType::PersManager)
        return;
    CMacroBatch batch;
    OnCommand(macro, batch);
    // Only GetCount puts an answer into the batch; the other commands show their effect through
    // notifications or files, and no empty batch is sent.
    if (batch.GetCount() > 0)
        SendBatch(batch);
}

void CPersManager::OnCommand(const CMacro& macro, CMacroBatch& batch)
{
    switch (macro.GetCommand())
    {
    case ECommand::GetCount:
    {
        CMacro answer(macro);
        answer.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_manufacturers.size())));
        batch.Add(answer);
        break;
    }
    case ECommand::Clear:
        if (m_manufacturers.empty())
            break;
        DeleteAll();
        SendNotification(NOTIFY_LIST);
        break;
    case ECommand::Add:
    {
        // Created quietly, so listeners get a single NOTIFY_INSERT with the position and no
        // NOTIFY_LIST for the whole list.
        CPersManufacturer* manufacturer = CreateManufacturer(macro.GetValue().GetString(), true, true);
        manufacturer->SetState(1);
        SendNotification(NOTIFY_INSERT, IndexOf(manufacturer));
        break;
    }
    case ECommand::Remove:
    {
        const CArgument value = macro.GetValue();
        CPersManufacturer* manufacturer = nullptr;
        if (value.GetKind() == ArgumentKind::Unsigned)
        {
            // A user index equals the list position because user manufacturers come first. With 3
            // of them, 0 to 2 remove one and 3 does nothing, so this command cannot reach a
            // factory manufacturer; the search by label is limited to user ones as well.
            if (value.GetUnsigned() < GetCountUser())
                manufacturer = m_manufacturers[value.GetUnsigned()];
        }
        else if (value.GetKind() == ArgumentKind::String)
            manufacturer = FindUserManufacturer(value.GetString());
        if (manufacturer)
            RemoveManufacturer(manufacturer);
        break;
    }
    case ECommand::Copy:
    {
        CPersManufacturer* source = GetManufacturer(static_cast<int>(macro.GetValue().GetUnsigned()));
        if (!source || macro.GetValue().GetKind() != ArgumentKind::Unsigned)
            break;
        // The source pointer stays good while the list grows and is sorted, because the list moves
        // pointers and not the manufacturers themselves.
        CPersManufacturer* copy = CreateManufacturer(source->GetLabel(), false, true);
        copy->CopyFrom(*source);
        // Set once more after CopyFrom, so a copy of a factory manufacturer ends up in the user
        // group whatever CopyFrom took over.
        copy->SetUser(true, false);
        break;
    }
    case 347:
        SaveModified();
        break;
    case 576:
        ExportUser();
        break;
    default:
        break;
    }
}

// Built from the manufacturers' own digests in list order; the folders, the version and the
// modified flag do not go into it.
CDigest CPersManager::ComputeDigest()
{
    CDigestBuilder builder;
    for (CPersManufacturer* manufacturer : m_manufacturers)
        builder.AddDigest(manufacturer->GetDigest());
    return builder.GetDigest();
}
