#pragma once
#include "proxy/Subject.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMacro;
class CMacroBatch;
class CPrxFixtureManager;
class CPrxFixtureSub;
class CPrxProgrammer;
class CPrxProgrammerChange;

// The mirror of one programmer stream: the fixture proxy it stands for and
// one change proxy per engine change, position for position. A count takes
// surplus change proxies from the front, so the ones kept take over the
// data of the engine's changes at their new positions.
//
// Observers hear NOTIFY_FIXTURE when the fixture proxy changed or went away
// and NOTIFY_LIST when the number of changes changed.
//
// User-interface thread only.
class CPrxProgrammerStream : public CSubject
{
public:
    CPrxProgrammerStream(CPrxProgrammer* programmer, CPrxFixtureManager* fixtures);
    // Deletes the change proxies, the last first.
    ~CPrxProgrammerStream() override;

    // Macros of object types ProgrammerStream and ProgrammerChange; requests
    // are sent at once.
    void OnMacro(const CMacro& macro);
    // The same, with the requests added to the batch.
    void HandleMacro(const CMacro& macro, CMacroBatch& requests);

    uint32_t GetCount() const { return static_cast<uint32_t>(m_changes.size()); }
    CPrxProgrammerChange* GetChange(uint32_t position) const;
    int32_t FindChangeIndex(uint32_t attribute) const;
    CPrxFixtureSub* GetFixture() const { return m_fixture; }
    CPrxProgrammer* GetProgrammer() const { return m_programmer; }

    // Lets go of the fixture proxy and notifies NOTIFY_FIXTURE; nothing when
    // the stream does not show it.
    bool DropFixture(const CSubject* fixture);

private:
    void Resize(const CMacro& macro, uint32_t count, CMacroBatch& requests);

    std::vector<std::unique_ptr<CPrxProgrammerChange>> m_changes;
    CPrxProgrammer* m_programmer;
    CPrxFixtureManager* m_fixtures;
    CPrxFixtureSub* m_fixture = nullptr;
};
