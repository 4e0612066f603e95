#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

#include <string>

// A horizontal bar filled to a fraction between 0 and 1, with a text above
// it; the text starts as the translated "progress" in upper case.
class CAreaProgressBar : public CArea2
{
public:
    explicit CAreaProgressBar(CArea2* parent);

    // Kept within 0..1; a value that is not a number counts as 0.
    void SetValue(float value);
    float GetValue() const { return m_value; }
    float GetMaximum() const { return m_maximum; }
    // Stored as given, untranslated.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    // The filled length on the bar: the width times the value, truncated.
    std::int32_t GetFilledWidth() const;

    void Draw(CBaseImage& view) override;

private:
    std::string m_text;
    float m_value = 0;
    float m_minimum = 0;
    float m_maximum = 1;
    CQuorvixImage m_barImage;
};
