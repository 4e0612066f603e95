/*
 * Lists the libraries and images of the gobo folder in a fixed, sorted order and takes gobo keys
 * apart. The functions keep no state; an empty folder path passes through as an empty result.
 */
#include "engine/libraries/GoboFolders.h"

#include "utils/text/CompareNoCase.h"
#include "utils/text/FolderListing.h"

std::string GoboFolderOf(const std::string& resourceFolder)
{
    if (resourceFolder.empty())
        return std::string();
    return resourceFolder + "/glyphs/gobo";
}

std::vector<std::string> ListGoboLibraries(const std::string& goboFolder)
{
    std::vector<std::string> entries;
    if (goboFolder.empty())
        return entries;
    ListFolderEntries(goboFolder, "*.*", entries, false);
    SortFolderEntries(entries);
    return entries;
}

std::vector<std::string> ListGoboImages(const std::string& libraryFolder)
{
    std::vector<std::string> images;
    // Sorting within the pattern's own group keeps the groups apart: "b.bmp" comes before "a.gif".
    for (const char* pattern : {"*.bmp", "*.gif", "*.jpg"}) {
        std::vector<std::string> group;
        ListFolderEntries(libraryFolder, pattern, group, true);
        SortFolderEntries(group);
        images.insert(images.end(), group.begin(), group.end());
    }
    return images;
}

void SplitGoboKey(const std::string& key, std::string& libraryPart, std::string& goboPart)
{
    const std::size_t underscore = key.find('_');
    if (underscore == std::string::npos) {
        libraryPart.clear();
        goboPart = key;
        return;
    }
    // Only the first underscore splits, so "AB_Star_2" gives "AB_" and "Star_2", and a gobo name
    // may hold underscores itself.
    libraryPart = key.substr(0, underscore + 1);
    goboPart = key.substr(underscore + 1);
}

std::string UpperCaseName(const std::string& text)
{
    return NoCaseKey(text);
}
