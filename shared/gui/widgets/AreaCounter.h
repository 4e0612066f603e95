#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>

// An unsigned whole number with a fixed number of digits on a panel, kept
// between a minimum and a maximum and optionally wrapping around. The value
// is stored unclamped at the low end: SetValue limits it only to the
// maximum, and GetValue answers at least the minimum (compared unsigned).
class CAreaCounter : public CArea2
{
public:
    CAreaCounter(CArea2* parent, bool wrap);

    std::uint32_t GetValue() const;
    std::uint32_t GetRawValue() const { return m_value; }
    void SetValue(std::uint32_t value);
    // Moves by delta; with wrap one step past either end lands on the other.
    void Step(std::int32_t delta);
    std::int32_t GetMinimum() const { return m_minimum; }
    std::int32_t GetMaximum() const { return m_maximum; }
    void SetMinimum(std::int32_t minimum);
    void SetMaximum(std::int32_t maximum);
    // 2 draws two digits, anything else three.
    void SetDigits(std::int32_t digits);
    std::int32_t GetDigits() const { return m_digits; }
    void SetWrap(bool wrap) { m_wrap = wrap; }
    bool GetWrap() const { return m_wrap; }
    // The text drawn: the stored value, "%02u" or "%03u".
    std::string GetValueText() const;

    void SetTextColour(const CColourRgba& colour) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;

private:
    CQuorvixImage m_panelImage;
    std::uint32_t m_value = 0;
    std::int32_t m_minimum = 0;
    std::int32_t m_maximum = 100;
    std::int32_t m_digits = 2;
    bool m_wrap;
};
