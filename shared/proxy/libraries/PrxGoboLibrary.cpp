/*
 * Reads one gobo folder into an ordered list that owns the entries and a name index that points
 * into it. Loading happens once, in the constructor, and the list does not change until
 * destruction, which keeps the raw pointers in the index valid.
 */
#include "proxy/libraries/PrxGoboLibrary.h"

#include "engine/libraries/GoboFolders.h"
#include "proxy/libraries/PrxGoboManager.h"
#include "utils/text/FolderListing.h"

CPrxGoboLibrary::CPrxGoboLibrary(CPrxGoboManager* manager, const std::string& folder)
    : CBaseGoboLibrary(folder)
    , m_manager(manager)
{
    // The manager adds this library to its list only after construction, so GetIndex would still
    // give -1 during Load.
    Load();
}

CPrxGoboLibrary::~CPrxGoboLibrary()
{
    // The index goes first because its pointers refer to the gobos deleted below.
    m_byName.clear();
    while (!m_gobos.empty())
        m_gobos.pop_back();
}

void CPrxGoboLibrary::Load()
{
    if (GetFolder().empty())
        return;
    // A folder whose library text is missing stays an empty library; its images are not listed.
    if (ReadLibraryText() == ETextResult::Missing)
        return;
    std::vector<std::string> images = ListGoboImages(GetFolder());
    // Sorting comes before the cut, so the limit drops the last entries in sort order: of 2050
    // images the final two are left out.
    SortFolderEntries(images);
    if (images.size() > kMaxGobosPerLibrary)
        images.resize(kMaxGobosPerLibrary);
    m_gobos.reserve(images.size());
    for (const std::string& path : images) {
        m_gobos.push_back(std::make_unique<CPrxGobo>(path, this));
        // emplace keeps the first entry for a name. If "star" and "Star" both occur, FindGobo
        // returns the earlier one and the later is reached only by position.
        m_byName.emplace(UpperCaseName(m_gobos.back()->GetName()), m_gobos.back().get());
    }
}

int CPrxGoboLibrary::GetGoboIndex(const CPrxGobo* gobo) const
{
    for (size_t index = 0; index < m_gobos.size(); ++index)
        if (m_gobos[index].get() == gobo)
            return static_cast<int>(index);
    return -1;
}

int CPrxGoboLibrary::GetIndex() const
{
    return m_manager ? m_manager->GetLibraryIndex(this) : -1;
}

CPrxGobo* CPrxGoboLibrary::FindGobo(const std::string& name) const
{
    const auto found = m_byName.find(UpperCaseName(name));
    return found == m_byName.end() ? nullptr : found->second;
}
