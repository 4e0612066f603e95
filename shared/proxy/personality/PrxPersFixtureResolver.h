#pragma once
#include "proxy/fixtures/PrxFixturePersonality.h"

class CPrxPersManager;

// Reads the personality text and user flag the engine reports for a fixture
// into a reference over the manager mirror's manufacturers, models and
// modes (names compared ignoring letter case, nothing loaded). Every text
// gives a reference: one whose mirrors are not there yet keeps the text and
// binds them later.
//
// User-interface thread only.
class CPrxPersFixtureResolver : public CPrxPersonalityResolver
{
public:
    explicit CPrxPersFixtureResolver(const CPrxPersManager* manager) : m_manager(manager) {}

    std::unique_ptr<CPrxFixturePersonality> FromText(const std::string& text, bool user) const override;

private:
    const CPrxPersManager* m_manager;
};
