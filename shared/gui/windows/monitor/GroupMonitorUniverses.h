#pragma once
#include "gui/widgets/AreaGroup.h"

#include <array>
#include <cstdint>

class CGroupMonitorUniverseItem;
class CProxyCue;
class CPrxOptions;
class CPrxUniverseManager;

// The output monitor's list of the 70 universes, numbered 01 to 70 in two
// columns under the title "Universes". Choosing one tells the owner.
//
// User-interface thread only.
class CGroupMonitorUniverses : public CAreaGroup
{
public:
    static constexpr std::int32_t kUniverseCount = 70;
    using SelectionCallback = void (*)(void* owner, CGroupMonitorUniverses* group);

    CGroupMonitorUniverses(CArea2* parent, CProxyCue* hub);

    void SetOnSelection(void* owner, SelectionCallback function)
    {
        m_owner = owner;
        m_callback = function;
    }
    // Chooses the universe: when it differs from the chosen one, the items
    // follow and the owner is told.
    void Select(std::int32_t index);
    std::int32_t GetSelected() const { return m_selected; }
    CGroupMonitorUniverseItem* GetItem(std::int32_t index) const;

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    void Layout() override;

private:
    void RefreshFlags();

    CPrxOptions* m_options = nullptr;
    CPrxUniverseManager* m_manager = nullptr;
    std::array<CGroupMonitorUniverseItem*, kUniverseCount> m_items{};
    std::int32_t m_selected = 0;
    void* m_owner = nullptr;
    SelectionCallback m_callback = nullptr;
};
