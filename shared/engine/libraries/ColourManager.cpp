/*
 * Refreshes the factory colour files, reads the colour libraries from XML and finds colours by
 * label across them. Loading runs from BeginLoad through the Factory and User files to EndLoad,
 * either in one go by Load or as steps of a queue by QueueLoad; both paths meet in ReadDocument.
 * While m_loading is set, Reindex does nothing, so the label index is built once at the end. The
 * mutex guards the library lists and that index, and functions that take it must not be called
 * with it held.
 */
#include "engine/libraries/ColourManager.h"

#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "engine/libraries/GoboFolders.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"
#include "utils/system/VersionFile.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/FolderListing.h"
#include "utils/text/XmlLoadQueue.h"
#include "utils/text/XmlLoading.h"
#include "utils/text/XmlParseJob.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const kLogSource = "ColourManager";

void Log(const std::string& text)
{
    LogMessage(kLogSource, text, 1);
}

// The XML files of a folder, by file name.
std::vector<std::string> ListXmlFiles(const std::string& folder)
{
    std::vector<std::string> files;
    ListFolderEntries(folder, "*.xml", files, true);
    SortFolderEntries(files);
    return files;
}

bool MakeFolder(const fs::path& folder)
{
    std::error_code ec;
    // The error code overloads report a failure through ec instead of throwing.
    if (fs::is_directory(folder, ec))
        return true;
    fs::create_directories(folder, ec);
    // The folder is looked up again, so success means that it is really there.
    if (ec || !fs::is_directory(folder, ec)) {
        Log("Failed to create directory: " + folder.string());
        return false;
    }
    return true;
}

} // namespace

CColourManager::CColourManager(CEnginePart* parent, const CLibraryHost& host)
    : CEnginePart(parent, EObjectType::ColourManager)
{
    if (!host.commonDirectory.empty())
        m_colourFolder = host.commonDirectory + "/Colours";
    if (!host.resourceDirectory.empty()) {
        m_resourceFolder = host.resourceDirectory + "/colours";
        // The lower-case name is tried first and the capitalised one second, which matters where
        // file names are case-sensitive.
        std::error_code ec;
        if (!fs::exists(m_resourceFolder, ec))
            m_resourceFolder = host.resourceDirectory + "/Colours";
    }
    if (!m_colourFolder.empty())
        RefreshFactory(host.version);
}

CColourManager::~CColourManager()
{
    // Libraries and palettes are deleted here rather than with the members, because each library
    // asks this manager for its position as it goes.
    Clear();
    while (!m_palettes.empty())
        m_palettes.pop_back();
    SendNotification(NOTIFY_RELEASE);
}

void CColourManager::RefreshFactory(const CVersionNumber& version)
{
    CVersionFile versionFile(m_colourFolder, version);
    if (!versionFile.IsOlderThanProgram())
        return;

    // The factory folder is emptied only when there is something to fill it
    // with: a missing resource folder leaves the libraries the desk has.
    std::error_code ec;
    if (m_resourceFolder.empty() || !fs::is_directory(m_resourceFolder, ec)) {
        Log("Failed to list directory: " + m_resourceFolder);
        return;
    }
    const std::vector<std::string> files = ListXmlFiles(m_resourceFolder);
    if (files.empty()) {
        Log("No colour files to copy from " + m_resourceFolder);
        return;
    }

    Log("Copying files from " + m_resourceFolder);
    MakeFolder(m_colourFolder);
    // Only created here; the copy below writes to the factory folder alone.
    MakeFolder(fs::path(m_colourFolder) / "User");
    // "version.txt" is written after the last file arrived; a copy that fails
    // leaves the old version, so the next start copies again.
    versionFile.RefreshFactory([&files](const fs::path& factory) {
        // A failed file does not stop the others from being copied, but it makes the whole result
        // false.
        bool complete = true;
        for (const std::string& file : files) {
            std::error_code copyError;
            const fs::path source(file);
            fs::copy_file(source, factory / source.filename(), fs::copy_options::overwrite_existing, copyError);
            if (copyError) {
                Log("Failed to copy file: " + file);
                complete = false;
            }
        }
        return complete;
    });
}

void CColourManager::Load()
{
    if (!BeginLoad())
        return;
    // Nothing is cleared first: libraries already held stay, and colours read for a known label
    // are appended to that library.
    for (const std::string& file : ListLibraryFiles())
        LoadFile(file);
    EndLoad();
}

void CColourManager::QueueLoad(CXmlLoadQueue& queue)
{
    // Folders are listed when this step runs, not when it is queued. The steps keep this manager
    // and the queue by address, so both must live until the last one has run.
    queue.AddStep([this, &queue] {
        if (!BeginLoad())
            return;
        SXmlLimits limits;
        limits.maxBytes = kXmlLibraryMaxBytes;
        for (const std::string& file : ListLibraryFiles())
            queue.AddFile(
                file, limits,
                [this, file](std::unique_ptr<TiXmlDocument> document, const std::string& reason) {
                    ReadDocument(file, document.get(), reason);
                },
                [file] { Log("Reading the file aside: " + file); });
        // Queued behind the files, so that the index is built and listeners are told after the
        // documents have been read.
        queue.AddStep([this] { EndLoad(); });
    });
}

