#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

#include <string>

// A pressable colour swatch with its name in its middle, dark on light
// colours and light on dark ones; its colour is the area's text colour.
class CAreaSwatch : public CArea2
{
public:
    using PressCallback = void (*)(void* owner, CAreaSwatch* swatch);
    using DoubleClickCallback = void (*)(void* owner, CAreaSwatch* swatch, int button);

    explicit CAreaSwatch(CArea2* parent);

    // A leading "clr_" (in any letter case) is dropped.
    void SetName(const std::string& name);
    const std::string& GetSwatchName() const { return m_name; }
    void SetOnPress(void* owner, PressCallback function);
    void SetOnDoubleClick(void* owner, DoubleClickCallback function);

    // The colour the name is written in on a swatch of that colour.
    static CColourRgba NameColourOn(const CColourRgba& swatch);

    void SetTextColour(const CColourRgba& colour) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnDoubleClick(const CPoint& point, int button, bool& handled) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;

private:
    std::string m_name;
    void* m_pressOwner = nullptr;
    PressCallback m_press = nullptr;
    void* m_doubleClickOwner = nullptr;
    DoubleClickCallback m_doubleClick = nullptr;
    CQuorvixImage m_swatchImage;
};
