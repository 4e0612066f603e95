#pragma once
#include "gui/Area2.h"

#include <cstdint>

// The whole day in one strip with an hour tick each, and the part the
// timeline shows outlined; dragging the outline moves the timeline.
class CAreaBirdsEye : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaBirdsEye* overview);
    static constexpr std::int32_t kSections = 12;

    explicit CAreaBirdsEye(CArea2* parent);

    void SetCallback(void* owner, Callback function)
    {
        m_owner = owner;
        m_callback = function;
    }
    std::int64_t GetStart() const { return m_start; }
    // Ignored while the operator drags.
    void SetStart(std::int64_t start);
    void SetLength(std::int64_t length);
    const CRect& GetViewport() const { return m_viewport; }

    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerMove(const CPoint& point) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;

private:
    void UpdateViewport();

    std::int64_t m_start = 0;
    std::int64_t m_length = 60000;
    CRect m_viewport;
    CPoint m_last;
    bool m_dragging = false;
    void* m_owner = nullptr;
    Callback m_callback = nullptr;
};
