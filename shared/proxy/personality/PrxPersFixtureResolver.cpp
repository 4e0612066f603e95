/*
 * Reads the text into a reference and also passes the raw text on, so it can still be shown
 * without a model mirror.
 */
#include "proxy/personality/PrxPersFixtureResolver.h"

#include "proxy/personality/PrxPersFixturePersonality.h"

std::unique_ptr<CPrxFixturePersonality> CPrxPersFixtureResolver::FromText(const std::string& text, bool user) const
{
    CPrxPersReference reference;
    reference.SetText(text, m_manager, user);
    return std::make_unique<CPrxPersFixturePersonality>(reference, text, user);
}
