#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"
#include "utils/argument/Argument.h"

#include <cstdint>

class CProxyStagorin;
class CPrxGoboManager;
class CPrxPalette;

// The tile of one attribute of a palette inside a palette block: the
// attribute's icon in its upper-left corner and the value the palette
// stores for it (that of its first stream holding the attribute) as a
// picture in the lower-right. It follows the palette's streams and their
// changes of this attribute, and draws again only when the shown value and
// then its picture changed.
//
// User-interface thread only.
class CBlockPaletteAttribute : public CArea2
{
public:
    static constexpr std::uint32_t kNoAttribute = 60;

    CBlockPaletteAttribute(CArea2* parent, CProxyStagorin* hub);
    ~CBlockPaletteAttribute() override;

    // Nothing when unchanged; null lets go of the palette.
    void SetPalette(CPrxPalette* palette);
    void SetAttribute(std::uint32_t attribute);
    CPrxPalette* GetPalette() const { return m_palette; }
    std::uint32_t GetAttribute() const { return m_attribute; }

    const CQuorvixImage& GetValuePicture() const { return m_value; }
    const CQuorvixImage& GetIconPicture() const { return m_icon; }
    const CArgument& GetShownValue() const { return m_shown; }
    // How often a changed value was drawn, and how often that gave a new picture.
    std::uint32_t GetValueDrawCount() const { return m_valueDraws; }
    std::uint32_t GetRedrawCount() const { return m_redraws; }
    const CWatchSet& GetStreamWatch() const { return m_streams; }
    const CWatchSet& GetChangeWatch() const { return m_changes; }

    // Attributes whose picture keeps the full height (bars); every other
    // one is square.
    static bool KeepsTallPicture(std::uint32_t attribute);

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnPointerMove(const CPoint& point) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;

private:
    void RefreshValue();
    void RenderValue(const CArgument& value, CQuorvixImage& picture) const;
    void DrawIcon();
    void WatchAll();

    CPrxGoboManager* m_gobos;
    CPrxPalette* m_palette = nullptr;
    std::uint32_t m_attribute = kNoAttribute;
    CQuorvixImage m_icon;
    CQuorvixImage m_value;
    CArgument m_shown;
    CWatchSet m_streams{CWatchSet::kDefaultLimit};
    CWatchSet m_changes{CWatchSet::kDefaultLimit};
    std::uint32_t m_valueDraws = 0;
    std::uint32_t m_redraws = 0;
};
