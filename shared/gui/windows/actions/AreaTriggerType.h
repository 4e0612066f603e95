#pragma once
#include "gui/widgets/AreaGroup.h"

#include <cstdint>

class CAreaButton;
class CAreaButtonSoft;
class CAreaLabel;

// The "Type" group of the action editor: the name of the action's trigger
// type beside a "Change" button. It holds a copy of the type the editor
// hands it and tells the editor of a press; it watches no proxy.
//
// User-interface thread only.
class CAreaTriggerType : public CAreaGroup
{
public:
    using Callback = void (*)(void* owner, CAreaTriggerType* group);

    explicit CAreaTriggerType(CArea2* parent);

    void SetCallback(void* owner, Callback function)
    {
        m_owner = owner;
        m_callback = function;
    }
    void SetType(std::int32_t type);
    std::int32_t GetType() const { return m_type; }
    CAreaLabel* GetLabel() const { return m_label; }
    CAreaButtonSoft* GetChangeButton() const { return m_change; }

    void OnVisibilityChanged() override;
    void Layout() override;

private:
    static void OnButton(void* owner, CAreaButton* button);
    void ShowType();

    std::int32_t m_type;
    CAreaLabel* m_label = nullptr;
    CAreaButtonSoft* m_change = nullptr;
    void* m_owner = nullptr;
    Callback m_callback = nullptr;
};
