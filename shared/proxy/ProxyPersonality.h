#pragma once
#include "proxy/Proxy.h"
#include "proxy/ProxySlot.h"

#include <array>
#include <span>

class CPrxColourManager;
class CPrxGoboManager;
class CPrxOptions;
class CPrxPersManager;

// The first level of the hub that holds proxies: the libraries (personality,
// colour and gobo) and the options. It also keeps the table of every proxy of
// the hub, in which each level fills its own slots.
class CProxyPersonality : public CProxy
{
public:
    explicit CProxyPersonality(CEngine* engine);
    // Deletes this level's proxies: options, personality, colour, gobo.
    ~CProxyPersonality() override;

    // Each gives the proxy, or null while its subsystem is not part of the
    // program. The hub keeps ownership.
    CPrxPersManager* GetPersManager() const { return Get<CPrxPersManager>(EProxySlot::PersManager); }
    CPrxColourManager* GetColourManager() const { return Get<CPrxColourManager>(EProxySlot::ColourManager); }
    CPrxGoboManager* GetGoboManager() const { return Get<CPrxGoboManager>(EProxySlot::GoboManager); }
    CPrxOptions* GetOptions() const { return Get<CPrxOptions>(EProxySlot::Options); }

    const CProxySlot& GetSlot(EProxySlot slot) const { return m_slots[static_cast<size_t>(slot)]; }

    // The program's proxy of a slot of this level, as a hub without a
    // factory builds it; an empty slot for a slot of another level. A test
    // factory that replaces a few proxies builds the others with it.
    static CProxySlot MakeProgramProxy(EProxySlot slot, CProxy& hub);

    // The number of the running edition, which some steps of the user
    // interface depend on; 0 until the application sets it.
    int GetEdition() const { return m_edition; }
    void SetEdition(int edition) { m_edition = edition; }
    // Editions 6, 7 and 8 build fixture libraries rather than run shows.
    static bool IsBuilderEdition(int edition) { return edition >= 6 && edition <= 8; }

protected:
    // With a factory, the factory builds every proxy of the hub in place of
    // the program's (an empty factory builds the program's).
    CProxyPersonality(CEngine* engine, const ProxyFactory& makeProxy);

    using ProxyMaker = CProxySlot (*)(CProxy& hub);

    // Builds the slots from first up to (not including) end in order, each by
    // the factory when there is one, else by the maker of the slot (makers
    // holds one entry per slot of the range; null for none).
    void BuildSlots(EProxySlot first, EProxySlot end, std::span<const ProxyMaker> makers);
    // Deletes the proxies of the slots in the order given. Each slot is
    // emptied before its proxy goes, so that nobody reaches a proxy that is
    // being deleted through the hub.
    void DestroySlots(std::span<const EProxySlot> order);

    template <typename Proxy>
    Proxy* Get(EProxySlot slot) const
    {
        return static_cast<Proxy*>(GetSlot(slot).object);
    }

private:
    ProxyFactory m_makeProxy;
    std::array<CProxySlot, kProxySlotCount> m_slots;
    int m_edition = 0;
};
