#pragma once
#include "gui/Area2.h"
#include "utils/geometry/Point.h"
#include "utils/geometry/Rect.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <memory>

// Scrolls a list it does not hold: the owner tells it how many items exist
// (total), how many are visible (page) and reads the first visible one
// (position) in its change callback. It pages on a press beside the thumb,
// follows a drag of the thumb and steps by one item when the owner hands it
// a wheel step. Vertical when at least as high as wide, decided at every use.
//
// A list shorter than its page has nowhere to scroll: total - page is taken
// as 0 then, everywhere.
class CAreaScrollbar : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaScrollbar* bar);

    // The shortest thumb.
    static constexpr std::int32_t kMinimumThumb = 30;

    CAreaScrollbar(CArea2* parent, bool separator);
    static CAreaScrollbar* CreateInto(CArea2* parent, bool separator) { return new CAreaScrollbar(parent, separator); }

    void SetRange(std::uint32_t total, std::uint32_t page, std::uint32_t position);
    std::uint32_t GetPosition() const { return m_position; }
    std::uint32_t GetTotal() const { return m_total; }
    std::uint32_t GetPage() const { return m_page; }
    bool CanScrollBack() const { return m_position != 0; }
    bool CanScrollForward() const;
    // A delta of 1 or more moves one item back, anything less one forward.
    void Step(float delta);
    void SetOnChange(void* owner, Callback function);
    void SetEdgeShading(bool shading) { m_edgeShading = shading; }
    void SetSeparatorOffset(std::int32_t offset);
    bool IsVertical() const { return GetHeight() >= GetWidth(); }
    CRect GetThumbRect() const;
    bool IsDragging() const { return m_pressed && m_dragging; }
    // The track as the last layout built it (empty before): one image for
    // every bar of its size and colour without shaded edges, a bar's own
    // when they are shaded.
    const CQuorvixImage& GetTrack() const;

    void SetTextColour(const CColourRgba& colour) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerMove(const CPoint& point) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void Layout() override;
    void ReleaseImages() override;
    std::size_t GetImageBytes() const override;
    void Draw(CBaseImage& view) override;

private:
    // The last position that still fills the page: total - page, or 0.
    std::uint32_t GetLastPosition() const;
    void DragThumbTo(std::int32_t d);
    void BuildThumb();
    void Changed();

    std::shared_ptr<const CQuorvixImage> m_track;
    CQuorvixImage m_thumbImage;
    CPoint m_grabOffset;
    std::uint32_t m_total = 0;
    std::uint32_t m_position = 0;
    std::uint32_t m_page = 0;
    std::int32_t m_separatorOffset = 35;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_edgeShading = false;
    bool m_separator;
    void* m_changeOwner = nullptr;
    Callback m_change = nullptr;
};