bool CColourManager::BeginLoad()
{
    if (m_colourFolder.empty())
        return false;
    Log("Loading from \"" + m_colourFolder + "\"");
    // Stays set across all files until EndLoad; with the queue that spans several steps.
    m_loading = true;
    return true;
}

std::vector<std::string> CColourManager::ListLibraryFiles() const
{
    std::vector<std::string> files;
    // Factory comes before User, and the index keeps the first colour of a label. If both hold a
    // "Red" and no libraries were there before, a search for "red" finds the factory one.
    for (const char* group : {"Factory", "User"})
        for (const std::string& file : ListXmlFiles(m_colourFolder + "/" + group))
            files.push_back(file);
    return files;
}

void CColourManager::EndLoad()
{
    // Has to be cleared before Reindex, which would otherwise return without building anything.
    m_loading = false;
    {
        // The block releases the mutex before CountColours below locks it again; one thread must
        // not hold it twice.
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        Reindex();
    }

    char text[96];
    std::snprintf(text, sizeof text, "%u families loaded (%u colours)", unsigned(m_libraries.size()),
                  unsigned(CountColours()));
    Log(text);
    SendNotification(NOTIFY_LIST);
}

void CColourManager::LoadFile(const std::string& path)
{
    // The label index is built once, after the file: building it after every
    // colour made a file of many colours take seconds to read.
    if (m_loading) {
        // Within a load EndLoad builds the index, so only the file is read here.
        ReadFile(path);
        return;
    }
    m_loading = true;
    ReadFile(path);
    m_loading = false;
    // Taken only now, because reading the file locks the mutex itself for each library and colour
    // it adds.
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    Reindex();
}

void CColourManager::ReadFile(const std::string& path)
{
    SXmlLimits limits;
    limits.maxBytes = kXmlLibraryMaxBytes;
    std::string reason;
    const std::unique_ptr<TiXmlDocument> document = LoadXmlDocument(path, limits, std::string(), &reason);
    ReadDocument(path, document.get(), reason);
}

void CColourManager::ReadDocument(const std::string& path, const TiXmlDocument* document, const std::string& reason)
{
    // Both loading paths report a file that could not be read through this one place.
    if (!document) {
        Log("Error loading file \"" + path + "\", error = \"" + reason + "\"");
        return;
    }

    const TiXmlNode* show = nullptr;
    // Takes the first top-level node named "show"; a document without one adds nothing and is not
    // logged.
    for (const TiXmlNode* node = document->FirstChild(); node; node = node->NextSibling()) {
        if (std::strcmp(node->Value(), "show") == 0) {
            show = node;
            break;
        }
    }
    if (!show)
        return;

    // The libraries by label, as FindLibraryUnlocked would find them (the
    // first of a label wins): a file of many libraries costs a lookup each,
    // not a pass over all the libraries read before it.
    std::unordered_map<std::string, CColourLibrary*> byLabel;
    for (const auto& library : m_libraries)
        byLabel.emplace(UpperCaseName(library->GetLabel()), library.get());

    // One colour for the whole file: a colour text that cannot be read keeps
    // the last one read.
    CColourRgba colour(0, 0, 0, 255);
    for (const TiXmlNode* section = show->FirstChild(); section; section = section->NextSibling()) {
        // Other sections are skipped, and several "libraries" sections are read one after the
        // other. Inside, element names are not checked: each child is a library and each of its
        // children a colour.
        if (std::strcmp(section->Value(), "libraries") != 0)
            continue;
        for (const TiXmlElement* element = section->FirstChildElement(); element;
             element = element->NextSiblingElement()) {
            const char* label = element->Attribute("label");
            const char* palette = element->Attribute("palette");
            // A missing label counts as an empty one, so unlabelled libraries that are not
            // palettes share a single library.
            const std::string libraryLabel = label ? label : "";
            const bool isPalette = palette && std::strcmp(palette, "true") == 0;

            const auto found = byLabel.find(UpperCaseName(libraryLabel));
            CColourLibrary* library = found == byLabel.end() ? nullptr : found->second;
            if (!library) {
                // Palettes never enter the map, so two new palettes of the same label become two
                // separate objects.
                auto made = std::make_unique<CColourLibrary>(this, libraryLabel, isPalette);
                library = made.get();
                // Palettes are kept apart and are not found by label.
                if (!isPalette)
                    byLabel.emplace(UpperCaseName(libraryLabel), library);
                // Held just for the append and released at the end of this block, since AddColour
                // below takes the same mutex.
                std::unique_lock<std::shared_mutex> lock(m_mutex);
                (isPalette ? m_palettes : m_libraries).push_back(std::move(made));
            }
            for (const TiXmlElement* item = element->FirstChildElement(); item; item = item->NextSiblingElement()) {
                const char* colourLabel = item->Attribute("label");
                // An element without text also keeps the last colour: after a red one it is stored
                // as red.
                if (const char* text = item->GetText())
                    colour.ParseText(text);
                // An empty label makes the library choose a free one. Quiet, as EndLoad sends one
                // notification for the whole load.
                library->AddColour(colourLabel ? colourLabel : "", colour, true);
            }
        }
    }
}

