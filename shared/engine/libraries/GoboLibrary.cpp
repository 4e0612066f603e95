/*
 * Reads one gobo folder into an owned list and an index by upper-cased name. Load fills both
 * together, and FindGobo answers from the index alone.
 */
#include "engine/libraries/GoboLibrary.h"

#include "engine/libraries/GoboFolders.h"
#include "utils/log/LogMessage.h"

#include <cstdio>

namespace {

const char* const kLogSource = "GoboLibrary";

} // namespace

CGoboLibrary::CGoboLibrary(CGoboManager* manager, const std::string& folder)
    : CBaseGoboLibrary(folder)
    , m_manager(manager)
{
}

CGoboLibrary::~CGoboLibrary()
{
    // The index points into the list, so it is emptied before the gobos go.
    m_byName.clear();
    while (!m_gobos.empty())
        m_gobos.pop_back();
}

void CGoboLibrary::Load()
{
    if (GetFolder().empty())
        return;
    m_byName.clear();
    m_gobos.clear();

    switch (ReadLibraryText()) {
    // Without the text file the library stays empty; a text that is too short still lets the
    // images load.
    case ETextResult::Missing:
        LogMessage(kLogSource, "Could not find corresponding \"library.txt\".", 1);
        return;
    case ETextResult::TooShort:
        LogMessage(kLogSource, "Error reading \"library.txt\".", 1);
        break;
    case ETextResult::Read:
        break;
    }

    std::vector<std::string> images = ListGoboImages(GetFolder());
    if (images.size() > kMaxGobosPerLibrary) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "The maximum number of gobos loaded per library is %i.\nTherefor one or more gobos are not "
                      "loaded from \"",
                      int(kMaxGobosPerLibrary));
        LogMessage(kLogSource, text + GetFolder() + "\".", 1);
        // The list is already in group order, so the cut falls on the last files, the jpg group
        // first.
        images.resize(kMaxGobosPerLibrary);
    }
    m_gobos.reserve(images.size());
    for (const std::string& path : images) {
        m_gobos.push_back(std::make_unique<CGobo>(path, this));
        // emplace keeps an entry that is already there: of "Star.bmp" and "star.gif" the bmp is
        // found.
        m_byName.emplace(UpperCaseName(m_gobos.back()->GetName()), m_gobos.back().get());
    }
}

CGobo* CGoboLibrary::FindGobo(const std::string& name) const
{
    const auto found = m_byName.find(UpperCaseName(name));
    return found == m_byName.end() ? nullptr : found->second;
}
