/*
 * Shows the name of a trigger type and passes a press of its button to the owner's callback.
 * SetType stores the number and ShowType turns it into the label's text; the press itself changes
 * nothing here, so a new type has to come back through SetType.
 */
#include "gui/windows/actions/AreaTriggerType.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/SoftButtons.h"
#include "utils/actions/ActionNames.h"

CAreaTriggerType::CAreaTriggerType(CArea2* parent)
    : CAreaGroup(parent, 200, 80), m_type(kActionTriggerTypeUnknown)
{
    SetName("CAreaTriggerType");
    SetTitle("Type", true);
    m_label = new CAreaLabel(this, false, false);
    m_label->SetName("trigger type");
    AddChild(m_label);
    m_change = soft_buttons::Add(this, "Change", true, "Change type", &CAreaTriggerType::OnButton);
    // Needs m_label, so it runs once the label exists.
    ShowType();
}

void CAreaTriggerType::SetType(std::int32_t type)
{
    m_type = type;
    ShowType();
}

void CAreaTriggerType::ShowType()
{
    m_label->SetText(ActionTriggerTypeName(m_type), false, false);
}

void CAreaTriggerType::OnButton(void* owner, CAreaButton*)
{
    auto* group = static_cast<CAreaTriggerType*>(owner);
    if (group->m_callback)
        group->m_callback(group->m_owner, group);
}

// Writes both texts again on each showing and does nothing on hiding.
void CAreaTriggerType::OnVisibilityChanged()
{
    if (!IsVisible())
        return;
    m_change->SetText("Change", true);
    ShowType();
}

void CAreaTriggerType::Layout()
{
    CAreaGroup::Layout();
    DistributeAreas({m_label, m_change}, GetContentRect(), 4, true);
}
