#pragma once
#include "engine/EnginePart.h"
#include "engine/personality/PersRangeOwner.h"
#include "utils/colour/ColourRgba.h"
#include "utils/fixtures/ChannelFunction.h"

#include <cstdint>
#include <string>
#include <vector>

class CArgument;
class CColourManager;
class CGobo;
class CGoboManager;
class CMacro;
class CPersRange;
class CPersSlotColour;
class CPersWheel;
class TiXmlElement;

// One position of a colour, gobo or prism wheel of a personality: up to
// eight named colours, one gobo of the gobo libraries or a prism's facet
// count, and the DMX ranges through which a fixture reaches the position.
// Built and owned by its wheel; a copy without wheel serves the run-time
// colour wheels. Built and read on the engine thread or on a manufacturer's
// loader thread before the hand-over; afterwards engine thread only.
class CPersSlot : public CEnginePart, public CPersRangeOwner
{
public:
    static constexpr int kMaxColours = 8;

    // The wheel may be null (a detached copy).
    CPersSlot(CPersWheel* wheel, CGoboManager* goboManager, CColourManager* colourManager, int32_t objectType,
              int32_t part);
    // Deletes the colour entries and the ranges; never the gobo.
    ~CPersSlot() override;

    // On a freshly built slot: the other's libraries, gobo, facet count,
    // rotating flag and part, then copies of its colours and ranges, quietly.
    void CopyFrom(const CPersSlot& other);

    // Changes. A silent change sends nothing and marks nothing modified.
    // Position: before the entry there; negative or past the end appends.
    CPersSlotColour* AddColour(const CColourRgba& colour, const std::string& name, int position, bool silent);
    void RemoveColour(CPersSlotColour* entry, bool silent);
    CPersRange* AddRange(const CChannelFunction& function, int position, bool silent);
    CPersRange* AddRangeOfFunction(int function, int position, bool silent);
    void RemoveRange(CPersRange* range, bool silent);
    // Removes every range; the slot is marked modified unless silent.
    void ClearRanges(bool silent);
    void SetGobo(CGobo* gobo, bool silent);
    void SetFacet(uint32_t facet, bool silent);
    // Moves every range to the channel offset, each reporting its change.
    void SetRangeOffsets(int offset);

    // Setting marks the wheel modified once; clearing clears the colours and
    // ranges too and is not passed up.
    void SetModified(bool modified);
    bool IsModified() const;

    int GetCountColour() const { return static_cast<int>(m_colours.size()); }
    CPersSlotColour* GetColourEntry(int position) const;
    int IndexOfColour(const CPersSlotColour* entry) const;
    int GetCountRange() const { return static_cast<int>(m_ranges.size()); }
    CPersRange* GetRange(int position) const;
    // The default channel function out of range.
    CChannelFunction GetChannelFunction(int position) const;
    int IndexOfRange(const CPersRange* range) const;
    int CountRangesOfFunction(int function) const;
    // The n-th range (from 0) of the function; the default channel function when none.
    CChannelFunction GetChannelFunctionOfFunction(int function, int n) const;

    CGobo* GetGobo() const { return m_gobo; }
    // The gobo's key, empty without gobo.
    std::string GetGoboKey() const;
    uint32_t GetFacet() const { return m_facet; }
    int32_t GetPart() const { return m_part; }
    bool IsRotating() const { return m_rotating; }
    CPersWheel* GetWheel() const { return m_wheel; }
    // The slot's position in its wheel, -1 without wheel.
    int GetIndex() const;
    // Colour slots: a Colour value with the entries' colours (at most four
    // kept); prism slots: the facet count as Unsigned; others an empty Colour.
    CArgument GetValue() const;

    // The wheel's address, then the slot's position; returns the next free
    // index level (1 without wheel, which writes nothing).
    int FillAddress(CMacro& macro) const;
    // A notification addressed to the slot; nothing without wheel.
    void SendNotification(uint32_t notification);
    // A range of the slot changed its channel or span: the wheel's caches of
    // used channels and idle values follow it.
    void MarkChannelsChanged();

    // The owner side of the slot's ranges.
    void FillRangeAddress(const CPersRange& range, CMacro& macro) const override;
    void OnRangeModified(const CPersRange& range) override;
    void OnRangeChannelChanged(const CPersRange& range) override;
    // A change of a range's span also changes the wheel's idle values.
    void Notify(const CMacro& macro) override;

    // The macros of the slot's own object type and of its ranges and colours.
    void OnMacro(const CMacro& macro) override;
    CDigest ComputeDigest() override;

    // The children of a "slot" element; quietly.
    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element) const;

private:
    void HandleCommand(const CMacro& macro);
    void SplitColour();
    // The macro index that selects a range or colour of the slot.
    int GetChildIndex() const;
    // The position the child index of the macro holds.
    int GetChildPosition(const CMacro& macro) const;
    int32_t GetRangeObjectType() const;
    int32_t GetColourObjectType() const;
    // Logs a range offset of the file held to 0..511, naming the model.
    void LogHeldOffset() const;

    CPersWheel* m_wheel;
    int32_t m_part;
    std::vector<CPersSlotColour*> m_colours;
    std::vector<CPersRange*> m_ranges;
    CGobo* m_gobo = nullptr;
    uint32_t m_facet = 1;
    bool m_modified = false;
    bool m_rotating = true;
    CGoboManager* m_goboManager;
    CColourManager* m_colourManager;
};
