#pragma once
#include "engine/units/Unit.h"

#include <cstdint>
#include <set>

class CPersWheel;

// Plays the prism of a sub-fixture from the first "Prism" wheel of its
// personality: the prism by its number of facets (a slot of 1 facet is the
// open position), and its scroll, shake, rotation (positive clockwise) and
// index. The operating mode follows the values set: scroll beats shake,
// shake beats rotation, rotation beats manual; its function range is written
// on the wheel's mode channel, then the movement ranges of the wheel and of
// the selected slot, the first range written on a channel winning.
//
// Built with its wheel; writes nothing until a value or the highlight is set.
// Engine thread only; the personality wheel must outlive the unit.
class CUnitPrism : public CUnit
{
public:
    enum EMode : int32_t
    {
        kManual = 0,
        kRotation = 1,
        kShake = 2,
        kScroll = 3,
    };

    CUnitPrism(CUnitOwner* owner, CPersWheel* wheel);

    bool UsesChannelOffset(int32_t offset) const;
    bool SharesChannels(const std::set<int32_t>& offsets) const;
    // The facets of a slot; 1 past the last slot.
    uint32_t GetSlotFacets(int32_t index) const;
    // An index past the last slot selects the last one; a changed selection
    // outputs and notifies.
    void SelectSlot(int32_t index);

    bool Supports(int32_t attribute) const override;
    void FillValue(int32_t attribute, CArgument& value) override;
    void SetValue(int32_t attribute, const CArgument& value) override;
    void Output() override;

    CPersWheel* GetWheel() const { return m_wheel; }
    int32_t GetSelectedSlot() const { return m_selected; }
    // The mode of the last output.
    int32_t GetMode() const { return m_mode; }

private:
    void SetMovement(int32_t attribute, float& stored, float value, bool allowed);
    void UpdateMode();

    int32_t m_selected = 0;
    float m_rotation = 0.0f;
    float m_index = 0.0f;
    float m_scroll = 0.0f;
    float m_shake = 0.0f;
    CPersWheel* m_wheel;
    int32_t m_mode = kManual;
    int32_t m_modeFunction = 43;
};
