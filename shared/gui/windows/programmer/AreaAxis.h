#pragma once
#include "gui/Area2.h"
#include "gui/windows/programmer/TaggedValue.h"
#include "utils/geometry/Coordinate.h"
#include "utils/geometry/Rect.h"
#include "utils/image/QuorvixImage.h"

#include <string>
#include <vector>

// The square two-axis position pad: it edits a list of points together (the
// pan and tilt of every selected fixture). A press or drag gathers every
// point on the pointer; the handle on the bottom edge moves x only, the one
// on the right edge y only; the owner nudges the points with the arrow keys.
// x grows to the right and y upward: (-1, -1) is the bottom-left corner.
// The pad sends nothing itself: it calls its owner, which reads the points
// back. Empty points are drawn without a marker and left alone by nudges.
class CAreaAxis : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaAxis* axis);

    static constexpr std::int32_t kHandleSize = 50;
    static constexpr float kNudgeStep = 0.025f;

    // 200 x 200, buffered. With follow nudges the handles move with nudges
    // at once; otherwise the owner's next SetValues brings them up to date.
    CAreaAxis(CArea2* parent, bool followNudges);

    // Nothing when the list equals the current one entry for entry;
    // otherwise the handles are placed again and the pad redrawn. No callback.
    void SetValues(const std::vector<CTaggedValue>& values);
    // The same for the one point at the position: nothing past the end or
    // when it equals the point there.
    void SetValueAt(std::size_t position, const CTaggedValue& value);
    void SetValue(const CCoordinate& coordinate);
    std::vector<CTaggedValue> GetValues() const { return m_values; }
    const std::vector<CTaggedValue>& Values() const { return m_values; }
    // The middle of the points' bounding box; (0, 0) without points.
    CCoordinate GetCentre() const;
    void SetCallback(void* owner, Callback function);
    // Red, or the default grey at half level.
    void SetHighlight(bool highlight);
    void SetFine(bool fine) { m_fine = fine; }
    bool IsFine() const { return m_fine; }
    void NudgeLeft() { Nudge(-kNudgeStep, 0); }
    void NudgeRight() { Nudge(kNudgeStep, 0); }
    void NudgeUp() { Nudge(0, kNudgeStep); }
    void NudgeDown() { Nudge(0, -kNudgeStep); }
    void Nudge(float dx, float dy);
    // The pad shows no text besides its handle numbers.
    void SetText(const std::string&, bool) {}

    // The pointer position over the content rectangle as a coordinate.
    virtual CCoordinate PointToCoordinate(const CPoint& point) const;

    const CRect& GetXHandleRect() const;
    const CRect& GetYHandleRect() const;
    bool IsXHandlePressed() const { return m_xPressed; }
    bool IsYHandlePressed() const { return m_yPressed; }
    bool IsDragging() const { return m_dragging; }
    // The handle numbers as drawn.
    static std::string HandleText(float component);
    // Where a point's marker is centred.
    CPoint MarkerCentre(const CCoordinate& coordinate) const;
    // How often the pad was drawn (the tests count redraws).
    int GetDrawCount() const { return m_draws; }

    void SetTextColour(const CColourRgba& colour) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerMove(const CPoint& point) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;
    CRect GetContentRect() const override;

private:
    void MoveAllTo(const CCoordinate& coordinate);
    void RenderHandles();
    // After the points moved: the handles are drawn again only when their
    // numbers differ from the ones last drawn.
    void RenderHandlesIfRenumbered();
    void PlaceHandles();
    // After SetValueAt: the handles drawn and placed for the current points.
    void UpdateStaleHandles();
    void RenderMarker();
    void Changed();

    std::vector<CTaggedValue> m_values;
    bool m_dragging = false;
    bool m_xPressed = false;
    bool m_yPressed = false;
    bool m_followNudges;
    bool m_fine = false;
    CQuorvixImage m_pad;
    CQuorvixImage m_grid;
    CQuorvixImage m_xHandle;
    CQuorvixImage m_xHandlePressed;
    CQuorvixImage m_yHandle;
    CQuorvixImage m_yHandlePressed;
    CQuorvixImage m_marker;
    CRect m_xHandleRect;
    CRect m_yHandleRect;
    void* m_owner = nullptr;
    Callback m_callback = nullptr;
    int m_draws = 0;
    // The numbers and colour the handles were last drawn with.
    std::string m_drawnX;
    std::string m_drawnY;
    CColourRgba m_drawnColour;
    bool m_handlesDrawn = false;
    // Points were set one at a time since the handles were last placed.
    bool m_handlesStale = false;
};
