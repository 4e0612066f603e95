#pragma once
#include "engine/EnginePart.h"

class CFixtureLookup;
class CFixtureSub;
class CSelectionFixture;

// One selected fixture or sub-fixture. Object type SelectionFixtureItem,
// addressed by its position in the selection; its digest is that of its
// fixture's label.
//
// Engine thread only.
class CSelectionFixtureItem : public CEnginePart
{
public:
    CSelectionFixtureItem(CSelectionFixture* selection, CFixtureLookup* fixtures);

    void OnMacro(const CMacro& macro) override;
    CDigest ComputeDigest() override;

    CFixtureSub* GetFixture() const { return m_fixture; }
    // Stores the fixture without a report.
    void SetFixture(CFixtureSub* fixture) { m_fixture = fixture; }
    void Notify(uint32_t number);
    using CEnginePart::Notify;

private:
    CSelectionFixture* m_selection;
    CFixtureLookup* m_fixtures;
    CFixtureSub* m_fixture = nullptr;
};
