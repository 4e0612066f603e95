/*
 * Holds the slot table's build and destroy steps, which the level above uses too, and the makers
 * of the first level. BuildSlots fills a range of slots either from the factory or from a table of
 * makers, and DestroySlots empties them in the order it is given. The constructor and destructor
 * apply both to this level's own slots.
 */
#include "proxy/ProxyPersonality.h"

#include "proxy/libraries/LibraryProxySlots.h"
#include "proxy/options/PrxOptionsSlot.h"
#include "proxy/personality/PersonalityProxySlots.h"

#include <iterator>
#include <utility>

namespace {

using Slot = EProxySlot;

// How each proxy of this level is made, in build order. A subsystem that is
// not part of the program yet has no maker: its slot stays empty.
constexpr CProxySlot (*kMakers[])(CProxy& hub) = {
    MakePersManagerProxySlot,
    MakeColourManagerProxySlot,
    MakeGoboManagerProxySlot,
    MakeOptionsProxySlot,
};
static_assert(std::size(kMakers) == static_cast<size_t>(kFirstCueSlot) - static_cast<size_t>(kFirstPersonalitySlot),
              "one maker entry per slot of the level, in slot order");

// Differs from the build order: the options proxy is made last but goes first, and the personality
// manager goes before the colour and gobo managers.
constexpr Slot kDeleteOrder[] = {
    Slot::Options, Slot::PersManager, Slot::ColourManager, Slot::GoboManager,
};
static_assert(std::size(kDeleteOrder) == std::size(kMakers), "every proxy of the level is deleted once");

} // namespace

CProxyPersonality::CProxyPersonality(CEngine* engine)
    : CProxyPersonality(engine, ProxyFactory())
{
}

CProxyPersonality::CProxyPersonality(CEngine* engine, const ProxyFactory& makeProxy)
    : CProxy(engine)
    , m_makeProxy(makeProxy)
{
    BuildSlots(kFirstPersonalitySlot, kFirstCueSlot, kMakers);
}

CProxyPersonality::~CProxyPersonality()
{
    // The destructor of a derived level has already run, so its proxies are gone before these.
    DestroySlots(kDeleteOrder);
}

void CProxyPersonality::BuildSlots(EProxySlot first, EProxySlot end, std::span<const ProxyMaker> makers)
{
    const size_t begin = static_cast<size_t>(first);
    for (size_t index = begin; index < static_cast<size_t>(end); ++index) {
        const auto slot = static_cast<EProxySlot>(index);
        if (m_makeProxy) {
            // A factory replaces the makers altogether: where it returns an empty slot, the slot
            // stays empty and no maker steps in.
            m_slots[index] = m_makeProxy(slot, *this);
        } else {
            const size_t offset = index - begin;
            // A table shorter than the range leaves the remaining slots empty.
            const ProxyMaker maker = offset < makers.size() ? makers[offset] : nullptr;
            m_slots[index] = maker ? maker(*this) : CProxySlot{};
        }
    }
}

void CProxyPersonality::DestroySlots(std::span<const EProxySlot> order)
{
    for (EProxySlot slot : order) {
        // The slot is emptied before its proxy is destroyed, so a lookup made during the
        // destruction finds an empty slot and not a half-destroyed proxy.
        CProxySlot taken = std::exchange(m_slots[static_cast<size_t>(slot)], CProxySlot{});
        if (taken.destroy)
            taken.destroy();
    }
}

CProxySlot CProxyPersonality::MakeProgramProxy(EProxySlot slot, CProxy& hub)
{
    const size_t index = static_cast<size_t>(slot);
    if (index < static_cast<size_t>(kFirstPersonalitySlot))
        return CProxySlot{};
    // Slots below the first were turned away above, so the subtraction cannot wrap.
    const size_t offset = index - static_cast<size_t>(kFirstPersonalitySlot);
    if (index >= static_cast<size_t>(kFirstCueSlot) || offset >= std::size(kMakers) || !kMakers[offset])
        return CProxySlot{};
    return kMakers[offset](hub);
}
