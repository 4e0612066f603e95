/*
 * Loads the gobo libraries at construction and answers lookups by key, prefix, folder name or
 * position. A key is resolved in two steps, first the library through m_byPrefix, then the gobo
 * through that library's own name index. The libraries own the gobos; the index and the three
 * built-in pointers only refer to them, which works because the list stays unchanged after Load.
 */
#include "proxy/libraries/PrxGoboManager.h"

#include "engine/libraries/GoboFolders.h"
#include "utils/log/LogMessage.h"
#include "utils/text/CompareNoCase.h"

#include <cstdio>

CPrxGoboManager::CPrxGoboManager(CProxy* hub, const std::string& resourceFolder)
    : m_hub(hub)
{
    Load(GoboFolderOf(resourceFolder));
}

CPrxGoboManager::~CPrxGoboManager()
{
    // The pointers into the libraries are cleared before the libraries are deleted.
    m_open = m_closed = m_unknown = nullptr;
    m_byPrefix.clear();
    while (!m_libraries.empty())
        m_libraries.pop_back();
}

void CPrxGoboManager::Load(const std::string& goboFolder)
{
    std::vector<std::string> entries = ListGoboLibraries(goboFolder);
    if (entries.size() > kMaxGoboLibraries)
        entries.resize(kMaxGoboLibraries);
    for (const std::string& entry : entries) {
        m_libraries.push_back(std::make_unique<CPrxGoboLibrary>(this, entry));
        // On a repeated prefix the first library keeps the entry. The later one can be reached by
        // position or folder name, but not through a gobo key.
        m_byPrefix.emplace(UpperCaseName(m_libraries.back()->GetPrefix()), m_libraries.back().get());
    }

    // This has to follow the loop, since FindLibrary searches the index filled there. Without such
    // a library, or without one of the names in it, the pointer concerned stays null, so users of
    // the three getters must allow for null.
    if (const CPrxGoboLibrary* builtIn = FindLibrary("GB_")) {
        m_open = builtIn->FindGobo("OPEN");
        m_closed = builtIn->FindGobo("CLOSED");
        m_unknown = builtIn->FindGobo("UNKNOWN");
    }

    char text[64];
    std::snprintf(text, sizeof text, "%u libraries loaded", unsigned(m_libraries.size()));
    LogMessage("PrxGoboManager", text, 1);
}

int CPrxGoboManager::GetLibraryIndex(const CPrxGoboLibrary* library) const
{
    for (size_t index = 0; index < m_libraries.size(); ++index)
        if (m_libraries[index].get() == library)
            return static_cast<int>(index);
    return -1;
}

CPrxGoboLibrary* CPrxGoboManager::FindLibrary(const std::string& prefix) const
{
    const auto found = m_byPrefix.find(UpperCaseName(prefix));
    return found == m_byPrefix.end() ? nullptr : found->second;
}

CPrxGoboLibrary* CPrxGoboManager::FindLibraryByFolder(const std::string& name) const
{
    for (const auto& library : m_libraries)
        if (CompareNoCase(library->GetName(), name) == 0)
            return library.get();
    return nullptr;
}

CPrxGobo* CPrxGoboManager::FindGobo(const std::string& key) const
{
    std::string libraryPart;
    std::string goboPart;
    SplitGoboKey(key, libraryPart, goboPart);
    // Both lookups upper-case their text, so the key may be in any letter case. An unknown library
    // part gives null without a search of the other libraries.
    const CPrxGoboLibrary* library = FindLibrary(libraryPart);
    return library ? library->FindGobo(goboPart) : nullptr;
}

std::string CPrxGoboManager::GetGoboKey(const CPrxGobo* gobo) const
{
    return gobo ? gobo->GetKey() : std::string();
}
