/*
 * Takes a gobo library's name from its folder path and its prefix and label from the folder's text
 * file.
 */
#include "engine/libraries/BaseGoboLibrary.h"

#include "utils/text/TextFiles.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

CBaseGoboLibrary::CBaseGoboLibrary(std::string folder)
    : m_folder(std::move(folder))
{
}

std::string CBaseGoboLibrary::GetName() const
{
    // "gobos/Stars" gives "Stars"; a path that ends in a slash gives an empty name.
    const std::size_t slash = m_folder.rfind('/');
    return slash == std::string::npos ? m_folder : m_folder.substr(slash + 1);
}

CBaseGoboLibrary::ETextResult CBaseGoboLibrary::ReadLibraryText()
{
    const std::string path = m_folder + "/library.txt";
    // With the error code, a failed check counts as Missing instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return ETextResult::Missing;
    std::vector<std::string> lines;
    ReadTextLines(path, lines);
    if (lines.size() < 2)
        return ETextResult::TooShort;
    m_prefix = lines[0];
    ExtractQuotedValue(m_prefix);
    m_label = lines[1];
    ExtractQuotedValue(m_label);
    return ETextResult::Read;
}
