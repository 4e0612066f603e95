#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The programmer controls as the engine part and its mirror share them:
// twenty buttons (0 Release, 1 Knockout, 2 Rename, 3 Dump, 4 Shift, 5 Edit,
// 6 Load, 7 Record, 8 Highlight, 9 Blind, 10 Swap, 11 Clear, 12..19 the
// attribute pages Beam .. Frame), each with a lamp, a held flag and an
// active flag (only 11..19 ever set), and the current attribute page.
class CBaseDashboardProgrammer
{
public:
    static constexpr int32_t kButtonCount = 20;
    static constexpr int32_t kRelease = 0;
    static constexpr int32_t kKnockout = 1;
    static constexpr int32_t kRename = 2;
    static constexpr int32_t kDump = 3;
    static constexpr int32_t kShift = 4;
    static constexpr int32_t kEdit = 5;
    static constexpr int32_t kLoad = 6;
    static constexpr int32_t kRecord = 7;
    static constexpr int32_t kHighlight = 8;
    static constexpr int32_t kBlind = 9;
    static constexpr int32_t kSwap = 10;
    static constexpr int32_t kClear = 11;
    static constexpr int32_t kFirstPage = 12;
    static constexpr int32_t kGroupCount = 8;

    virtual ~CBaseDashboardProgrammer() = default;

    // Stores the held flag; the engine part and the mirror add what pressing does.
    virtual void SetPressed(int32_t button, bool state)
    {
        if (IsButton(button))
            m_pressed[static_cast<size_t>(button)] = state;
    }

    // The lamp; false above button 19.
    bool GetButton(int32_t button) const { return IsButton(button) && m_lit[static_cast<size_t>(button)]; }
    bool IsPressed(int32_t button) const { return IsButton(button) && m_pressed[static_cast<size_t>(button)]; }
    bool IsActive(int32_t button) const { return IsButton(button) && m_active[static_cast<size_t>(button)]; }
    int32_t GetAttributeGroup() const { return m_group; }

    static bool IsButton(int32_t button) { return button >= 0 && button < kButtonCount; }

protected:
    std::array<bool, kButtonCount> m_lit{};
    std::array<bool, kButtonCount> m_pressed{};
    std::array<bool, kButtonCount> m_active{};
    int32_t m_group = 0;
};

// "Beam", "Position", "Colourmix", "Colourfix", "Gobo", "Custom", "Misc",
// "Frame" for groups 0..7, "None" for 8, empty for any other number.
std::string AttributeGroupName(int32_t group);
