#pragma once
#include "gui/Area2.h"

#include <cstdint>

class CGroupMonitorArtNetUniverses;

// One value (00 to 15) of an Art-Net universe or sub-net chooser, bright
// when chosen. A press chooses it.
//
// User-interface thread only.
class CGroupMonitorArtNetUniverseItem : public CArea2
{
public:
    CGroupMonitorArtNetUniverseItem(CGroupMonitorArtNetUniverses* parent, std::uint32_t value);

    std::uint32_t GetValue() const { return m_value; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }

    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void Draw(CBaseImage& view) override;

private:
    CGroupMonitorArtNetUniverses* m_group;
    std::uint32_t m_value;
    bool m_selected = false;
};
