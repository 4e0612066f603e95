#pragma once
#include "proxy/Subject.h"

#include <cstdint>

class CMacro;
class CMacroBatch;
class CPrxPersSlot;
class CPrxPersWheel;

// The user interface's mirror of one DMX range of a wheel or of a slot: its
// channel offset, its span and its channel function. It asks the engine again
// for what a notification names, or for everything when the engine's digest
// differs from its own; it has no editing operations. User-interface thread
// only.
class CPrxPersRange : public CSubject
{
public:
    // A range of a wheel: function 4 "Control".
    CPrxPersRange(CPrxPersWheel* wheel, int32_t objectType);
    // A range of a slot: function 0 "On".
    CPrxPersRange(CPrxPersSlot* slot, int32_t objectType);
    ~CPrxPersRange() override;

    int32_t GetOffset() const { return m_offset; }
    uint8_t GetMin() const { return m_min; }
    uint8_t GetMax() const { return m_max; }
    int32_t GetFunction() const { return m_function; }
    int32_t GetObjectType() const { return m_objectType; }
    CPrxPersWheel* GetWheel() const { return m_wheel; }
    CPrxPersSlot* GetSlot() const { return m_slot; }

    // The position in the owner's list of ranges; -1 without owner.
    int IndexInOwner() const;

    // A macro of the range's object type and address.
    void Receive(const CMacro& macro);

    // The next digest reply starts a full refresh whatever it holds: the
    // mirror may now stand for another engine range whose joined texts
    // happen to equal its own.
    void ExpectRefresh() { m_refreshOnDigest = true; }

    void Invalidate() override;
    // Offset as unsigned text, then minimum, maximum and function as signed
    // text.
    CDigest ComputeDigest() override;

private:
    void AskAll(CMacro& request, CMacroBatch& batch) const;
    void TakeOffset(int32_t offset);
    void TakeFunction(int32_t function);
    void TakeMin(uint32_t value);
    void TakeMax(uint32_t value);
    void TellOwnerOffsetsStale();

    CPrxPersWheel* m_wheel = nullptr;
    CPrxPersSlot* m_slot = nullptr;
    int32_t m_offset = 0;
    uint8_t m_min = 0;
    uint8_t m_max = 255;
    int32_t m_function;
    int32_t m_objectType;
    // A new mirror refreshes on its first digest reply.
    bool m_refreshOnDigest = true;
};
