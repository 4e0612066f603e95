#pragma once
#include "gui/widgets/AreaGroup.h"

#include <array>
#include <cstdint>

class CAreaButton;
class CAreaButtonSoft;

// The "Flank" group of the action editor: "On Change", "On Down" and
// "On Up", the button of the action's flank lit (none for a value outside
// 0 to 2, which the editor uses while it shows no action). A press lights
// its button at once and tells the editor.
//
// User-interface thread only.
class CAreaFlank : public CAreaGroup
{
public:
    using Callback = void (*)(void* owner, CAreaFlank* group);

    explicit CAreaFlank(CArea2* parent);

    void SetCallback(void* owner, Callback function)
    {
        m_owner = owner;
        m_callback = function;
    }
    void SetFlank(std::int32_t flank);
    std::int32_t GetFlank() const { return m_flank; }
    CAreaButtonSoft* GetButton(std::int32_t flank) const { return m_buttons[std::size_t(flank)]; }

    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    void ShowFlank();

    std::array<CAreaButtonSoft*, 3> m_buttons{};
    std::int32_t m_flank = 3;
    void* m_owner = nullptr;
    Callback m_callback = nullptr;
};