void CColourManager::Reindex()
{
    // Without this, appending 1000 colours one by one to an empty list would enter 500500 labels
    // instead of 1000.
    if (m_loading)
        return;
    // The caller must hold the mutex exclusively, because readers search this map under the shared
    // lock.
    m_byLabel.clear();
    for (const auto& library : m_libraries)
        for (size_t index = 0; index < library->GetColourCount(); ++index) {
            CColourItem* colour = library->GetColour(index);
            // The first colour of a label stays, by library order and then by position. Labels are
            // stored in upper case to make the search ignore letter case, and palettes are left
            // out.
            m_byLabel.emplace(UpperCaseName(colour->GetLabel()), colour);
        }
}

CColourLibrary* CColourManager::GetLibrary(int index) const
{
    // The sign is tested before the cast, so a negative index gives null rather than a huge
    // position.
    return index >= 0 && static_cast<size_t>(index) < m_libraries.size() ? m_libraries[size_t(index)].get()
                                                                           : nullptr;
}

int CColourManager::GetLibraryIndex(const CColourLibrary* library) const
{
    for (size_t index = 0; index < m_libraries.size(); ++index)
        if (m_libraries[index].get() == library)
            return static_cast<int>(index);
    return -1;
}

std::string CColourManager::MakeLibraryLabel() const
{
    // With "Library01" and "library02" present the result is "Library03". The loop ends because n
    // libraries can block at most n numbers.
    for (int number = 1;; ++number) {
        char label[32];
        std::snprintf(label, sizeof label, "%s%02i", "Library", number);
        if (!FindLibraryUnlocked(label))
            return label;
    }
}

void CColourManager::Clear()
{
    std::vector<std::unique_ptr<CColourLibrary>> removed;
    {
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        // The swap empties the list, so the Reindex that follows drops the index's pointers before
        // the colours are deleted. Palettes are not touched.
        removed.swap(m_libraries);
        Reindex();
    }
    // Deleted last first and with the mutex released, because each library sends a notification as
    // it goes. By then it is off the list and reports position -1.
    while (!removed.empty())
        removed.pop_back();
    SendNotification(NOTIFY_LIST);
}

CColourLibrary* CColourManager::AddLibrary()
{
    auto library = std::make_unique<CColourLibrary>(this, MakeLibraryLabel(), false);
    CColourLibrary* added = library.get();
    {
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        // No reindex follows, as a new library has no colours to find.
        m_libraries.push_back(std::move(library));
    }
    SendNotification(NOTIFY_LIST);
    return added;
}

CColourLibrary* CColourManager::FindLibraryUnlocked(const std::string& label) const
{
    // Takes no lock, so that FindLibrary can call it while holding the mutex.
    for (const auto& library : m_libraries)
        if (CompareNoCase(library->GetLabel(), label) == 0)
            return library.get();
    return nullptr;
}

CColourLibrary* CColourManager::FindLibrary(const std::string& label) const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    return FindLibraryUnlocked(label);
}

CColourItem* CColourManager::FindColour(const std::string& label) const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    const auto found = m_byLabel.find(UpperCaseName(label));
    // The pointer is used after the lock is gone, so it is good only until that colour is removed
    // or its library cleared.
    return found == m_byLabel.end() ? nullptr : found->second;
}

CColourRgba CColourManager::GetColourByLabel(const std::string& text) const
{
    {
        // The colour is copied out while the lock is held, so the caller keeps no pointer into a
        // library.
        std::shared_lock<std::shared_mutex> lock(m_mutex);
        const auto found = m_byLabel.find(UpperCaseName(text));
        if (found != m_byLabel.end())
            return found->second->GetColour();
    }
    // No colour bears the text as its label, so it is read as a colour value; text that cannot be
    // read leaves opaque black.
    CColourRgba colour(0, 0, 0, 255);
    colour.ParseText(text);
    return colour;
}

size_t CColourManager::CountColours() const
{
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    size_t count = 0;
    for (const auto& library : m_libraries)
        count += library->GetColourCount();
    return count;
}

void CColourManager::SendNotification(uint32_t number)
{
    CMacro macro(GetObjectType(), ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    Notify(macro);
}

void CColourManager::OnMacro(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    if (type == EObjectType::ColourLibrary || type == EObjectType::Colour) {
        // Index 0 picks the library, which handles the rest. An index outside the list is dropped
        // without a reply, and palettes cannot be reached this way.
        if (CColourLibrary* library = GetLibrary(macro.GetIndex0()))
            library->OnMacro(macro);
        return;
    }
    if (type != EObjectType::ColourManager)
        return;

    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        // Counts the libraries, not their colours; palettes are not included.
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_libraries.size())));
        break;
    case ECommand::Clear:
        Clear();
        break;
    case ECommand::Add:
        AddLibrary();
        break;
    default:
        break;
    }
}
