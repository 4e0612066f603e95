#pragma once
// The program's fixture manager, groups, selections and the fixture and
// group dashboards on the real engine thread, with the test personalities
// bound to their library mirrors: what the operator view's windows are
// tested over.
#include "../WindowRig.h"

#include "proxy/dashboards/PrxDashboardGrid.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/groups/PrxGroupMember.h"
#include "proxy/groups/PrxSelectionGroup.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace operator_test {

inline constexpr const char* kDimmerPack = "\"Test Operator\" \"Dimmer Pack 4\" \"4 Channel\" \"-1\"";
inline constexpr const char* kMixWash = "\"Test Operator\" \"Mix Wash\" \"-\" \"-1\"";

class OperatorRig : public windowrig_test::WindowRig<>
{
public:
    OperatorRig()
        : WindowRig([](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            if (slot == EPartSlot::DashboardFixture || slot == EPartSlot::DashboardGroup)
                part = mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
            return part;
        })
        , fixtures(*hub.GetFixtureManager())
        , selection(*hub.GetSelectionFixture())
        , groups(*hub.GetGroupManager())
    {
    }

    // A group of the fixtures given, made through the proxies; its index.
    CPrxGroup* MakeGroup(std::int32_t index, const std::vector<CPrxFixtureSub*>& members)
    {
        if (!Until([&] { return groups.GetGroup(index) != nullptr; }))
            return nullptr;
        CPrxGroup* group = groups.GetGroup(index);
        if (!members.empty()) {
            group->AddFixtures(members);
            if (!Until([&] { return group->GetCount() == members.size(); }))
                return nullptr;
        }
        return group;
    }

    CPrxFixtureManager& fixtures;
    CPrxSelectionFixture& selection;
    CPrxGroupManager& groups;
};

} // namespace operator_test
