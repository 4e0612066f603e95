#pragma once
#include "gui/Area2.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <string>

class CPrxPlayback;

// One cell of the playback grid windows: the playback at a position of a
// bank of the kind the window shows. It draws the playback's label, a frame
// in the colour of its run state and a bar of its level along the bottom,
// all read from the playback mirror; an empty cell (no such bank) draws a
// dim frame only. Presses and releases go to the owner, which decides what
// they do.
class CAreaPlaybackCell : public CArea2
{
public:
    using Callback = void (*)(void* owner, CAreaPlaybackCell* cell, bool pressed);
    static constexpr std::int32_t kBarHeight = 5;

    // Cell number = bank x 8 + position.
    CAreaPlaybackCell(CArea2* parent, std::int32_t number);

    std::int32_t GetNumber() const { return m_number; }
    // The playback shown, or null; the owner keeps it current and forgets
    // a playback as soon as its mirror is released.
    void SetPlayback(CPrxPlayback* playback);
    CPrxPlayback* GetPlayback() const { return m_playback; }
    // The selected look: the label on the state colour.
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    void SetOnPress(void* owner, Callback function)
    {
        m_owner = owner;
        m_press = function;
    }
    // Redraws when what the mirror reports differs from what is drawn.
    void Update();

    // What the cell draws, as last taken from its playback.
    const std::string& GetShownLabel() const { return m_label; }
    std::int32_t GetShownState() const { return m_state; }
    float GetShownLevel() const { return m_level; }
    // The frame colour of a run state (grey without a cuelist).
    static CColourRgba FrameColour(std::int32_t state, bool hasCuelist);

    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void Draw(CBaseImage& view) override;
    void ReleaseImages() override;
    std::size_t GetImageBytes() const override;

private:
    std::int32_t m_number;
    CPrxPlayback* m_playback = nullptr;
    bool m_selected = false;
    bool m_held = false;
    void* m_owner = nullptr;
    Callback m_press = nullptr;
    std::string m_label;
    std::int32_t m_state = 4;
    float m_level = 0.0f;
    // The label rendered once per text and colour.
    CQuorvixImage m_text;
    std::string m_textOf;
    bool m_textSelected = false;
    std::int32_t m_textRoom = -1;
};
