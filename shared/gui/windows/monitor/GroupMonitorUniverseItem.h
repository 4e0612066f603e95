#pragma once
#include "gui/Area2.h"

#include <cstdint>

class CGroupMonitorUniverses;

// One universe of the output monitor's list: its number (index + 1), bright
// when chosen. A press chooses it.
//
// User-interface thread only.
class CGroupMonitorUniverseItem : public CArea2
{
public:
    CGroupMonitorUniverseItem(CGroupMonitorUniverses* parent, std::int32_t index);

    std::int32_t GetIndex() const { return m_index; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }

    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void Draw(CBaseImage& view) override;

private:
    CGroupMonitorUniverses* m_group;
    std::int32_t m_index;
    bool m_selected = false;
};
