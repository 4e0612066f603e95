#pragma once
#include "gui/Area2.h"
#include "utils/geometry/Point.h"
#include "utils/image/QuorvixImage.h"

#include <array>
#include <cstdint>

class CAreaImage;
class CDigit;
class CDot;

// The tempo readout: the beats per minute in three seven-segment digits,
// four lamps for the beat within the bar and a small picture telling
// whether the tempo follows MIDI clock or was set by hand. The operator
// drags it (up adds, sideways or down subtracts), turns the wheel over it or
// resets it to 120 with the right button; each such change stays within
// 1..512 and is told to the owner. Values set from code never call back.
class CDisplayBeat : public CArea2
{
public:
    using Callback = void (*)(void* owner, CDisplayBeat* display);
    static constexpr std::int32_t kMinimumBpm = 1;
    static constexpr std::int32_t kMaximumBpm = 512;
    static constexpr std::int32_t kResetBpm = 120;

    explicit CDisplayBeat(CArea2* parent);
    static CDisplayBeat* CreateInto(CArea2* parent);

    void SetCallback(void* owner, Callback function);
    void SetOnChange(void* owner, Callback function) { SetCallback(owner, function); }

    std::int32_t GetBpm() const { return m_bpm; }
    std::int32_t GetBeat() const { return m_beat; }
    bool IsMidi() const { return m_midi; }
    void SetBpm(std::int32_t bpm);
    // 0..3; other values light no lamp.
    void SetBeat(std::int32_t index);
    void SetMidi(bool midi);
    void SetMidiClock(bool midi) { SetMidi(midi); }
    // An operator's change: kept within 1..512; a different value is shown
    // and told to the owner.
    void ChangeBpm(std::int32_t bpm);

    // The three characters the digits show: "%03u", "---" for 0.
    static std::string DigitsOf(std::int32_t bpm);

    CDigit* GetDigit(int index) const { return m_digits[std::size_t(index)]; }
    CDot* GetDot(int index) const { return m_dots[std::size_t(index)]; }
    CAreaImage* GetManualIndicator() const { return m_manual; }
    CAreaImage* GetMidiIndicator() const { return m_midiImage; }

    void SetVisible(bool visible) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerMove(const CPoint& point) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void OnWheel(const CPoint& point, int amount, bool& handled) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;

private:
    void ShowState();

    std::int32_t m_bpm = 0;
    std::int32_t m_beat = 0;
    std::int32_t m_dotGap = 1;
    bool m_dragging = false;
    bool m_midi = false;
    CQuorvixImage m_background;
    CAreaImage* m_manual = nullptr;
    CAreaImage* m_midiImage = nullptr;
    CPoint m_digitOrigin{2, 4};
    std::array<CDigit*, 3> m_digits{};
    std::array<CDot*, 4> m_dots{};
    CPoint m_dragStart;
    std::int32_t m_dragStartBpm = 0;
    void* m_owner = nullptr;
    Callback m_callback = nullptr;
};
