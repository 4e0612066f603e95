/*
 * Loads the gobo libraries and resolves keys in two steps, first the library by prefix, then the
 * gobo by name. Load drops the old libraries, reads the new ones in folder order and then picks
 * the built-in open and closed gobos, so pointers from before a Load do not outlive it.
 */
#include "engine/libraries/GoboManager.h"

#include "engine/libraries/GoboFolders.h"
#include "utils/log/LogMessage.h"

#include <cstdio>
#include <utility>

namespace {

const char* const kLogSource = "GoboManager";
const char* const kStandard = "Standard";

} // namespace

CGoboManager::CGoboManager(std::string resourceFolder)
    : m_goboFolder(GoboFolderOf(resourceFolder))
{
}

CGoboManager::~CGoboManager()
{
    DeleteLibraries();
}

void CGoboManager::DeleteLibraries()
{
    // These pointers and the index refer into the libraries, so they are cleared before the
    // libraries are deleted.
    m_open = nullptr;
    m_closed = nullptr;
    m_byPrefix.clear();
    while (!m_libraries.empty())
        m_libraries.pop_back();
}

void CGoboManager::Load()
{
    LogMessage(kLogSource, "Loading gobos from \"" + m_goboFolder + "\"", 1);
    DeleteLibraries();

    std::vector<std::string> entries = ListGoboLibraries(m_goboFolder);
    if (entries.size() > kMaxGoboLibraries) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "The maximum number of gobo libaries is %i.\nTherefor one or more libaries are not loaded "
                      "from \"",
                      int(kMaxGoboLibraries));
        LogMessage(kLogSource, text + m_goboFolder + "\".", 1);
        entries.resize(kMaxGoboLibraries);
    }

    for (const std::string& entry : entries) {
        auto library = std::make_unique<CGoboLibrary>(this, entry);
        library->Load();
        // The prefix is known only once the library has read its text. With equal prefixes the
        // earlier library keeps the entry; the later one can still be reached by index.
        m_byPrefix.emplace(UpperCaseName(library->GetPrefix()), library.get());
        m_libraries.push_back(std::move(library));
    }

    for (const auto& library : m_libraries) {
        // The library name must match in letter case, the gobo names need not. The search ends at
        // the first such library even if it lacks one of the two, whose pointer then stays null.
        if (library->GetName() == kStandard) {
            m_closed = library->FindGobo("closed");
            m_open = library->FindGobo("OPEN");
            break;
        }
    }

    char text[96];
    std::snprintf(text, sizeof text, "%u libraries loaded (%u gobos)", unsigned(m_libraries.size()),
                  unsigned(GetCountGobo()));
    LogMessage(kLogSource, text, 1);
}

CGobo* CGoboManager::FindGobo(const std::string& key) const
{
    std::string libraryPart;
    std::string goboPart;
    // "AB_Star" asks the library with prefix "AB_" for "Star"; a key without an underscore asks
    // the one with an empty prefix.
    SplitGoboKey(key, libraryPart, goboPart);
    const CGoboLibrary* library = FindLibrary(libraryPart);
    return library ? library->FindGobo(goboPart) : nullptr;
}

CGoboLibrary* CGoboManager::FindLibrary(const std::string& prefix) const
{
    const auto found = m_byPrefix.find(UpperCaseName(prefix));
    return found == m_byPrefix.end() ? nullptr : found->second;
}

CGobo* CGoboManager::FindStandardOpenGobo() const
{
    for (const auto& library : m_libraries) {
        if (library->GetName() == kStandard)
            return library->FindGobo("OPEN");
    }
    return nullptr;
}

size_t CGoboManager::GetCountGobo() const
{
    size_t count = 0;
    for (const auto& library : m_libraries)
        count += library->GetCountGobo();
    return count;
}
