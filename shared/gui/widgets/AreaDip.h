#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>

// A row of ten DIP switches showing a number bit by bit, as the address
// switches of a fixture do: switch n (1 to 10 from the left) is bit n - 1.
// A press toggles the switch under the pointer and tells the owner the new
// value; SetValue from code calls nothing.
class CAreaDip : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaDip* dip, std::uint32_t value);
    static constexpr int kSwitchCount = 10;

    // 200 x 40, font size 12.
    explicit CAreaDip(CArea2* parent);

    void SetValue(std::uint32_t value);
    std::uint32_t GetValue() const { return m_value; }
    void SetCallback(void* owner, Callback function)
    {
        m_owner = owner;
        m_callback = function;
    }
    // The width of one switch.
    std::int32_t GetCellWidth() const { return GetWidth() / kSwitchCount; }

    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;

private:
    std::uint32_t m_value = 0;
    void* m_owner = nullptr;
    Callback m_callback = nullptr;
    CQuorvixImage m_panel;
    CQuorvixImage m_slot;
    CQuorvixImage m_knob;
};
