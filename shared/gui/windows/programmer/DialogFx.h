#pragma once
#include "gui/Area2.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/FxValue.h"

#include <cstdint>
#include <vector>

class CAreaButton;
class CAreaButtonSoft;
class CAreaCaptionBar;
class CAreaFaderSoft;
class CAreaGrid;
class CSubject;

// The modal effect dialog of one effect feature ("Shape", "Intensity FX",
// "Iris FX", "Colour Mix FX"): the shapes the feature offers, with an icon
// each, and the faders "Size", "Speed" and "Phase". It edits a list of
// effect values together, one per fixture of the opener's list; every shape
// press and fader move changes them all and tells the opener, which reads
// them back. Ends with 1 ("Close", Return, Escape, a double click on a shape).
class CDialogFx : public CArea2
{
public:
    using Callback = void (*)(void* owner, CDialogFx* dialog);

    // The subject (the options) is observed for a change of language.
    CDialogFx(CArea2* parent, CSubject* observed, std::uint32_t feature, const std::vector<CArgument>& values);
    static CDialogFx* CreateInto(CArea2* parent, CSubject* observed, std::uint32_t feature,
                                 const std::vector<CArgument>& values)
    {
        return new CDialogFx(parent, observed, feature, values);
    }

    void SetOnChange(void* owner, Callback function);
    std::vector<CArgument> GetValues() const { return m_values; }
    // The first value, or a cleared one without values.
    CFxValue GetValue() const;
    std::uint32_t GetFeature() const { return m_feature; }
    // The list becomes that one value, unless it already is.
    void SetValue(const CFxValue& value);

    // The shape numbers a feature offers, "None" first.
    static std::vector<std::int32_t> ShapesOfFeature(std::uint32_t feature);
    const std::vector<std::int32_t>& GetShapes() const { return m_shapes; }
    CAreaGrid* GetGrid() const { return m_grid; }
    CAreaFaderSoft* GetSizeFader() const { return m_size; }
    CAreaFaderSoft* GetSpeedFader() const { return m_speed; }
    CAreaFaderSoft* GetPhaseFader() const { return m_phase; }
    CAreaButtonSoft* GetCloseButton() const { return m_close; }

    void OnNotify(CSubject* subject, uint32_t notification) override;
    void OnKeyDown(int key, bool& handled) override;
    void OnKeyUp(int key, bool& handled) override;
    void Layout() override;

private:
    // The gap between the faders.
    static constexpr std::int32_t kFaderGap = 8;
    // The width the three faders need to show their captions whole.
    std::int32_t LeastFadersWidth() const;

    static void OnButton(void* owner, CAreaButton* button);
    static void OnFader(void* owner, CAreaFaderSoft* fader);
    static void OnHeader(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text);
    static void OnCell(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                       CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons);
    static void OnPress(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    static void OnDoubleClick(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    static void OnDetail(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                         CColourRgba& colour);

    void SetCaptions();
    void Refresh();
    void Changed();
    std::int32_t FirstShape() const;

    std::uint32_t m_feature;
    std::vector<CArgument> m_values;
    std::vector<std::int32_t> m_shapes;
    CSubject* m_observed;
    CAreaCaptionBar* m_captionBar = nullptr;
    CAreaGrid* m_grid = nullptr;
    CAreaButtonSoft* m_close = nullptr;
    CAreaFaderSoft* m_size = nullptr;
    CAreaFaderSoft* m_speed = nullptr;
    CAreaFaderSoft* m_phase = nullptr;
    void* m_owner = nullptr;
    Callback m_callback = nullptr;
};
