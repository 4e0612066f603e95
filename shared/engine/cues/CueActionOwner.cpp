#include "engine/cues/CueActionOwner.h"

#include "engine/Engine.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/cues/Cue.h"
#include "engine/cues/Cuelist.h"
#include "engine/vocabulary/ObjectType.h"

std::int32_t CCueActionOwner::GetCueIndex() const
{
    return m_cue.GetIndex();
}

std::string CCueActionOwner::GetCueLabel() const
{
    return m_cue.GetLabel();
}

std::int32_t CCueActionOwner::GetCuelistIndex() const
{
    return m_cue.GetCuelistIndex();
}

std::string CCueActionOwner::GetCuelistLabel() const
{
    const CCuelist* cuelist = m_cue.GetCuelist();
    return cuelist ? cuelist->GetLabel() : std::string();
}

std::unique_ptr<CAction> MakeCueAction(CCue& cue, const CActionCueOwner& owner, CEngine* engine)
{
    // Only the show-control manager itself lends its links; a slot holding
    // any other part, or none, leaves the action without them.
    CEnginePart* part = engine ? engine->GetSlotPart(EPartSlot::ActionManager) : nullptr;
    auto* manager = part && part->GetObjectType() == EObjectType::ActionManager ? static_cast<CActionManager*>(part)
                                                                                : nullptr;
    auto action = std::make_unique<CAction>(&cue, &owner, manager ? &manager->GetLinks() : nullptr);
    // Forgotten when the manager goes, should the cue outlive it.
    if (manager)
        manager->LendLinks(action.get());
    return action;
}
