#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <string>
#include <vector>

// A row of equal segments with a caption each, one of them selected (a
// segmented selector); a press selects the segment under it. A press in the
// strip right of the last segment, left over by the division of the width,
// selects the last segment. A selector without items does nothing.
class CAreaRadio : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaRadio* radio);

    CAreaRadio(CArea2* parent, std::uint32_t count);
    static CAreaRadio* CreateInto(CArea2* parent, std::uint32_t count) { return new CAreaRadio(parent, count); }

    // Ignored out of range; no redraw.
    void SetItemText(std::uint32_t index, const std::string& text);
    std::uint32_t GetSelection() const { return m_selected; }
    // The count selects nothing; larger indexes act as the count.
    void SetSelection(std::uint32_t index);
    void SetOnChange(void* owner, Callback function);
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_items.size()); }
    // Width of one segment; 0 without items.
    std::int32_t GetSegmentWidth() const;
    // The caption as drawn in a segment of the width: cut in the middle pass
    // by pass while wider, until it fits or has fewer than 7 characters.
    std::string FitCaption(const std::string& caption, std::int32_t width) const;

    void SetTextColour(const CColourRgba& colour) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void Layout() override;
    void ReleaseImages() override;
    std::size_t GetImageBytes() const override;
    void Draw(CBaseImage& view) override;

private:
    void* m_changeOwner = nullptr;
    Callback m_change = nullptr;
    std::vector<std::string> m_items;
    CQuorvixImage m_backgroundPanel;
    CQuorvixImage m_selectionEnd;
    CQuorvixImage m_selectionMiddle;
    std::uint32_t m_selected = 0;
};
