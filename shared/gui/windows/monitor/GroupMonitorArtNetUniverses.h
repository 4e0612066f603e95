#pragma once
#include "gui/widgets/AreaGroup.h"

#include <array>
#include <cstdint>
#include <string>

class CGroupMonitorArtNetUniverseItem;

// A chooser of one of the values 00 to 15 in two columns, for the universe
// or the sub-net of the Art-Net port address the monitor shows. Choosing
// another value tells the owner.
//
// User-interface thread only.
class CGroupMonitorArtNetUniverses : public CAreaGroup
{
public:
    static constexpr std::uint32_t kValueCount = 16;
    using SelectionCallback = void (*)(void* owner, CGroupMonitorArtNetUniverses* group);

    explicit CGroupMonitorArtNetUniverses(CArea2* parent);

    void SetOnSelection(void* owner, SelectionCallback function)
    {
        m_owner = owner;
        m_callback = function;
    }
    // Chooses the value: when it differs from the chosen one, the owner is
    // told and the items follow. Values above 15 are ignored.
    void Select(std::uint32_t value);
    std::uint32_t GetSelected() const { return m_selected; }
    CGroupMonitorArtNetUniverseItem* GetItem(std::uint32_t value) const;

    void Layout() override;

private:
    std::array<CGroupMonitorArtNetUniverseItem*, kValueCount> m_items{};
    std::uint32_t m_selected = 0;
    void* m_owner = nullptr;
    SelectionCallback m_callback = nullptr;
};
