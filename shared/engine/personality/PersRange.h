#pragma once
#include "engine/EnginePart.h"
#include "utils/fixtures/ChannelFunction.h"

#include <cstdint>

class CPersRangeOwner;
class TiXmlElement;

// One DMX range of a personality wheel or slot as a live engine part: the
// offset, span and function of a channel function that the user interface
// reads and edits through macros. Every effective edit marks the range and,
// through its owner, the personality modified, and is reported with a
// notification of the range's own object type at the address its owner
// gives. A range always counts as defined. Engine thread only.
class CPersRange : public CEnginePart
{
public:
    // The highest channel a range may lie on.
    static constexpr int32_t kMaxOffset = 511;

    // parent receives the range's batches and notifications (the owning wheel
    // or slot as an engine part); owner gives its address and takes its
    // modified marks. Offset, span and function are copied from the channel
    // function; the range starts unmodified.
    CPersRange(CEnginePart* parent, CPersRangeOwner* owner, int32_t objectType, const CChannelFunction& function);
    ~CPersRange() override;

    void OnMacro(const CMacro& macro) override;
    // The offset as unsigned text, then minimum, maximum and function as
    // signed text.
    CDigest ComputeDigest() override;

    // A defined channel function of (function, offset, minimum, maximum).
    CChannelFunction GetChannelFunction() const;
    int32_t GetOffset() const { return m_offset; }
    uint8_t GetMin() const { return m_min; }
    uint8_t GetMax() const { return m_max; }
    int32_t GetFunction() const { return m_function; }
    bool IsModified() const { return m_modified; }
    CPersRangeOwner* GetOwner() const { return m_owner; }

    // Each edit does nothing when the value stays; otherwise it stores it,
    // marks the range modified and reports it. The offset is held to 0..511
    // (a negative offset becomes 511, as its unsigned value would);
    // minimum and maximum keep their low 8 bits.
    void SetOffset(int32_t offset);
    void SetMin(int32_t minimum);
    void SetMax(int32_t maximum);
    // Swaps minimum and maximum when they differ.
    void Flip();
    // Setting the mark also marks the owner; clearing comes from the owner
    // and goes no further.
    void SetModified(bool modified);

    // Appends a "range" element as a channel function writes it, and clears
    // the modified mark; a missing parent writes nothing and keeps the mark.
    void WriteXml(TiXmlElement* parent);

private:
    // A notification of the range's own type at the owner's address.
    void SendNotification(uint32_t number);

    int32_t m_offset;
    uint8_t m_min;
    uint8_t m_max;
    int32_t m_function;
    CPersRangeOwner* m_owner;
    bool m_modified = false;
};
