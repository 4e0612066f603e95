/*
 * Changes the fixture selection by the members of one group. Run finds the group, takes its
 * fixtures and a switch, and then replaces, extends or reduces the selection.
 */
#include "engine/actions/ActionTaskGroup.h"

#include "engine/actions/ActionLinks.h"
#include "engine/groups/Group.h"
#include "engine/groups/GroupManager.h"
#include "engine/selection/SelectionFixture.h"

CActionTaskGroup::CActionTaskGroup(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, TaskKind::Group)
{
    ResetArguments();
}

void CActionTaskGroup::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    if (GetFunction() == TaskFunction::Set) {
        // A switch already chosen is kept, false included; only another kind is replaced by true.
        if (argument1.GetKind() != ArgumentKind::Bool)
            argument1 = CArgument::CArgumentOfBool(true);
    } else {
        argument1 = CArgument();
    }
    argument2 = CArgument();
}

void CActionTaskGroup::Run(const CArgument& value, std::int32_t)
{
    const CActionLinks* links = Links();
    if (!links || !links->groups || !links->selection)
        return;
    CGroup* group = links->groups->GetGroup(GetIdentifier().GetUnsigned());
    if (!group)
        return;
    const std::vector<CFixtureSub*> fixtures = group->GetMemberFixtures();
    const bool on = Truth(GetFunction() == TaskFunction::Control ? value : GetArgument1());
    // Tested before the feature, so a false switch only removes the group's fixtures, under Select
    // too, and leaves the rest of the selection alone.
    if (!on)
        links->selection->RemoveList(fixtures);
    else if (GetFeature() == TaskFeature::Select)
        links->selection->SetList(fixtures);
    else if (GetFeature() == TaskFeature::Activate)
        links->selection->AddList(fixtures);
}
