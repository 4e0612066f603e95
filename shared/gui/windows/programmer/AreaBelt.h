#pragma once
#include "gui/Area2.h"
#include "proxy/personality/PrxPersReference.h"
#include "utils/argument/Argument.h"
#include "utils/geometry/Rect.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <string>
#include <vector>

class CProxyStagorin;
class CPrxGoboManager;
class CPrxPatternManager;
class CPrxPersWheel;

// The wheel encoder of the on-screen programmer: a narrow upright strip that
// lists the slots of one personality wheel as square pictures (colour
// swatches, gobos, prism facets, macro numbers) stacked from the bottom up,
// with a marker round the chosen entry, the entry number at the top and a
// caption at the bottom. A press picks an entry; drags and the mouse wheel
// scroll. For the internal matrix personality the belt lists pattern pages,
// patterns or the layer's own slots instead.
//
// Only the entries the window covers are drawn, each from a picture scaled
// once to the entry side, so that no picture ever grows with the number of
// entries. Below kMinimumWidth pixels the belt draws nothing.
//
// User-interface thread only.
class CAreaBelt : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaBelt* belt);

    static constexpr std::int32_t kMinimumWidth = 17;
    static constexpr std::uint8_t kInactiveAlpha = 204;

    // The belt of a feature (Colour 1..3, Gobo 1..3, Prism or Macro), 100 x
    // 100, buffered. Either manager may be null: names then resolve to
    // nothing and a matrix layer's pattern belt lists no page.
    CAreaBelt(CArea2* parent, CPrxGoboManager* gobos, CPrxPatternManager* patterns, std::uint32_t feature);
    // Takes the hub's gobo and pattern managers (either may be missing).
    static CAreaBelt* CreateInto(CArea2* parent, CProxyStagorin* hub, std::uint32_t feature);

    void SetCallback(void* owner, Callback function);
    // A changed reference rebuilds the entries and places the marker again.
    void SetPersonality(const CPrxPersReference& personality);
    CPrxPersReference GetPersonality() const { return m_personality; }
    // Selects the entry that matches the value; silent calls no callback.
    void SetValue(const CArgument& value, bool silent);
    std::int32_t GetSelectedIndex() const { return m_selected; }
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    void SetCaption(const std::string& text);
    const std::string& GetCaption() const { return m_caption; }
    void SetPatternPage(std::int32_t index);
    void SetEntryCount(std::int32_t count);
    // The common step of presses and SetValue: the index is limited to the
    // last entry (compared unsigned, so -1 picks the last).
    void Select(std::int32_t index, bool silent);
    // What a matrix layer's text selects: "NO_" and a decimal number n give
    // n - 1, any other text (a rest that is no number too) entry 0.
    static std::int32_t NumberedEntryIndex(const std::string& text);
    // The index SetValue would select, without selecting it.
    std::int32_t IndexOfValue(const CArgument& value) const;

    void SetTextColour(const CColourRgba& colour) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerMove(const CPoint& point) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void OnWheel(const CPoint& point, int amount, bool& handled) override;
    void OnTick(double seconds) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;

    // Geometry and state, for the owner and the tests.
    std::uint32_t GetFeature() const { return m_feature; }
    std::size_t GetEntryCount() const { return m_entries.size(); }
    const CQuorvixImage& GetEntry(std::size_t index) const { return m_entries[index]; }
    std::int32_t GetPitch() const { return m_pitch; }
    std::int32_t GetSide() const { return GetWidth() - 16; }
    const CRect& GetWindowRect() const { return m_window; }
    const CRect& GetMarkerRect() const { return m_marker; }
    std::int32_t GetScroll() const { return m_scroll; }
    std::int32_t GetScrollTarget() const { return m_target; }
    // pitch x entries - 5, 0 without entries.
    std::int32_t GetStripHeight() const;
    std::int32_t GetMaximumScroll() const;
    bool IsDragging() const { return m_dragging; }
    // The number drawn at the top: selected + 1, for Macro the selected index.
    std::int32_t GetShownNumber() const;
    // Clamps and stores the target; true when it changed.
    bool SetScrollTarget(std::int32_t target);

private:
    void RebuildEntries();
    void RebuildLayerEntries(CPrxPersWheel* wheel);
    void RebuildMacroEntries(CPrxPersWheel* wheel);
    void RebuildBackground();
    void RebuildStrip();
    void RebuildMarkers();
    void PlaceMarker();
    CPrxPersWheel* FindWheel() const;
    CQuorvixImage NumberedGobo(const std::string& name) const;
    bool IsDrawable() const { return GetWidth() >= kMinimumWidth; }
    // A black square of the side, from the spare pictures when one fits.
    CQuorvixImage SparePicture(std::int32_t side);
    static constexpr std::size_t kSpareLimit = 256;
    // The wheel lists another number of entries than the belt holds, or it
    // has appeared since the entries were built without it (a matrix
    // layer's belts, whose entries are no slots, rebuild then too).
    bool IsWheelStale() const;
    std::uint64_t SlotContent(CPrxPersWheel* wheel) const;

    std::uint32_t m_feature;
    CPrxPersReference m_personality;
    CPrxGoboManager* m_gobos;
    CPrxPatternManager* m_patterns;
    void* m_owner = nullptr;
    Callback m_callback = nullptr;
    std::vector<CQuorvixImage> m_entries;
    // The entries scaled to the entry side, in the alpha of the active look.
    std::vector<CQuorvixImage> m_scaled;
    // Pictures of earlier lists, reused by the next.
    std::vector<CQuorvixImage> m_spare;
    std::string m_caption;
    CQuorvixImage m_background;
    CQuorvixImage m_markerNormal;
    CQuorvixImage m_markerPressed;
    CQuorvixImage m_missing;
    CRect m_window;
    CRect m_marker;
    CPoint m_last;
    std::int32_t m_pitch = 0;
    std::int32_t m_selected = 0;
    std::int32_t m_scroll = 0;
    std::int32_t m_target = 0;
    std::int32_t m_patternPage = 0;
    std::int32_t m_entryCount = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_active = false;
    // The entries were built from the personality's wheel.
    bool m_builtFromWheel = false;
    // The colours and gobos of the wheel's slots the entries were drawn from.
    std::uint64_t m_builtContent = 0;
};
