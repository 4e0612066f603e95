#pragma once
#include "gui/Area2.h"
#include "gui/widgets/AttributeDrawing.h"
#include "utils/argument/Argument.h"

#include <cstdint>

class CProxyStagorin;
class CPrxFixtureSub;
class CPrxGoboManager;

// The tile of one attribute of a fixture or sub-fixture inside a fixture or
// sub-fixture block: the attribute's icon in its upper-left corner and its
// current value as a picture in the lower-right, redrawn when the value
// changes. Dimmer, Colour RGB and Colour CMY share one tile: the colour and
// the level as one level bar.
//
// The tile reads the mirror's values only while it is shown: hidden, it
// still observes the mirror (to hear its release) but counts as no reader,
// so the mirror's notices of moves stop unless another reader wants them.
//
// A value notice only marks the picture stale and asks the frame to look at
// the tile: the values are read and the picture made once, when the frame
// comes to the tile, however many notices arrived since the last frame (or
// earlier when the picture is asked for). The tile is drawn only when its
// picture changed since it was last drawn: values that moved less than the
// picture shows paint and upload nothing. A shared tile knows that from the
// look of its bar (colour, number, unlit rows) without drawing it.
//
// User-interface thread only.
class CBlockAttribute : public CArea2
{
public:
    static constexpr std::uint32_t kNotifyAttribute = 500;

    CBlockAttribute(CArea2* parent, CProxyStagorin* hub, std::int32_t attribute);

    void SetSub(CPrxFixtureSub* sub);
    CPrxFixtureSub* GetSub() const { return m_sub; }
    void SetSingle(bool single) { m_single = single; }
    bool IsSingle() const { return m_single; }
    void SetOutline(bool outline);
    bool GetOutline() const { return m_outline; }
    std::int32_t GetAttribute() const { return m_attribute; }
    // Dimmer, Colour RGB or Colour CMY: colour and level in one bar.
    bool IsShared() const;
    // The picture of the values last reported.
    const CQuorvixImage& GetValuePicture();
    const CQuorvixImage& GetIconPicture() const { return m_icon; }
    // How often the value picture was replaced.
    std::uint32_t GetRedrawCount();
    // Whether a value notice arrived that the picture does not show yet.
    bool IsStale() const { return m_stale; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    // Only while shown: a hidden tile wants no notices of moving values.
    bool ReadsValues() const override { return IsVisible(); }
    // Its own attribute; a shared tile Dimmer, Colour RGB and Colour CMY.
    bool ReadsAttribute(std::int32_t attribute) const override;
    // Tells the mirror that its reading changed; shown again, the tile reads
    // the values anew when it is drawn.
    void OnVisibilityChanged() override;
    void OnPointerMove(const CPoint& point) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;
    // Draw fills the whole tile first.
    bool PaintsOwnBackground() const override { return true; }
    // Whether the picture was replaced since the tile was last drawn.
    bool LookChanged() override;

private:
    // Reads the values again and replaces the picture when they changed;
    // true when it was replaced.
    bool Refresh();
    // Refreshes when a notice is waiting for it.
    void Settle();
    bool Concerns(std::uint32_t notification) const;
    void ReadValues(CArgument& first, CArgument& second);
    // The values last read (m_first, m_second) drawn into the picture,
    // which keeps its size. A shared tile's bar records its look.
    void RenderValue(CQuorvixImage& picture);
    // The bar a shared tile draws of the values last read on a picture of the size.
    void SharedBar(std::uint32_t width, std::uint32_t height, CColourValue& colour, bool& number, float& level) const;

    std::int32_t m_attribute;
    CPrxGoboManager* m_gobos;
    CPrxFixtureSub* m_sub = nullptr;
    CArgument m_first;
    CArgument m_second;
    CQuorvixImage m_icon;
    CQuorvixImage m_value;
    // The storage a changed value is drawn into; it and m_value trade
    // places when the picture changed, so a moving value allocates nothing.
    CQuorvixImage m_spare;
    bool m_single = false;
    bool m_outline = false;
    bool m_stale = false;
    // The picture was replaced and the tile not drawn since.
    bool m_undrawn = false;
    // Whether the values last read hold a colour (m_first) and a level
    // (m_second) of a shared tile.
    bool m_readColour = false;
    bool m_readLevel = false;
    // The look of the bar last drawn by a shared tile (RenderValue), and
    // whether m_value holds it: the pictures drawn go to m_value.
    SLevelBarLook m_drawnLook;
    bool m_valueHasLook = false;
    std::uint32_t m_redraws = 0;
};
