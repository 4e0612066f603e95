#pragma once
#include "engine/EnginePart.h"
#include "engine/personality/BasePersonalityWheel.h"
#include "engine/personality/PersRangeOwner.h"
#include "utils/fixtures/ChannelFunction.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CArgument;
class CColourManager;
class CGoboManager;
class CMacro;
class CPersModel;
class CPersRange;
class CPersSlot;
class CPersSub;
class TiXmlElement;

// One attribute family of a personality (Position, Dimmer, ... Gobo, Prism,
// ... Custom, Parked): the DMX ranges that drive it and, for colour, gobo and
// prism wheels, its slots with their own ranges. Held by a model, a mode or a
// sub-fixture of either. Besides its data it answers which channel offsets it
// uses, which values of those channels no range claims (the idle ranges),
// the n-th range of a channel function and whether it offers a feature; the
// channel offsets and the idle ranges are caches rebuilt when stale.
//
// Built and read on the engine thread or on a manufacturer's loader thread
// before the hand-over; afterwards engine thread only. No locks.
class CPersWheel : public CEnginePart, public CBasePersonalityWheel, public CPersRangeOwner
{
public:
    // The wheel object type follows the holder (8, 10, 13 or 17).
    CPersWheel(CPersSub* parent, int32_t part, int32_t objectType, CColourManager* colourManager,
               CGoboManager* goboManager);
    // Deletes the slots, then the ranges.
    ~CPersWheel() override;

    // Structure; a silent change reports nothing and marks nothing modified.
    // A slot with defaults gets a first range, a gobo or a facet count.
    CPersSlot* AddSlot(bool silent, int position, bool withDefaults);
    void RemoveSlot(CPersSlot* slot, bool silent);
    void ClearSlots(bool silent);
    void MoveSlot(CPersSlot* slot, int places);
    // Null when the function's limit is reached.
    CPersRange* AddRange(const CChannelFunction& function, bool silent);
    void RemoveRange(CPersRange* range, bool silent);
    void ClearRanges(bool silent);
    void MoveRange(CPersRange* range, int places);
    void SetLabel(const std::string& label, bool silent);
    void SetTime(float seconds, bool silent);
    // Every range, or every slot range, moves to the offset, each reporting.
    void SetRangeOffsets(int offset);
    void SetSlotRangeOffsets(int offset);
    // Becomes a copy of the other wheel; ends with notification 0.
    void Assign(const CPersWheel& other);

    CPersSlot* GetSlot(int index) const;
    int GetCountSlot() const { return static_cast<int>(m_slots.size()); }
    CPersRange* GetRange(int index) const;
    int GetCountRange() const { return static_cast<int>(m_ranges.size()); }
    int IndexOfSlot(const CPersSlot* slot) const;
    int IndexOfRange(const CPersRange* range) const;
    // The default channel function out of range.
    CChannelFunction GetRangeChannelFunction(int index) const;
    // Function 2 "Idle" with n below the idle count: the n-th idle range;
    // otherwise the n-th range of the function, the default when none.
    CChannelFunction GetChannelFunction(int function, int n);
    std::set<int32_t> GetChannelOffsets();
    bool UsesChannelOffset(int32_t offset);
    bool SharesChannelOffsets(const std::set<int32_t>& offsets);
    // -1 without channels.
    int32_t GetLastChannelOffset();
    // The highest channel offset plus one; tells the holder when it moved.
    int GetCountChannel();
    int GetCountIdle();
    CChannelFunction GetIdle(int index);
    CPersSlot* FindSlotByValue(const CArgument& value) const;
    // The slot count as reported: for a Macro wheel its number of "On" ranges.
    int GetReportedSlotCount() const;

    bool IsModified() const;
    // Setting reports to the holder once; clearing runs down to slots and ranges.
    void SetModified(bool modified);

    void AddSharedWheel(CPersWheel* wheel);
    void SubtractFromSharedWheels();
    // Takes the values of the channel function out of the idle ranges.
    void SubtractFromIdle(const CChannelFunction& function);
    // A range or slot changed its channels or span, or slots came or went:
    // the caches of used channels and idle values are stale, and so is the
    // holder's channel count.
    void MarkChannelsChanged();

    int CountFunction(int function) override;
    bool HasShake() override;
    bool HasRotation() override;

    CPersSub* GetHolder() const { return m_parent; }
    CPersModel* GetModel() const;
    // The holder's address, then the wheel's position; returns the next free
    // index level (1 without holder, which writes nothing).
    int FillAddress(CMacro& macro) const;
    // A macro of the wheel's type and address with the value, through Notify.
    void Emit(int32_t command, const CArgument& value) override;
    void SendNotify(uint32_t notification);

    // The owner side of the wheel's ranges.
    void FillRangeAddress(const CPersRange& range, CMacro& macro) const override;
    void OnRangeModified(const CPersRange& range) override;
    void OnRangeChannelChanged(const CPersRange& range) override;
    // A change of a range's span also changes the idle values.
    void Notify(const CMacro& macro) override;

    // Wheel macros go to the wheel's commands, range and slot macros to the
    // child the address selects; anything else and unknown children are ignored.
    void OnMacro(const CMacro& macro) override;
    // The wheel's own commands; one reply batch per macro.
    void OnCommand(const CMacro& macro);
    // The macro index that selects a slot below this wheel (3, 4 or 5).
    int GetChildIndexLevel() const;
    // Part, label, time, then the slots' and the ranges' digests.
    CDigest ComputeDigest() override;

    // A "part" element: attributes, "range" and "slot" children; quietly.
    void ReadXml(const TiXmlElement* element);
    void WriteXml(TiXmlElement* element) const;

    // The slot and range object types below a wheel of this type.
    int32_t GetSlotObjectType() const;
    int32_t GetRangeObjectType() const;

private:
    void CalculateChannelOffsets();
    void CalculateIdle();
    void ReportSlotCount();
    void ReportRangeCount();
    // A range given as a channel function or as a bare function id.
    void AddRangeByCommand(const CArgument& value);
    // Logs a range offset of the file held to 0..511, naming the model.
    void LogHeldOffset() const;

    std::vector<CPersWheel*> m_shared;
    std::vector<CChannelFunction> m_idle;
    std::vector<CPersRange*> m_ranges;
    std::vector<CPersSlot*> m_slots;
    CGoboManager* m_goboManager;
    int32_t m_span = 0;
    CPersSub* m_parent;
    bool m_modified = false;
    bool m_modifiedReported = true;
    CColourManager* m_colourManager;
    std::set<int32_t> m_offsets;
    bool m_offsetsStale = true;
    bool m_idleStale = true;
};
