/*
 * Derives a gobo's key and position from the library it belongs to; neither is stored.
 */
#include "proxy/libraries/PrxGobo.h"

#include "engine/libraries/GoboFolders.h"
#include "proxy/libraries/PrxGoboLibrary.h"

CPrxGobo::CPrxGobo(const std::string& path, CPrxGoboLibrary* library)
    : m_file(path)
    , m_library(library)
{
}

std::string CPrxGobo::GetKey() const
{
    // Prefix "GB_" and name "open" give "GB_OPEN".
    return m_library ? UpperCaseName(m_library->GetPrefix() + GetName()) : std::string();
}

int CPrxGobo::GetIndex() const
{
    return m_library ? m_library->GetGoboIndex(this) : -1;
}
