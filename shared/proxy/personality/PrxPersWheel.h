#pragma once
#include "engine/personality/BasePersonalityWheel.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <set>
#include <vector>

class CMacro;
class CMacroBatch;
class CPrxGoboManager;
class CPrxPersMode;
class CPrxPersRange;
class CPrxPersSlot;
class CPrxPersSub;

// The user interface's mirror of one personality wheel: its label, part and
// time, with mirrors of its slots and ranges. It keeps itself equal to the
// engine's wheel by comparing digests and counts, answers the feature
// questions for the user interface and works out the channel offsets the
// wheel uses. It has no editing operations. User-interface thread only.
class CPrxPersWheel : public CSubject, public CBasePersonalityWheel
{
public:
    // A wheel of a model (object type 8: model), of a mode (10: mode), of a
    // model's sub-fixture (13: model and sub) or of a mode's sub-fixture (17:
    // mode and sub). The model mirror is passed as the mode mirror it
    // derives from. Any parent may be null.
    CPrxPersWheel(CPrxGoboManager* gobos, int32_t objectType, CPrxPersMode* model, CPrxPersMode* mode,
                  CPrxPersSub* sub);
    ~CPrxPersWheel() override;

    // Every macro of the wheel's address, its slots' and its ranges'.
    void OnMacro(const CMacro& macro);
    // A macro of the wheel's own object type.
    void OnReply(const CMacro& macro);

    // Bring the mirror lists to an engine count (from the end) and ask every
    // mirror of the list for its digest.
    void SetCountSlot(uint32_t count, CMacroBatch& batch);
    void SetCountRange(uint32_t count, CMacroBatch& batch);

    // Writes the wheel's address path; returns the next free index position.
    int FillAddress(CMacro& macro) const;
    // The position in the nearest parent, -1 without one.
    int GetIndex() const;
    void Send(const CMacroBatch& batch);

    std::set<int32_t> GetChannelOffsets();
    void InvalidateCountChannel();

    CPrxPersSlot* GetSlot(int index) const;
    int GetCountSlot() const { return static_cast<int>(m_slots.size()); }
    CPrxPersRange* GetRange(int index) const;
    int GetCountRange() const { return static_cast<int>(m_ranges.size()); }
    int IndexOfSlot(const CPrxPersSlot* slot) const;
    int IndexOfRange(const CPrxPersRange* range) const;

    int32_t GetObjectType() const { return m_objectType; }
    CPrxPersMode* GetModel() const { return m_model; }
    CPrxPersMode* GetMode() const { return m_mode; }
    CPrxPersSub* GetSub() const { return m_sub; }

    // The number of range mirrors with a function; the mirror keeps no idle
    // ranges, so 2 "Idle" is counted like any other.
    int CountFunction(int function) override;
    bool HasShake() override;
    bool HasRotation() override;

    void Invalidate() override;
    // Part ("%i"), label, time ("%f"), the slots' digests, the ranges'
    // digests.
    CDigest ComputeDigest() override;

private:
    CPrxPersSub* NearestParent() const;
    int32_t SlotObjectType() const;
    int32_t RangeObjectType() const;

    std::vector<CPrxPersSlot*> m_slots;
    std::vector<CPrxPersRange*> m_ranges;
    std::set<int32_t> m_channelOffsets;
    CPrxGoboManager* m_gobos;
    CPrxPersMode* m_model;
    CPrxPersMode* m_mode;
    CPrxPersSub* m_sub;
    int32_t m_objectType;
    bool m_offsetsStale = true;
    int32_t m_highestOffset = 0;
    bool m_refreshOnDigest = true;
};
