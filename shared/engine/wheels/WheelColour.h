#pragma once
#include "engine/wheels/Wheel.h"
#include "utils/colour/ColourRgba.h"

#include <memory>
#include <vector>

class CArgument;
class CPersSlot;
class CSharedGoboChannel;
class CSharedMacroChannel;

// The run-time colour wheel of a patched sub-fixture: detached copies of the
// personality wheel's colour slots, the selected slot and the closed flag of
// the shutter. A slot sharing its channel with a gobo or macro wheel takes
// that channel over unless it is white and a gobo shows there.
class CWheelColour : public CWheel
{
public:
    static constexpr size_t kMaxSlots = 128;

    CWheelColour(int32_t instance, CUnitOwner* owner);
    ~CWheelColour() override;

    // A detached copy of the slot; nothing once kMaxSlots are held.
    void AddSlot(const CPersSlot& slot);
    int GetSlotCount() const override { return static_cast<int>(m_slots.size()); }
    const CPersSlot* GetSlot(int index) const;
    // Also true on the channel of any slot's first range.
    bool UsesChannel(int32_t offset) const override;
    void Update() override;

    void SetGoboUnit(CSharedGoboChannel* unit);
    void SetMacroUnit(CSharedMacroChannel* unit);
    void ClearLinks();
    bool GoboSharesChannel() const { return m_goboShares; }
    bool MacroSharesChannel() const { return m_macroShares; }

    // Held to the last slot; nothing on a wheel without slots.
    void SelectSlot(uint32_t index);
    // The slot nearest to the value's colours, the earlier one on a tie.
    void SelectByColour(const CArgument& value);
    bool HasSelection() const { return m_current != 0; }
    uint32_t GetCurrentSlot() const { return m_current; }
    bool IsClosed() const { return m_closed; }

    // Features 5 (closed), 17..19 (slot), 20..22 (scroll), 23..24 (random).
    void GetValue(uint32_t feature, CArgument& value) const;
    void SetValue(uint32_t feature, const CArgument& value);

protected:
    uint32_t ScrollAnnouncement() const override;
    uint32_t RandomAnnouncement() const override;

private:
    // What the output of a slot needs, kept beside the slot copies so that a
    // pass reads no slot: its first range and its first colour.
    struct SlotOutput
    {
        CChannelFunction firstRange;
        uint32_t firstColour = 0;
        bool hasColour = false;
    };

    int32_t FirstSlotOffset() const;
    static bool FirstColourIs(const SlotOutput& slot, const CColourRgba& colour);

    std::vector<std::unique_ptr<CPersSlot>> m_slots;
    std::vector<SlotOutput> m_outputs;
    uint32_t m_current = 0;
    bool m_closed = false;
    CSharedGoboChannel* m_goboUnit = nullptr;
    bool m_goboShares = false;
    CSharedMacroChannel* m_macroUnit = nullptr;
    bool m_macroShares = false;
};
