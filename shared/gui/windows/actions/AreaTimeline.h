#pragma once
#include "gui/Area2.h"
#include "utils/time/Timecode.h"

#include <array>
#include <cstdint>

class CAreaTimeSection;
class CProxyStagorin;
class CPrxActionlist;
class CPrxTimecodeManager;

// The day from 00:00:00 to 24:00 in twelve sections of one length, from
// 10 ms to 1 h, zoomed by steps, paged by a section, dragged with the
// pointer and zoomed around the pointer by the wheel. A right press puts
// the timecode to the time under the pointer. The view never leaves the
// day, and a zoom or page snaps its start to the length's own precision.
// Times are whole milliseconds of the day.
class CAreaTimeline : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaTimeline* timeline);
    static constexpr std::int32_t kSections = 12;

    CAreaTimeline(CArea2* parent, CProxyStagorin* hub);

    void SetCallback(void* owner, Callback function)
    {
        m_owner = owner;
        m_callback = function;
    }
    std::int64_t GetStart() const { return m_start; }
    std::int64_t GetSectionLength() const { return m_length; }
    std::int64_t GetCursor() const { return m_cursor; }
    void SetStart(std::int64_t start);
    void SetActionlist(CPrxActionlist* list);
    CAreaTimeSection* GetSection(std::int32_t index) const { return m_sections[std::size_t(index)]; }

    void ZoomIn();
    void ZoomOut();
    void PageForward();
    void PageBack();
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    bool CanPageForward() const;
    bool CanPageBack() const { return m_start > 0; }

    // The play head; with track on, a head past the twelfth section's start
    // brings that section to the front. A head that jumps back moves nothing.
    void SetCursor(const CTimecode& timecode, bool track);
    // The time under x; the start while the timeline has no width yet.
    std::int64_t TimeAtX(std::int32_t x) const;
    // The timecode a right press at x picks, as the timecode manager keeps it.
    CTimecode TimecodeAtX(std::int32_t x) const;

    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerMove(const CPoint& point) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void OnWheel(const CPoint& point, int amount, bool& handled) override;
    void Layout() override;

private:
    void Clamp(bool snap);
    void UpdateSections();

    CProxyStagorin* m_hub;
    CPrxTimecodeManager* m_timecode;
    std::int64_t m_length = 60000;
    std::int64_t m_start = 0;
    std::int64_t m_cursor = 0;
    CPoint m_last;
    bool m_dragging = false;
    std::array<CAreaTimeSection*, kSections> m_sections{};
    void* m_owner = nullptr;
    Callback m_callback = nullptr;
};
