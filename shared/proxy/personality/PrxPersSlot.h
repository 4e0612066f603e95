#pragma once
#include "proxy/personality/PrxPersParent.h"
#include "utils/argument/Argument.h"
#include "utils/colour/ColourRgba.h"

#include <cstdint>
#include <set>
#include <vector>

class CMacro;
class CMacroBatch;
class CPrxGobo;
class CPrxGoboManager;
class CPrxPersRange;
class CPrxPersSlotColour;
class CPrxPersWheel;

// The user interface's mirror of one slot of a wheel: its part, facet count
// and gobo, with mirrors of its ranges and colour entries. It keeps itself
// equal to the engine's slot by asking again for what a notification names,
// or for part and ranges when the engine's digest differs from its own. It
// has no editing operations. User-interface thread only.
class CPrxPersSlot : public CPrxPersParent
{
public:
    // The gobo manager and the wheel may be null: without gobo manager no key
    // finds a gobo, without wheel nothing is sent.
    CPrxPersSlot(CPrxGoboManager* gobos, CPrxPersWheel* wheel, int32_t part, int32_t objectType);
    ~CPrxPersSlot() override;

    // Every macro of the slot's address: its own, its ranges' and its colour
    // entries'.
    void Dispatch(const CMacro& macro);
    // A macro of the slot's own object type.
    void Receive(const CMacro& macro);

    // Writes the slot's address path; returns the next free index position.
    int FillAddress(CMacro& macro) const;
    // Passes a batch of requests on through the wheel mirror.
    void Send(const CMacroBatch& batch) override;

    CPrxPersWheel* GetWheel() const { return m_wheel; }
    int32_t GetObjectType() const { return m_objectType; }
    int32_t GetPart() const { return m_part; }
    uint32_t GetFacet() const { return m_facet; }
    CPrxGobo* GetGobo() const { return m_gobo; }
    // The position in the wheel mirror, -1 without one.
    int GetIndex() const;

    int GetCountColour() const { return static_cast<int>(m_colours.size()); }
    // The colour of an entry; opaque black for a position without entry.
    CColourRgba GetColour(int index) const;
    CPrxPersSlotColour* GetColourEntry(int index) const;
    int GetCountRange() const { return static_cast<int>(m_ranges.size()); }
    CPrxPersRange* GetRange(int index) const;
    int CountRangesOfFunction(int function) const;
    int IndexOfRange(const CPrxPersRange* range) const;
    int IndexOfColour(const CPrxPersSlotColour* entry) const;

    // The colours of a colour slot, the gobo key of a gobo slot, the facet
    // count of a prism slot; an empty colour otherwise.
    CArgument GetValue() const;

    // Adds the channel offsets of the ranges to the set, after recomputing
    // them when they are stale.
    void GetChannelOffsets(std::set<int32_t>& offsets);
    // A range's offset changed.
    void MarkChannelsStale();

    // The next digest reply starts a full refresh whatever it holds.
    void ExpectRefresh() { m_refreshOnDigest = true; }

    void Invalidate() override;
    // Facet count, part, gobo key, the colour entries' digests, the ranges'
    // digests.
    CDigest ComputeDigest() override;

private:
    void SyncRanges(uint32_t count, CMacroBatch& batch);
    void SyncColours(uint32_t count, CMacroBatch& batch);
    std::string GetGoboKey() const;

    CPrxGoboManager* m_gobos;
    CPrxPersWheel* m_wheel;
    std::vector<CPrxPersRange*> m_ranges;
    std::vector<CPrxPersSlotColour*> m_colours;
    uint32_t m_facet = 1;
    int32_t m_part;
    CPrxGobo* m_gobo = nullptr;
    int32_t m_objectType;
    std::set<int32_t> m_channelOffsets;
    bool m_channelsStale = true;
    bool m_refreshOnDigest = true;
};
