/*
 * Forms the key that finds a gobo: library prefix plus gobo name, upper-cased; without a library,
 * the name alone.
 */
#include "engine/libraries/Gobo.h"

#include "engine/libraries/GoboFolders.h"
#include "engine/libraries/GoboLibrary.h"

CGobo::CGobo(const std::string& path, CGoboLibrary* library)
    : m_file(path)
    , m_library(library)
{
}

std::string CGobo::GetKey() const
{
    return UpperCaseName((m_library ? m_library->GetPrefix() : std::string()) + GetName());
}
