/*
 * Holds the one installed links pointer, which it does not own.
 */
#include "gui/windows/options/OptionsLinks.h"

namespace {

COptionsLinks* g_links = nullptr;

} // namespace

void COptionsLinks::Install(COptionsLinks* links)
{
    g_links = links;
}

COptionsLinks* COptionsLinks::Get()
{
    return g_links;
}
