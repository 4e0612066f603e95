#pragma once
#include "proxy/Subject.h"

#include <cstdint>
#include <string>

class CMacro;
class CPrxFixtureManager;
class CPrxFixtureSub;
class CPrxSelectionFixture;

// One item of the fixture selection's mirror: the label of the fixture the
// engine item names and the fixture proxy that label finds. Its digest is
// the SHA-1 of that fixture proxy's label (of the empty text while there is
// none), as the engine computes it for its item, so a digest report tells
// whether the label must be asked for again.
//
// Observers hear NOTIFY_UNKNOWN when the item finds another fixture proxy.
//
// User-interface thread only.
class CPrxSelectionFixtureItem : public CSubject
{
public:
    CPrxSelectionFixtureItem(CPrxSelectionFixture* selection, CPrxFixtureManager* fixtures);

    // A macro of object type SelectionFixtureItem addressed to this item.
    void OnMacro(const CMacro& macro);
    // Looks the fixture proxy up again by the stored label.
    void Resolve();
    // Lets go of the fixture proxy, which is going away; tells no one.
    void DropFixture() { m_fixture = nullptr; }

    CPrxFixtureSub* GetFixture() const { return m_fixture; }
    const std::string& GetLabel() const { return m_label; }

    CDigest ComputeDigest() override;
    // The selection is stale as soon as one of its items is.
    void Invalidate() override;

private:
    void AskLabel(const CMacro& address);

    CPrxFixtureSub* m_fixture = nullptr;
    CPrxFixtureManager* m_fixtures;
    CPrxSelectionFixture* m_selection;
    std::string m_label;
};
