#pragma once
#include "proxy/Subject.h"
#include "proxy/personality/PrxPersFixtureResolver.h"

#include <cstdint>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CObserver;
class CProxyPersonality;
class CPrxPersManufacturer;
class CWatchSet;

// The user interface's mirror of the personality library: one manufacturer
// mirror per engine manufacturer, at the engine's positions (the user
// manufacturers first, then the factory ones, each group by label). It
// learns the list only from the engine: a list notification makes it ask the
// count, the count reply grows or shrinks the list and has every
// manufacturer mirror compare its digest with the engine's. It hands every
// personality macro to the manufacturer mirror it addresses and ticks them
// every frame. User-interface thread only.
class CPrxPersManager : public CSubject
{
public:
    // The hub may be null: then nothing is sent. Sends nothing itself.
    explicit CPrxPersManager(CProxyPersonality* hub);
    // Tells the observers NOTIFY_RELEASE, then deletes the manufacturer
    // mirrors, last first.
    ~CPrxPersManager() override;

    // Null when out of range (negative positions included).
    CPrxPersManufacturer* GetManufacturer(int position) const;
    uint32_t GetCountManufacturer() const { return static_cast<uint32_t>(m_manufacturers.size()); }
    // Watch sets: every manufacturer; every model of every manufacturer;
    // every mode of every model.
    void ObserveManufacturers(CObserver* area, CWatchSet* set);
    void ObserveModels(CObserver* area, CWatchSet* set);
    void ObserveModes(CObserver* area, CWatchSet* set);
    // -1 when not in the list.
    int GetIndex(const CPrxPersManufacturer* manufacturer) const;
    // The manufacturer mirrors that are not user libraries; they stand at
    // the end of the list.
    uint32_t GetCountFactory() const;
    // The first mirror of the group whose label equals the text under
    // CompareNoCase.
    CPrxPersManufacturer* FindUserManufacturer(const std::string& label) const;
    CPrxPersManufacturer* FindFactoryManufacturer(const std::string& label) const;
    // The type-ahead search: an equal factory label, an equal user label,
    // the first factory label at or after the text, the first user label at
    // or after it, else null.
    CPrxPersManufacturer* FindNearestManufacturer(const std::string& text) const;

    // A macro of a personality object type from the hub.
    void Receive(const CMacro& macro);
    // Ticks every manufacturer mirror in list order.
    void Tick(float seconds);
    // Some mirror has a poll pending (CPrxPersManufacturer::WakePolls).
    void WakePolls() { m_pollsDue = true; }
    // How many macros the library mirrors of the program have taken so far:
    // whoever keeps what it read of them reads again once this changed.
    static uint64_t GetChangeCount() { return s_changes; }
    // Whether some mirror still waits for a poll: the next ticks have work.
    bool HasPollsDue() const { return m_pollsDue; }

    CProxyPersonality* GetHub() const { return m_hub; }

    // Whether the model mirrors made from now on mirror their modes only
    // while something asks for them (see CPrxPersModel), as the desk has
    // it; otherwise, as by default, every model mirror mirrors every mode.
    void SetModesOnDemand(bool onDemand) { m_modesOnDemand = onDemand; }
    bool GetModesOnDemand() const { return m_modesOnDemand; }
    // Hands a batch of requests to the hub; nothing without one.
    void Send(const CMacroBatch& batch);

    // Reads the fixture proxies' personality texts over these mirrors; it
    // lives as long as the manager mirror.
    const CPrxPersonalityResolver& GetFixtureResolver() const { return m_fixtureResolver; }

private:
    void OnManagerMacro(const CMacro& macro);
    // Positions [first, end) under CompareNoCase: the first equal label, or
    // with atOrAfter the first label not less than the text.
    CPrxPersManufacturer* FindIn(uint32_t first, uint32_t end, const std::string& text, bool atOrAfter) const;
    void DeleteFirst();

    CProxyPersonality* m_hub;
    std::vector<CPrxPersManufacturer*> m_manufacturers;
    CPrxPersFixtureResolver m_fixtureResolver{this};
    bool m_modesOnDemand = false;
    // Some mirror waits for an answer: the next tick walks the list.
    bool m_pollsDue = false;
    static inline uint64_t s_changes = 0;
};
